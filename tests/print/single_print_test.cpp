// The print button and the paper radios on the main form: refusal of blank lines, the job on
// the chosen paper read back from PDF, cancel, a printer that cannot be reached, INSATU_RAD.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/core/module.h"
#include "app/core/mainform_start.h"
#include "app/print/print_job.h"
#include "app/print/single_print.h"
#include "tests/appsupport/app_fixture.h"
#include "tests/pdfsupport/pdf.h"
#include "tests/pdfsupport/qt_like_dialog.h"
#include "runtime/forms/dialogs.h"
#include "runtime/text/text.h"
#include "tests/support/seams.h"

namespace palvex {
namespace {

// Handed to the print dialog, and added back wherever a place in the printable area is compared
// with a word's place on the page.
constexpr int kMargin = 250;

// Drives printing through the form's own controls: a test chooses the paper, fills the drug box
// and presses the button, then looks at the message boxes, the dialog's counter and the PDF. The
// form has been started and the PDF dialog registered before each test body runs.
class SinglePrintTest : public test::MainformTest {
protected:
    void SetUp() override
    {
        test::MainformTest::SetUp();
        runStart();
        pdfPath = QDir(QString::fromStdString(folder())).filePath("rx.pdf").toStdString();
        dialog = std::make_unique<rt::PdfPrintDialog>(pdfPath, kMargin);
        rt::setPrintDialogProvider(dialog.get());
    }
    void TearDown() override
    {
        // Unregistered before the fixture destroys the dialog, since the provider is held as a raw
        // pointer.
        rt::setPrintDialogProvider(nullptr);
        test::MainformTest::TearDown();
    }

    // Joins the lines with CR LF and puts none after the last, so a trailing blank line exists
    // only where the test passes one.
    void drugText(const std::vector<std::string>& lines)
    {
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i)
            text += (i ? "\r\n" : "") + lines[i];
        M.EDIT53->setText(text);
    }

    void choose(rt::Control* radio)
    {
        h.click(*radio);
        h.runQueue();
    }

    void pressPrint()
    {
        h.click(*M.BUTTON19);
        h.runQueue();
    }

    std::string pdfPath;
    std::unique_ptr<rt::PdfPrintDialog> dialog;
};

std::vector<std::string> drugs(int n)
{
    std::vector<std::string> lines;
    for (int k = 1; k <= n; ++k)
        lines.push_back("ムコスタ錠" + std::to_string(k));
    return lines;
}

// The refusal has to come before the print dialog: its counter stays at 0, no file appears and the
// change counter keeps its value.
TEST_F(SinglePrintTest, ABlankLineBetweenDrugLinesIsRefused)
{
    choose(M.RADIO1);
    drugText({"ロキソニン錠６０ｍｇ　３錠", "", "　１日３回毎食後"});
    const int changes = M.CHANGE_COUNT;
    // The answer is set before the press because the message box comes up during it.
    h.answer(rt::IDOK);
    pressPrint();
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "空欄の行");
    EXPECT_EQ(h.dialogs.shown[0].text, "空欄の行があります。行間を空けないで入力して下さい。　");
    EXPECT_EQ(h.dialogs.shown[0].style, rt::MB_OK | rt::MB_ICONINFORMATION);
    EXPECT_EQ(dialog->shown, 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdfPath)));
    EXPECT_EQ(M.CHANGE_COUNT, changes);
}

// Prints 22 lines on either paper so that both sheets carry a line and a mark. The first list box
// feeds the left mark column and the second the right one, each selected row going with the drug
// line of the same index.
TEST_F(SinglePrintTest, PrintsOnTheChosenPaperWithTheMarksOfTheMarkColumns)
{
    struct Case { rt::Control* radio; rt::Paper paper; int textX, textY0, pitch, markX1, markX2, markY0; };
    // The places are those of the printable area, with Y values one pitch above row 1: on A5 the
    // first text line stands at 2725 + 136 = 2861.
    const Case cases[] = {
        {M.RADIO1, rt::Paper::A4, 1985, 4030, 180, 1055, 1555, 4030},
        {M.RADIO2, rt::Paper::A5, 1300, 2725, 136, 510, 960, 2718},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper == rt::Paper::A4 ? "A4" : "A5");
        choose(c.radio);
        auto lines = drugs(22);
        lines.push_back("");
        lines.push_back("　　");          // trailing blank lines pass and are left out
        drugText(lines);
        M.LIST7->setSelected(0, true);     // line 1
        M.LIST15->setSelected(21, true);   // line 22: sheet 2, row 1
        const std::string before = M.EDIT53->text();
        const int changes = M.CHANGE_COUNT;
        h.dialogs.shown.clear();
        // Removes the PDF of the round before; otherwise a press that prints nothing could still
        // pass on the old file.
        QFile::remove(QString::fromStdString(pdfPath));
        pressPrint();

        EXPECT_TRUE(h.dialogs.shown.empty());
        EXPECT_EQ(dialog->lastPaper, c.paper);
        const auto pages = pdf::read(pdfPath);
        ASSERT_EQ(pages.size(), 2u);
        // Null counts as not near, so a word that was not found fails the check instead of being
        // dereferenced.
        auto near = [](const pdf::Word* w, double x, double y) {
            return w && std::abs(w->x - x - kMargin) < 4 && std::abs(w->y - y - kMargin) < 4;
        };
        const auto first = pages[0].find("ムコスタ錠1");
        ASSERT_EQ(first.size(), 1u);
        EXPECT_TRUE(near(first[0], c.textX, c.textY0 + c.pitch));
        const auto last = pages[1].find("ムコスタ錠22");
        ASSERT_EQ(last.size(), 1u);
        EXPECT_TRUE(near(last[0], c.textX, c.textY0 + c.pitch));
        ASSERT_EQ(pages[0].find("レ").size(), 1u);
        EXPECT_TRUE(near(pages[0].find("レ")[0], c.markX1, c.markY0 + c.pitch));
        ASSERT_EQ(pages[1].find("レ").size(), 1u);
        EXPECT_TRUE(near(pages[1].find("レ")[0], c.markX2, c.markY0 + c.pitch));
        EXPECT_EQ(pages[1].find("以").size(), 1u);
        // Printing must only read the form: leaving out the trailing blank lines may not remove
        // them from the box.
        EXPECT_EQ(M.EDIT53->text(), before);
        EXPECT_EQ(M.CHANGE_COUNT, changes);
        M.LIST7->setSelected(0, false);
        M.LIST15->setSelected(21, false);
    }
}

// The print follows the rows the box displays, not the lines that were typed: a wrapped line takes
// several printed rows and pushes the next one down.
TEST_F(SinglePrintTest, ALineWiderThanTheBoxPrintsAsItsDisplayRows)
{
    choose(M.RADIO1);
    std::string wide;
    for (int i = 0; i < 40; ++i)
        wide += "薬";
    drugText({wide, "ムコスタ錠"});
    const int rows = M.EDIT53->lineCount();
    // Without wrapping the two typed lines would make just two rows, and the test would prove
    // nothing.
    ASSERT_GT(rows, 2) << "the box does not wrap";
    pressPrint();
    const auto pages = pdf::read(pdfPath);
    ASSERT_EQ(pages.size(), 1u);
    std::string printed;
    // The last row is the second drug, so the loop stops before it. Printed row j is line j - 1 of
    // the box, since print rows count from 1; row 1 is read at 4030 + 180 + 250 = 4460.
    for (int j = 1; j < rows; ++j) {
        const std::string row = pages[0].lineAt(4030 + 180 * j + kMargin, 5);
        EXPECT_EQ(row, M.EDIT53->line(j - 1)) << j;
        printed += row;
    }
    // The rows put together give the typed line again, so no character is lost or doubled where it
    // wraps.
    EXPECT_EQ(printed, wide);
    EXPECT_EQ(pages[0].lineAt(4030 + 180 * rows + kMargin, 5), "ムコスタ錠");
}

TEST_F(SinglePrintTest, CancelAndNoPaperChosenPrintNothing)
{
    choose(M.RADIO2);
    drugText(drugs(3));
    // A value other than 0 would show a counter that is reset as well as one that is raised.
    M.CHANGE_COUNT = 3;
    dialog->cancel = true;
    pressPrint();
    EXPECT_EQ(dialog->shown, 1);
    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdfPath)));
    EXPECT_EQ(M.CHANGE_COUNT, 3);
    EXPECT_EQ(M.EDIT53->text(), "ムコスタ錠1\r\nムコスタ錠2\r\nムコスタ錠3");

    dialog->cancel = false;
    M.RADIO1->setChecked(false);
    M.RADIO2->setChecked(false);
    // A radio group may refuse to be left without a choice; then the second half has no state to
    // test.
    if (M.RADIO1->checked() || M.RADIO2->checked())
        GTEST_SKIP() << "the radios cannot both be cleared";
    pressPrint();
    // Still 1 from the cancelled job: with no paper chosen the dialog is not even opened.
    EXPECT_EQ(dialog->shown, 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdfPath)));
}

// A failed job gives one message and leaves texts and change counter alone, so the user can try
// again without typing anything twice.
TEST_F(SinglePrintTest, APrinterThatCannotBeReachedLeavesTheFormAsItWas)
{
    choose(M.RADIO1);
    drugText(drugs(2));
    M.EDIT33->setText("山田　太郎");
    M.CHANGE_COUNT = 5;
    // The folder in this path is never created, so the output cannot be opened.
    rt::PdfPrintDialog nowhere(QDir(QString::fromStdString(folder())).filePath("gone/rx.pdf").toStdString());
    rt::setPrintDialogProvider(&nowhere);
    h.answer(rt::IDOK);
    pressPrint();
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "SORRY  !");
    EXPECT_EQ(h.dialogs.shown[0].text, "Can't access  !    \r\n\r\nもう一度選択して下さい。           ");
    EXPECT_EQ(h.dialogs.shown[0].style, rt::MB_OK | rt::MB_ICONINFORMATION);
    EXPECT_EQ(M.EDIT33->text(), "山田　太郎");
    EXPECT_EQ(M.EDIT53->text(), "ムコスタ錠1\r\nムコスタ錠2");
    EXPECT_EQ(M.CHANGE_COUNT, 5);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(nowhere.path())));
}

TEST_F(SinglePrintTest, WithoutAPrinterTheUserIsToldBeforeTheDialogAndTheFileIsAChoice)
{
    choose(M.RADIO1);
    drugText(drugs(2));
    M.CHANGE_COUNT = 4;
    dialog->printers = false;
    // The cancelled round comes first: the file written by the accepted one would break the checks
    // that no file exists.
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "file refused" : "file chosen");
        dialog->cancel = cancel;
        dialog->shown = 0;
        h.dialogs.shown.clear();
        // Starts at -1 so that a message that never came up is not mistaken for one shown before
        // any dialog, which gives 0.
        int dialogsBeforeMessage = -1;
        // Runs while the message is on screen and notes how often the print dialog had been shown
        // by then, which proves the order of the two.
        h.dialogs.whileShown = [&](const rt::test::ShownBox&) {
            dialogsBeforeMessage = dialog->shown;
            EXPECT_FALSE(QFile::exists(QString::fromStdString(pdfPath)));
        };
        h.answer(rt::IDOK);
        pressPrint();
        ASSERT_EQ(h.dialogs.shown.size(), 1u);
        EXPECT_EQ(h.dialogs.shown[0].title, "プリンタ未設定！");
        EXPECT_EQ(h.dialogs.shown[0].text, "プリンタが設定されていません。　　　\r\n\r\n"
                                           "次の印刷画面では、ファイルへの出力だけができます。\r\n"
                                           "用紙に印刷するときは、プリンタを設定してから印刷して下さい。");
        EXPECT_EQ(h.dialogs.shown[0].style, rt::MB_OK | rt::MB_ICONINFORMATION);
        EXPECT_EQ(h.dialogs.shown[0].owner, M.MAINFORM);
        EXPECT_EQ(dialogsBeforeMessage, 0);
        EXPECT_EQ(dialog->shown, 1);
        EXPECT_EQ(QFile::exists(QString::fromStdString(pdfPath)), !cancel);
        EXPECT_EQ(M.EDIT53->text(), "ムコスタ錠1\r\nムコスタ錠2");
        EXPECT_EQ(M.CHANGE_COUNT, 4);
    }
    // The hook refers to variables of the loop body, which are gone by now, so it must not stay
    // registered.
    h.dialogs.whileShown = nullptr;
}

// In both rounds the dialog leaves the other paper on the printer, so a page of the right size can
// only come from the radio being applied after the dialog.
TEST_F(SinglePrintTest, TheRadiosPaperHoldsWhenTheDialogLeavesThePrintersOwn)
{
    pdf::QtLikeDialog qtLike;
    qtLike.file = QString::fromStdString(pdfPath);
    rt::setPrintDialogProvider(&qtLike);
    struct Case { rt::Control* radio; QPageSize::PageSizeId printersOwn; double width, height; };
    // The sizes are in thousandths of an inch: A5 is 148 by 210 mm, thus 5827 by 8268. The
    // tolerance of 10 used below covers sizes rounded to whole points, such as 420 points, which
    // read back as 5833.
    for (const Case& c : {Case{M.RADIO2, QPageSize::A4, 5827, 8268}, Case{M.RADIO1, QPageSize::A5, 8268, 11693}}) {
        choose(c.radio);
        drugText(drugs(1));
        qtLike.fileDefault = QPageSize(c.printersOwn);
        pressPrint();
        const auto pages = pdf::read(pdfPath);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NEAR(pages[0].width, c.width, 10);
        EXPECT_NEAR(pages[0].height, c.height, 10);
        EXPECT_EQ(pages[0].find("ムコスタ錠1").size(), 1u);
    }
    // The local dialog dies at the end of the test, so the fixture's own is registered again.
    rt::setPrintDialogProvider(dialog.get());
}

// A paper picked in the dialog's properties prints only when it is the print size's: the form
// is laid out for that paper alone.
TEST_F(SinglePrintTest, APaperPickedInTheDialogOtherThanThePrintSizeSendsNothingAndSaysHowToChange)
{
    pdf::QtLikeDialog qtLike;
    qtLike.file = QString::fromStdString(pdfPath);
    rt::setPrintDialogProvider(&qtLike);
    drugText(drugs(22));
    M.CHANGE_COUNT = 2;
    // A null message means the job is printed, and only then is the width compared.
    struct Case { rt::Control* radio; QPageSize::PageSizeId picked; const char* message; double width; };
    // Two papers that differ from the print size, then the two that match it. B5 shows that a
    // paper which is neither of the print sizes is refused too, and is named in the message.
    const Case cases[] = {
        {M.RADIO1, QPageSize::A5,
         "印刷サイズがＡ４に設定されているため、\r\nＡ５の用紙には印刷できません。　　　\r\n\r\n"
         "Ａ４で印刷するときは、\r\n印刷画面のプロパティで用紙をＡ４にして下さい。\r\n"
         "Ａ５で印刷するときは、\r\n「印刷サイズ：」のＡ５を選んでから印刷して下さい。", 0},
        {M.RADIO2, QPageSize::B5,
         "印刷サイズがＡ５に設定されているため、\r\nB5の用紙には印刷できません。　　　\r\n\r\n"
         "Ａ５で印刷するときは、\r\n印刷画面のプロパティで用紙をＡ５にして下さい。\r\n"
         "Ａ４で印刷するときは、\r\n「印刷サイズ：」のＡ４を選んでから印刷して下さい。", 0},
        {M.RADIO1, QPageSize::A4, nullptr, 8268},
        {M.RADIO2, QPageSize::A5, nullptr, 5827},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QPageSize(c.picked).name().toStdString() + (c.radio == M.RADIO1 ? " on A4" : " on A5"));
        // Clears what the round before printed, as the refused cases check that no file exists.
        QFile::remove(QString::fromStdString(pdfPath));
        choose(c.radio);
        qtLike.picked = QPageSize(c.picked);
        h.dialogs.shown.clear();
        h.answer(rt::IDOK);
        const int shownBefore = qtLike.shown;
        pressPrint();
        // The counter runs on over the rounds, so the difference is compared. The dialog does open
        // in a refused case, because the paper is known only once it has been accepted.
        EXPECT_EQ(qtLike.shown, shownBefore + 1);
        if (c.message) {
            ASSERT_EQ(h.dialogs.shown.size(), 1u);
            EXPECT_EQ(h.dialogs.shown[0].title, "用紙サイズ！");
            EXPECT_EQ(h.dialogs.shown[0].text, c.message);
            EXPECT_EQ(h.dialogs.shown[0].style, rt::MB_OK | rt::MB_ICONINFORMATION);
            EXPECT_EQ(h.dialogs.shown[0].owner, M.MAINFORM);
            EXPECT_FALSE(QFile::exists(QString::fromStdString(pdfPath)));
        } else {
            EXPECT_TRUE(h.dialogs.shown.empty());
            const auto pages = pdf::read(pdfPath);
            ASSERT_EQ(pages.size(), 2u);
            EXPECT_NEAR(pages[0].width, c.width, 10);
            EXPECT_EQ(pages[1].find("ムコスタ錠22").size(), 1u);
        }
        // The prescription is still there to be printed.
        EXPECT_EQ(M.CHANGE_COUNT, 2);
        EXPECT_NE(M.EDIT53->text().find("ムコスタ錠22"), std::string::npos);
    }
    rt::setPrintDialogProvider(dialog.get());
}

// RADIO2, the A5 choice, is stored as "0" and RADIO1, A4, as "1".
TEST_F(SinglePrintTest, ARadioClickWritesInsatuRad)
{
    for (auto [radio, size] : {std::pair{M.RADIO2, "0"}, std::pair{M.RADIO1, "1"}}) {
        choose(radio);
        EXPECT_EQ(M.PRINT_SIZE, size);
        // The file is one digit, 49 spaces and 206 zero bytes, 256 bytes in all; the comparison
        // covers the padding as well.
        EXPECT_EQ(bytes("INSATU_RAD"), std::string(size) + std::string(49, ' ') + std::string(206, '\0'));
    }
}

// When saving fails, the choice still holds in memory and on the form, and the user gets one
// notice in place of an error.
TEST_F(SinglePrintTest, AnUnwritableInsatuRadKeepsTheChoiceForThisRun)
{
    // The file has to go first, as a folder cannot be created under a name already taken. Opening
    // the folder for writing then fails.
    QFile::remove("INSATU_RAD");
    ASSERT_TRUE(QDir().mkdir("INSATU_RAD"));   // a folder in the file's place
    h.answer(rt::IDOK);
    choose(M.RADIO2);
    EXPECT_EQ(M.PRINT_SIZE, "0");
    EXPECT_TRUE(M.RADIO2->checked());
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, PRINT_SIZE_UNSAVED_TITLE);
    EXPECT_TRUE(h.errors.empty());
}

// Kept apart from SinglePrintTest, whose SetUp already runs the start: here the stored size has to
// be in place before that.
class PrintSizeAtStartTest : public test::MainformTest {
protected:
    void beforeStartup() override { writeBytes("INSATU_RAD", "0" + std::string(49, ' ') + std::string(206, '\0')); }
};

TEST_F(PrintSizeAtStartTest, TheRadioIsRestoredAtStart)
{
    runStart();
    EXPECT_EQ(M.PRINT_SIZE, "0");
    EXPECT_TRUE(M.RADIO2->checked());
    EXPECT_FALSE(M.RADIO1->checked());
}

// Bytes without a character of their own (a pair Windows leaves unassigned, a lone 0x80) print as
// the screen shows them, the system's default character as wide as its bytes, not as a glyph the
// font lacks.
TEST_F(SinglePrintTest, AStandInPrintsAsTheScreenShowsIt)
{
    choose(M.RADIO1);
    M.EDIT53->setText(rt::fromSjis("\x83\x80\x83\x52\x85\x40\x83\x58\x83\x5e\x80\x8f\xf9"));   // ムコ?スタ?錠
    pressPrint();
    // The pair is expected as a full-width dot and the lone byte as a half-width one, so each
    // takes the width of its bytes.
    const auto pages = pdf::read(pdfPath);
    ASSERT_EQ(pages.size(), 1u);
    // The half-width dot's glyph reads back as U+00B7 from the IPA font.
    EXPECT_EQ(pages[0].find("ムコ・スタ･錠").size() + pages[0].find("ムコ・スタ·錠").size(), 1u);
    // U+E000 to U+F8FF is the private use area, for which a font need not have glyphs; no such
    // character may reach the page. toUcs4 yields whole code points rather than surrogate halves.
    for (const pdf::Word& w : pages[0].words)
        for (char32_t cp : QString::fromStdString(w.text).toUcs4())
            EXPECT_FALSE(cp >= 0xE000 && cp <= 0xF8FF) << w.text;
}

// The paper message as the program's own box shows it: every line whole, none broken inside a
// word by the box, for either print size and from either form.
TEST_F(SinglePrintTest, ThePaperMessageShowsEachOfItsLinesWhole)
{
    // Takes the test's recording provider away, so that a real QMessageBox is built and can be
    // measured.
    rt::setDialogProvider(nullptr);
    for (bool fromBatch : {false, true})
        for (rt::Paper set : {rt::Paper::A4, rt::Paper::A5}) {
            const std::string text = wrongPaperText(set, "JIS B5", fromBatch);
            SCOPED_TRACE(text);
            int lines = 0, shownLines = 0;
            // Has to be queued before the call below, which blocks until the box is closed; the
            // timer fires inside the box's own event loop, measures the text and clicks OK.
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                // This is the object name Qt gives the label that holds the box's text.
                auto* label = box->findChild<QLabel*>("qt_msgbox_label");
                ASSERT_NE(label, nullptr);
                // Compares the lines the text asks for with those that fit the label's height: a
                // line wrapped by the box makes the label taller, and the second number comes out
                // larger.
                lines = int(label->text().count('\n')) + 1;
                shownLines = label->height() / label->fontMetrics().lineSpacing();
                box->button(QMessageBox::Ok)->click();
            });
            tellWrongPaper(set, "JIS B5", fromBatch, M.MAINFORM);
            // Six line breaks make seven lines, the empty one included. Both counters start at 0,
            // so the test also fails if the box was never measured.
            EXPECT_EQ(lines, 7);
            EXPECT_EQ(shownLines, lines);
        }
}

} // namespace
} // namespace palvex
