// Printing through a real CUPS scheduler of the test's own, on a virtual X display: the paper
// that reaches the queue, where the texts stand on it, and what the user is told when the job
// does not reach the printer.
#include <cmath>
#include <functional>
#include <thread>

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/core/module.h"
#include "app/print/form8.h"
#include "app/print/print_job.h"
#include "runtime/error.h"
#include "tests/cups/scheduler.h"
#include "tests/pdfsupport/pdf.h"
#include "tests/pdfsupport/qt_like_dialog.h"
#include "tests/save/save_fixture.h"
#include "tests/support/seams.h"

namespace palvex {
namespace {

// Lengths here are in thousandths of an inch, the unit of the page sizes below, so 250 is a
// quarter of an inch.
constexpr int kFileMargin = 250;    // the print-to-file reference
constexpr int kQueueMargin = 200;   // the queue's printable area: 14.4 pt

// Width and height upright: A4's 210 mm / 25.4 = 8.268 inches gives 8268, and A5's height is A4's
// width.
const std::pair<double, double> kA4{8268, 11693}, kA5{5827, 8268};

// One scheduler object serves the whole suite, but each test starts it and adds the queue anew.
// Whatever prevents that is kept as text in skip_, which turns every test into a skip instead of a
// failure.
class CupsPrintTest : public test::SaveTest {
protected:
    static void SetUpTestSuite()
    {
        std::string why;
        // The display has to exist before Qt picks its platform; SetUp checks that the choice fell
        // on xcb. Without a display no scheduler is created and cups_ stays null.
        if (!cupstest::startDisplay(why)) {
            skip_ = why;
            return;
        }
        cups_ = std::make_unique<cupstest::Scheduler>();
        if (!cups_->ok())
            skip_ = cups_->why();
    }
    static void TearDownTestSuite() { cups_.reset(); }

    void SetUp() override
    {
        // The skip returns before the base set-up and before cups_ is touched, as cups_ may be
        // null here. GoogleTest still calls TearDown after a skip.
        if (!skip_.empty())
            GTEST_SKIP() << "no scheduler of our own here: " << skip_;
        test::SaveTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");   // on the virtual display
        ASSERT_TRUE(cups_->start());
        // After this the count of received documents must stand at zero, since the tests number
        // their jobs from 1 and compare totals exactly.
        ASSERT_TRUE(cups_->addQueue()) << cups_->log();
        // The same name is written out in the lpadmin, cupsreject and cupsdisable commands of the
        // tests, so a change here has to be made there too.
        qtLike.queue = "Rx";
        qtLike.askSystem = true;
        rt::setPrintDialogProvider(&qtLike);
    }
    void TearDown() override
    {
        // The provider is set by address, to a member of this fixture or a local of a test, so it
        // is withdrawn before the fixture goes.
        rt::setPrintDialogProvider(nullptr);
        // A skipped test never ran the base set-up, so there is nothing of it to take down.
        if (skip_.empty())
            test::SaveTest::TearDown();
    }

    void choose(rt::Control* radio)
    {
        h.click(*radio);
        h.runQueue();
    }
    // The whole print, dialog and messages included, is over when this returns; callers look at
    // the shown boxes and the written file straight away. Anything that has to act on an open
    // dialog must be arranged before the call.
    void pressPrint()
    {
        h.click(*M.BUTTON19);
        h.runQueue();
    }
    std::string file(const char* name) const { return QDir(QString::fromStdString(folder())).filePath(name).toStdString(); }

    // The message the single print gives when the printer cannot be reached, shown once.
    void expectPrinterFailedOnce()
    {
        // Exactly one box is expected, so callers clear h.dialogs.shown first. The trailing blanks
        // of the text are part of the comparison.
        ASSERT_EQ(h.dialogs.shown.size(), 1u);
        EXPECT_EQ(h.dialogs.shown[0].title, "SORRY  !");
        EXPECT_EQ(h.dialogs.shown[0].text, "Can't access  !    \r\n\r\nもう一度選択して下さい。           ");
        EXPECT_EQ(h.dialogs.shown[0].style, rt::MB_OK | rt::MB_ICONINFORMATION);
    }
    // The prescription is still on the form, still to be printed.
    void expectPrescriptionKept(int changes)
    {
        EXPECT_EQ(M.EDIT33->text(), "　山田　太郎 ");
        EXPECT_NE(M.EDIT53->text().find("アムロジピン錠５ｍｇ"), std::string::npos);
        EXPECT_EQ(M.CHANGE_COUNT, changes);
    }

    // Static because SetUpTestSuite fills them before any fixture object exists; inline lets them
    // be defined inside the class.
    static inline std::unique_ptr<cupstest::Scheduler> cups_;
    static inline std::string skip_;
    pdf::QtLikeDialog qtLike;
};

// Each size is printed twice, first to a file as the reference and then to the queue, and the two
// PDFs are compared word by word. Only a uniform shift from the differing margins is allowed
// between them.
TEST_F(CupsPrintTest, A4AndA5ArriveOnTheirOwnPaperWithTheTextsWhereTheFileHasThem)
{
    fillComplete();
    struct Case { rt::Control* radio; const char* queueDefault; const char* media; std::pair<double, double> page; };
    // Each on a queue whose own paper is the other one, which a Qt dialog leaves on the job.
    const Case cases[] = {{M.RADIO2, "A4", "A5", kA5}, {M.RADIO1, "A5", "A4", kA4}};
    // Runs on across the cases, because the scheduler keeps counting within a test: the A5 job is
    // 1 and the A4 job is 2.
    int jobs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.media);
        ASSERT_TRUE(cupstest::Scheduler::run(std::string("lpadmin -p Rx -o PageSize=") + c.queueDefault));
        choose(c.radio);
        h.dialogs.shown.clear();

        rt::PdfPrintDialog toFile(file("reference.pdf"), kFileMargin);
        rt::setPrintDialogProvider(&toFile);
        pressPrint();
        const auto reference = pdf::read(toFile.path());
        // Two empty results would agree on their page count and skip the page loop, so the
        // reference must have pages.
        ASSERT_FALSE(reference.empty());

        // The provider has to leave toFile before this pass of the loop ends, as toFile is a local
        // of the pass.
        rt::setPrintDialogProvider(&qtLike);
        pressPrint();
        EXPECT_TRUE(h.dialogs.shown.empty());
        const std::string received = cups_->waitForDocument(++jobs);
        ASSERT_FALSE(received.empty()) << cups_->log();
        // The job must name its paper itself; otherwise the queue's default, set to the other size
        // above, would decide.
        EXPECT_NE(cups_->optionsOf(jobs).find(std::string("media=") + c.media), std::string::npos) << cups_->optionsOf(jobs);
        const auto pages = pdf::read(received);
        ASSERT_EQ(pages.size(), reference.size());
        for (size_t p = 0; p < pages.size(); ++p) {
            // A point is about 13.9 units, so rounding to whole points moves an edge by up to 7.
            // A5's width of 5827 is 419.5 points; kept as 420 it reads 5833, which is 6 off and
            // within 10.
            EXPECT_NEAR(pages[p].width, c.page.first, 10);     // PDF keeps whole points
            EXPECT_NEAR(pages[p].height, c.page.second, 10);
            // Every word where the file has it, moved by the difference of the margins.
            ASSERT_EQ(pages[p].words.size(), reference[p].words.size());
            // Keeps nearly blank pages from passing as equal, and makes sure words[0] exists for
            // the shift below.
            ASSERT_GT(pages[p].words.size(), 50u);
            // The queue's margin is 0.2 inch where the file's is 0.25; PDF keeps it in whole points.
            const double dx = pages[p].words[0].x - reference[p].words[0].x;
            const double dy = pages[p].words[0].y - reference[p].words[0].y;
            // The expected shift is 200 - 250 = -50. A margin of 14.4 points kept as 14 is 194
            // units, which makes the shift about -56, still within 8.
            EXPECT_NEAR(dx, kQueueMargin - kFileMargin, 8);
            EXPECT_NEAR(dy, kQueueMargin - kFileMargin, 8);
            int misplaced = 0;
            for (size_t w = 0; w < pages[p].words.size(); ++w) {
                const pdf::Word& got = pages[p].words[w];
                const pdf::Word& want = reference[p].words[w];
                // A line running off the sheet is cut at its edge, which the margin moves.
                const bool sameText = got.text.starts_with(want.text) || want.text.starts_with(got.text);
                // Positions are held to 2 units against the shift measured on the first word, not
                // against the nominal -50, so the rounding of the margin is not charged to each
                // word. Words are paired by index, so both files must yield them in the same
                // order.
                if (!sameText || std::abs(got.x - want.x - dx) > 2 || std::abs(got.y - want.y - dy) > 2) {
                    // Only the first five are spelled out for a page; the total is checked after
                    // the loop.
                    if (++misplaced <= 5)
                        ADD_FAILURE() << got.text << " at " << got.x << "," << got.y << "; the file has " << want.text
                                      << " at " << want.x << "," << want.y;
                }
            }
            EXPECT_EQ(misplaced, 0);
        }
    }
    // Two and no more: the reference prints must not have reached the queue.
    EXPECT_EQ(cups_->received(), 2);
}

// The printer is in order when the dialog opens and fails while it is open, so the failure can
// only show after the user has accepted. The same prescription is then printed again from the
// untouched form.
TEST_F(CupsPrintTest, ARefusingQueueOrAGoneSchedulerGivesTheMessageKeepsTheFormAndPrintsOnceOnRetry)
{
    fillComplete();
    choose(M.RADIO2);
    // A value other than zero, so that a reset of the count by the failed print or by the retry
    // would be noticed.
    M.CHANGE_COUNT = 3;
    struct Case { const char* name; std::function<void()> fail, mend; };
    // The second mend only starts the scheduler and adds no queue, so the queue and the count of
    // received documents have to outlast the stop.
    const Case cases[] = {
        {"queue refusing jobs", [] { ASSERT_TRUE(cupstest::Scheduler::run("cupsreject Rx")); },
         [] { ASSERT_TRUE(cupstest::Scheduler::run("cupsaccept Rx")); }},
        {"scheduler gone while the dialog is open", [] { cups_->stop(); }, [] { ASSERT_TRUE(cups_->start()); }},
    };
    int jobs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.dialogs.shown.clear();
        qtLike.whileOpen = c.fail;
        h.answer(rt::IDOK);
        pressPrint();
        // Cleared before the retry, which would otherwise break the printer again.
        qtLike.whileOpen = nullptr;
        expectPrinterFailedOnce();
        expectPrescriptionKept(3);
        c.mend();

        h.dialogs.shown.clear();
        pressPrint();
        EXPECT_TRUE(h.dialogs.shown.empty());
        ASSERT_FALSE(cups_->waitForDocument(++jobs).empty()) << cups_->log();
        // Leaves time for a second copy to turn up, such as the failed job going out after all,
        // before the count is compared.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_EQ(cups_->received(), jobs);
        expectPrescriptionKept(3);
    }
}

// cupsdisable halts the printing but lets the queue take jobs, the opposite of cupsreject. The job
// counts as handed over, so no message is due, and it comes out once the queue is enabled.
TEST_F(CupsPrintTest, AStoppedQueueThatAcceptsKeepsTheJobAndIsNoFailure)
{
    fillComplete();
    choose(M.RADIO1);
    ASSERT_TRUE(cupstest::Scheduler::run("cupsdisable Rx"));
    pressPrint();
    EXPECT_TRUE(h.dialogs.shown.empty());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(cups_->received(), 0);
    ASSERT_TRUE(cupstest::Scheduler::run("cupsenable Rx"));
    EXPECT_FALSE(cups_->waitForDocument(1).empty()) << cups_->log();
}

// Qt's own print dialog, driven as the user drives it: the queue chosen, Properties opened, a
// paper picked in its size list with the keyboard, OK, then Print.
void printOnPickedPaper(const QString& paper)
{
    // Armed before the print is started, because the dialog blocks its caller; the timer fires in
    // the dialog's own event loop. The paper is captured by value, as this function has returned
    // by then.
    QTimer::singleShot(300, [paper] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* printers = dialog->findChild<QComboBox*>("printers");
        printers->setCurrentIndex(printers->findText("Rx"));
        // Armed before the click on Properties, which does not return until that window is closed.
        // Only then does accept() below press on with the print.
        QTimer::singleShot(300, [dialog, paper] {
            QWidget* properties = QApplication::activeModalWidget();
            ASSERT_NE(properties, dialog);
            auto* size = properties->findChild<QComboBox*>("pageSizeCombo");
            ASSERT_NE(size, nullptr);
            const int wanted = size->findText(paper);
            ASSERT_GE(wanted, 0);
            // Keys are used because setCurrentIndex would change the entry without the activated
            // signal that a user's choice emits. The limit of 20 steps ends the loop if the
            // selection sticks, and the check after it then fails.
            size->setFocus();
            for (int i = 0; i < 20 && size->currentIndex() != wanted; ++i)
                QTest::keyClick(size, size->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
            EXPECT_EQ(size->currentText(), paper);
            properties->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        dialog->findChild<QPushButton*>("properties")->click();
        dialog->accept();
    });
}

// The paper picked in the dialog prints only when it is the print size's; another one sends
// nothing to the queue and says so, from the main window and from the batch-print form alike.
TEST_F(CupsPrintTest, APaperPickedInQtsPropertiesThatIsNotThePrintSizeSendsNothing)
{
    rt::setPrintDialogProvider(nullptr);
    // The batch form lists stored prescriptions, so one is laid down with its four companion files
    // under the same stem; pressBatchPrint counts on finding exactly that one.
    const std::string stem = "2024_06_03_山田　太郎";
    copyFixture("save/complete.palv", "SYO_DATA/" + stem + ".palv");
    for (const char* ext : {".talv", ".galv", ".kalv", ".salv"})
        copyFixture(std::string("save/complete") + ext, "SYO_DATA/TUIK_DATA/" + stem + ext);
    fillComplete();
    M.CHANGE_COUNT = 0;

    const auto pressBatchPrint = [this] {
        h.click(*M.BUTTON54);
        h.runQueue();
        rt::Form* form8 = loadedForm8();
        ASSERT_NE(form8, nullptr);
        rt::Control& list = form8->control("LIST6");
        ASSERT_EQ(list.count(), 1);
        list.setSelected(0, true);
        h.click(form8->control("BUTTON56"));
        h.runQueue();
    };
    // Differs from the single print's message in one step: the batch form has to be closed first,
    // since the print size is chosen on the main window.
    const std::string batchA4 =
        "印刷サイズがＡ４に設定されているため、\r\nＡ５の用紙には印刷できません。　　　\r\n\r\n"
        "Ａ４で印刷するときは、\r\n印刷画面のプロパティで用紙をＡ４にして下さい。\r\n"
        "Ａ５で印刷するときは、「戻る」で複数印刷を閉じ、\r\n「印刷サイズ：」のＡ５を選んでから印刷して下さい。";
    // An empty message means that the job must print. Those cases all pick A5, which is why the
    // received page is measured against kA5 alone.
    struct Case { const char* name; rt::Control* radio; const char* picked; bool batch; std::string message; };
    const Case cases[] = {
        {"single, A4 set, A5 picked", M.RADIO1, "A5", false,
         "印刷サイズがＡ４に設定されているため、\r\nＡ５の用紙には印刷できません。　　　\r\n\r\n"
         "Ａ４で印刷するときは、\r\n印刷画面のプロパティで用紙をＡ４にして下さい。\r\n"
         "Ａ５で印刷するときは、\r\n「印刷サイズ：」のＡ５を選んでから印刷して下さい。"},
        // A paper that is neither is named as the dialog lists it.
        {"single, A5 set, JIS B5 picked", M.RADIO2, "JIS B5", false,
         "印刷サイズがＡ５に設定されているため、\r\nJIS B5の用紙には印刷できません。　　　\r\n\r\n"
         "Ａ５で印刷するときは、\r\n印刷画面のプロパティで用紙をＡ５にして下さい。\r\n"
         "Ａ４で印刷するときは、\r\n「印刷サイズ：」のＡ４を選んでから印刷して下さい。"},
        {"single, A5 set, A5 picked", M.RADIO2, "A5", false, ""},
        {"batch, A4 set, A5 picked", M.RADIO1, "A5", true, batchA4},
        {"batch, A5 set, A5 picked", M.RADIO2, "A5", true, ""},
    };
    int jobs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choose(c.radio);
        h.dialogs.shown.clear();
        h.answer(rt::IDOK);
        printOnPickedPaper(c.picked);
        if (c.batch)
            pressBatchPrint();
        else
            pressPrint();
        if (!c.message.empty()) {
            ASSERT_EQ(h.dialogs.shown.size(), 1u);
            EXPECT_EQ(h.dialogs.shown[0].title, "用紙サイズ！");
            EXPECT_EQ(h.dialogs.shown[0].text, c.message);
            // Nothing signals that a job was not sent, so the test waits and then finds the count
            // unchanged.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            EXPECT_EQ(cups_->received(), jobs) << "a job went out on the picked paper";
        } else {
            EXPECT_TRUE(h.dialogs.shown.empty());
            const std::string received = cups_->waitForDocument(++jobs);
            ASSERT_FALSE(received.empty()) << cups_->log();
            const auto pages = pdf::read(received);
            ASSERT_FALSE(pages.empty());
            EXPECT_NEAR(pages[0].width, kA5.first, 10);
            EXPECT_NEAR(pages[0].height, kA5.second, 10);
            EXPECT_EQ(pages[0].find("アムロジピン錠５ｍｇ").size(), 1u);
        }
        // A batch case leaves form8 loaded. It is dismissed here so that the next case starts from
        // the main window, where choose() clicks the print size.
        if (rt::Form* form8 = loadedForm8()) {
            h.click(form8->control("BUTTON55"));
            h.runQueue();
        }
    }
}

TEST_F(CupsPrintTest, WithoutAQueueTheUserIsToldBeforeTheDialogOffersTheFile)
{
    fillComplete();
    choose(M.RADIO1);
    ASSERT_TRUE(cupstest::Scheduler::run("lpadmin -x Rx"));
    ASSERT_FALSE(rt::printerInstalled());
    // Qt's dialog then offers only a file.
    rt::PdfPrintDialog toFile(file("chosen.pdf"));
    toFile.printers = rt::printerInstalled();
    rt::setPrintDialogProvider(&toFile);
    // -1 tells a message that never came up from one that came up before any dialog, which gives
    // 0.
    int dialogsBefore = -1;
    // Takes the dialog count at the moment the message is on screen. 0 here and 1 at the end prove
    // that the message came first.
    h.dialogs.whileShown = [&](const rt::test::ShownBox&) { dialogsBefore = toFile.shown; };
    h.answer(rt::IDOK);
    pressPrint();
    // The hook refers to locals of this test, so it is removed before they go.
    h.dialogs.whileShown = nullptr;
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "プリンタ未設定！");
    EXPECT_EQ(h.dialogs.shown[0].text, "プリンタが設定されていません。　　　\r\n\r\n"
                                       "次の印刷画面では、ファイルへの出力だけができます。\r\n"
                                       "用紙に印刷するときは、プリンタを設定してから印刷して下さい。");
    EXPECT_EQ(h.dialogs.shown[0].style, rt::MB_OK | rt::MB_ICONINFORMATION);
    EXPECT_EQ(dialogsBefore, 0);
    EXPECT_EQ(toFile.shown, 1);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(toFile.path())));
    expectPrescriptionKept(M.CHANGE_COUNT);
}

// Qt's own dialog, driven as the user would: the printer chosen and Print pressed, with and
// without a paper picked in the printer's properties.
TEST_F(CupsPrintTest, QtsOwnDialogKeepsThePresetPaperUnlessTheUserPicksOneInTheProperties)
{
    rt::setPrintDialogProvider(nullptr);
    struct Case { bool pick; rt::Paper preset; std::pair<double, double> page; };
    // The queue's own paper is A4; the properties open on it and the user steps down to A5.
    const Case cases[] = {{false, rt::Paper::A5, kA5}, {true, rt::Paper::A4, kA5}};
    int jobs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick ? "A5 picked" : "nothing picked");
        std::string picked;
        // Capturing by reference works here because the timer fires inside showDialog() below,
        // while the locals of this pass are alive. The inner timer likewise fires during the click
        // on Properties, with this lambda still running.
        QTimer::singleShot(300, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* printers = dialog->findChild<QComboBox*>("printers");
            printers->setCurrentIndex(printers->findText("Rx"));
            if (c.pick) {
                QTimer::singleShot(300, [&] {
                    QWidget* properties = QApplication::activeModalWidget();
                    ASSERT_NE(properties, dialog);
                    auto* size = properties->findChild<QComboBox*>("pageSizeCombo");
                    ASSERT_NE(size, nullptr);
                    ASSERT_EQ(size->currentText(), "A4");
                    size->setFocus();
                    // One step down must land on A5, so this relies on A5 following A4 in the
                    // list; the name reached is kept and compared after the print.
                    QTest::keyClick(size, Qt::Key_Down);
                    picked = size->currentText().toStdString();
                    properties->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                });
                dialog->findChild<QPushButton*>("properties")->click();
            }
            dialog->accept();
        });
        rt::Printer printer(c.preset);
        ASSERT_TRUE(printer.showDialog());
        printer.beginDocument("PRINTER");
        printer.setFontFace("ＭＳ 明朝");
        printer.setFontSize(12);
        printer.text(1000, 1000, "処方");
        printer.endDocument();
        if (c.pick)
            EXPECT_EQ(picked, "A5");
        const std::string received = cups_->waitForDocument(++jobs);
        ASSERT_FALSE(received.empty()) << cups_->log();
        const auto pages = pdf::read(received);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NEAR(pages[0].width, c.page.first, 10);
        EXPECT_NEAR(pages[0].height, c.page.second, 10);
    }
}

// Below the application: a queue that turns refusing between the dialog and the hand-over,
// and a document abandoned half-way, reach no printer.
TEST_F(CupsPrintTest, AJobRefusedAtTheHandOverFailsAndAnAbortedOneIsNotPrinted)
{
    for (bool refuse : {true, false}) {
        SCOPED_TRACE(refuse ? "refused at the hand-over" : "aborted");
        rt::Printer printer(rt::Paper::A4);
        ASSERT_TRUE(printer.showDialog());
        printer.beginDocument("PRINTER");
        printer.setFontFace("ＭＳ 明朝");
        printer.setFontSize(12);
        printer.text(1000, 1000, "途中まで");
        if (refuse) {
            // Refused only after the dialog was accepted and text was drawn, so endDocument() is
            // the first call that can meet the refusal.
            ASSERT_TRUE(cupstest::Scheduler::run("cupsreject Rx"));
            try {
                printer.endDocument();
                ADD_FAILURE() << "a refused job was taken for printed";
            } catch (const rt::Error& e) {
                EXPECT_EQ(e.number(), rt::ERR_ACCESS);
            }
            // The queue takes jobs again for the second pass, so there only abort() can hold the
            // document back.
            ASSERT_TRUE(cupstest::Scheduler::run("cupsaccept Rx"));
        } else {
            // Finishes a page first, so the abort has to discard output that is already complete.
            printer.newPage();
            printer.abort();
        }
    }
    // One wait covers both passes, as neither may leave a document behind.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(cups_->received(), 0);
}

} // namespace
} // namespace palvex
