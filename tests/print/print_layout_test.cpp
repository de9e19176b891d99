// The printed prescription read back from PDF: sheets, page numbers, drug rows with their
// marks, the end-of-list rule, and the title, frame and top boxes on every sheet.
#include <cmath>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/core/messages.h"
#include "app/print/print_job.h"
#include "tests/pdfsupport/pdf.h"
#include "tests/support/harness.h"
#include "tests/support/seams.h"

using namespace palvex;

namespace {

constexpr int kMargin = 250;   // the test dialog's printable area starts 250 units inside the page

// Where the single print puts things, per paper (units of the printable area).
struct Places {
    // Rows count from 1, and the Y0 values lie one pitch above row 1, so row r stands at Y0 +
    // pitch * r.
    Paper paper;
    int pageNumberX, pageNumberY, pageNumberPt;
    int markX1, markX2, markY0, textX, textY0, pitch, textPt;
    int ruleX;
    int titleY, captionX, captionY;
    int frameX1, frameY1, frameX2, frameY2;
};
const Places kA4{Paper::A4, 6630, 680, 12, 1055, 1555, 4030, 1985, 4030, 180, 12, 2010, 230, 710, 1050, 600, 900, 7500, 11000};
// On A5 the marks start from 2718 and the texts from 2725, so the two need separate bases; on A4
// both are 4030.
const Places kA5{Paper::A5, 4780, 220, 10, 510, 960, 2718, 1300, 2725, 136, 9, 1300, 1, 180, 500, 100, 400, 5500, 7950};

// A full-width character is as wide as its point size, a half-width one half of that: 12 points
// give 166.7 / 2 = 83.3 units.
double halfWidth(int points) { return points * 1000.0 / 72.0 / 2.0; }

std::string drugName(int k) { return "処方薬" + std::to_string(k); }

class PrintLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::test::app();
        ASSERT_TRUE(dir.isValid());
        // Each test gets its own temporary folder, so an "rx.pdf" found there can only come from
        // that test.
        dialog = std::make_unique<rt::PdfPrintDialog>(QDir(dir.path()).filePath("rx.pdf").toStdString(), kMargin);
        rt::setPrintDialogProvider(dialog.get());
    }
    // The provider was registered as a raw pointer and the dialog dies with the fixture, so it is
    // unregistered first.
    void TearDown() override { rt::setPrintDialogProvider(nullptr); }

    // Prints through the registered dialog and reads the file back. The outcome is checked with
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // Every call uses the same path.
    std::vector<pdf::Page> print(Paper paper, const PrintValues& v)
    {
        const PrintResult r = printPrescription(paper, v);
        EXPECT_EQ(r.outcome, PrintOutcome::Printed);
        return pdf::read(dialog->path());
    }

    // The word nearest to the printable-area point (x, y), or nullptr when none is within tol.
    static const pdf::Word* at(const pdf::Page& page, const std::string& text, double x, double y, double tol = 4)
    {
        // The PDF reader measures from the page corner, the layout from the printable area, so the
        // margin is added on both axes. Both distances must be within tol, and the first such word
        // in find's order is returned.
        for (const pdf::Word* w : page.find(text))
            if (std::abs(w->x - (x + kMargin)) <= tol && std::abs(w->y - (y + kMargin)) <= tol)
                return w;
        return nullptr;
    }

    QTemporaryDir dir;
    std::unique_ptr<rt::PdfPrintDialog> dialog;
};

// Gives n numbered drug lines followed by two blank ones. The mark vectors hold 1000 entries
// whatever n is, so a test can set a mark far beyond the last line.
PrintValues withDrugLines(int n)
{
    PrintValues v;
    for (int k = 1; k <= n; ++k)
        v.drugLines.push_back(drugName(k));
    v.drugLines.push_back("");          // trailing blank display lines are not printed
    v.drugLines.push_back("　 　");
    v.noChange.assign(1000, false);
    v.patientWish.assign(1000, false);
    return v;
}

TEST(DrugLines, TrailingBlankLinesAreLeftOutAndInnerOnesRefused)
{
    struct Case { std::vector<std::string> lines; int count; int blankAt; };
    const Case cases[] = {
        {{""}, 0, 0},
        {{"　", " ", "　 "}, 0, 0},
        {{"ロキソニン錠", "", "ムコスタ錠"}, 3, 2},
        {{"ロキソニン錠", "ムコスタ錠", "", "", "　　"}, 2, 0},
        {{"ロキソニン錠", "　", "　ムコスタ錠　", "　"}, 3, 2},
        {{"", "ロキソニン錠"}, 2, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drugLineCount(c.lines), c.count) << c.lines.size();
        EXPECT_EQ(blankLineBetween(c.lines), c.blankAt) << c.lines.size();
    }
    EXPECT_EQ(BLANK_LINE_TEXT, "空欄の行があります。行間を空けないで入力して下さい。\u3000");
}

TEST_F(PrintLayoutTest, SheetsPageNumbersRowsAndTheEndOfListRule)
{
    struct Case { int n; int sheets; int ruleRow; };   // ruleRow 0: no rule
    // A sheet has 21 rows and the rule takes the row after the last drug line. 20 lines leave row
    // 21 for it; 21 or 42 fill their last sheet, so there is no rule and no extra sheet for it; 22
    // and 43 put one line on a new sheet and the rule in its row 2.
    const Case cases[] = {{0, 1, 0}, {1, 1, 2}, {20, 1, 21}, {21, 1, 0}, {22, 2, 2}, {42, 2, 0}, {43, 3, 2}};
    for (const Places& P : {kA4, kA5}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (P.paper == Paper::A4 ? "A4 " : "A5 ") << c.n << " lines");
            const auto pages = print(P.paper, withDrugLines(c.n));
            ASSERT_EQ(static_cast<int>(pages.size()), c.sheets);
            // An empty list still prints one sheet, but without a page number; the total of 0
            // selects that check below.
            const int m = c.n == 0 ? 0 : c.sheets;
            for (int p = 1; p <= c.sheets; ++p) {
                const pdf::Page& page = pages[p - 1];
                SCOPED_TRACE(testing::Message() << "sheet " << p);
                // "    p / m": the number itself stands four half-width blanks right of the place.
                const std::string number = page.lineAt(P.pageNumberY + kMargin, 5);
                if (m == 0) {
                    EXPECT_EQ(number, "");
                } else {
                    EXPECT_EQ(number, std::to_string(p) + " / " + std::to_string(m));
                    EXPECT_TRUE(at(page, std::to_string(p), P.pageNumberX + 4 * halfWidth(P.pageNumberPt), P.pageNumberY));
                }
                const bool last = p == c.sheets;
                // find compares whole words, and this character is a word of its own because the
                // rule's text is spaced out.
                const pdf::Word* rule = page.find("以").empty() ? nullptr : page.find("以")[0];
                if (last && c.ruleRow) {
                    ASSERT_TRUE(rule);
                    EXPECT_NEAR(rule->y, P.textY0 + P.pitch * c.ruleRow + kMargin, 4);
                    // The dashes begin one half-width character right of ruleX: on A4 at 2010 +
                    // 83.3, on A5, with 9 points, at 1300 + 62.5.
                    EXPECT_TRUE(at(page, P.paper == Paper::A4 ? "-----------------------" : "------------------------",
                                   P.ruleX + halfWidth(P.textPt), P.textY0 + P.pitch * c.ruleRow));
                    EXPECT_NE(page.lineAt(rule->y, 5).find("以 下 余 白"), std::string::npos);
                } else {
                    EXPECT_EQ(rule, nullptr);
                }
            }
            // Drug line k on sheet (k - 1) / 21 + 1, row (k - 1) % 21 + 1, text untouched.
            for (int k = 1; k <= c.n; ++k) {
                // The sheet is a 0-based index here while the row starts at 1: k = 21 gives sheet
                // 0, row 21, and k = 22 gives sheet 1, row 1.
                const int sheet = (k - 1) / 21, row = (k - 1) % 21 + 1;
                EXPECT_TRUE(at(pages[sheet], drugName(k), P.textX, P.textY0 + P.pitch * row)) << drugName(k);
            }
            // The loop above proves each line is in its place; this total over all sheets proves
            // that none is printed a second time elsewhere. rfind from position 0 is a plain
            // prefix test.
            int printed = 0;
            for (const auto& page : pages)
                for (const auto& w : page.words)
                    printed += w.text.rfind("処方薬", 0) == 0;
            EXPECT_EQ(printed, c.n);
        }
    }
}

TEST_F(PrintLayoutTest, EverySheetCarriesTitleFrameAndTopBoxes)
{
    for (const Places& P : {kA4, kA5}) {
        SCOPED_TRACE(P.paper == Paper::A4 ? "A4" : "A5");
        // 43 lines need three sheets, so a first, a middle and a last one are checked.
        PrintValues v = withDrugLines(43);
        v.payer = {"１", "２", "", "４", "５", "６", "７", "８"};
        v.recipient = {"９", "８", "７", "６", "５", "４", ""};
        const auto pages = print(P.paper, v);
        ASSERT_EQ(pages.size(), 3u);
        const std::string png = QDir(dir.path()).filePath("sheet.png").toStdString();
        for (int p = 1; p <= 3; ++p) {
            const pdf::Page& page = pages[p - 1];
            SCOPED_TRACE(p);
            EXPECT_EQ(page.lineAt(P.titleY + kMargin, 5), "処 方 箋");
            EXPECT_EQ(page.find("(この処方せんは、どの保険薬局でも有効です。)").size(), 1u);
            EXPECT_TRUE(at(page, "公費負担者番号", P.captionX, P.captionY));
            for (const char* label : {"患", "者"})
                EXPECT_EQ(page.find(label).size(), 1u) << label;
            const bool onA4 = P.paper == Paper::A4;
            EXPECT_TRUE(at(page, "公費負担医療", onA4 ? 760 : 225, onA4 ? 1390 : 760));
            EXPECT_TRUE(at(page, "の受給者番号", onA4 ? 760 : 225, onA4 ? 1510 : 840));
            for (const char* label : {"処", "方"})   // the title's and the side label
                EXPECT_EQ(page.find(label).size(), 2u) << label;
            // The payer and recipient digits at their cells; the empty third cell parts the payer
            // digits into two runs, which the reader takes as two words.
            const bool a4 = P.paper == Paper::A4;
            // Cell i, counted from 0, starts at payerX + i * payerStep; the digit after the empty
            // cell is therefore expected at 1625 + 3 * 300 = 2525 on A4.
            const int payerX = a4 ? 1625 : 855, payerStep = a4 ? 300 : 238, payerY = a4 ? 990 : 430;
            const double payerEm = (a4 ? 18 : 16) * 1000.0 / 72;
            const pdf::Word* first = at(page, "１２", payerX, payerY);
            const pdf::Word* rest = at(page, "４５６７８", payerX + 3 * payerStep, payerY);
            ASSERT_TRUE(first && rest);
            // The right edge proves the spacing of the digits, which the start of a word alone
            // does not show. On A4 the second digit ends at 250 + 1625 + 300 + 250 = 2425, the
            // last 250 being the width of an 18-point character.
            EXPECT_NEAR(first->right, kMargin + payerX + payerStep + payerEm, 4);
            EXPECT_NEAR(rest->right, kMargin + payerX + 7 * payerStep + payerEm, 4);
            const int recX = a4 ? 1638 : 875, recStep = a4 ? 300 : 236, recY = a4 ? 1385 : 745;
            const double recEm = (a4 ? 16 : 14) * 1000.0 / 72;
            const pdf::Word* recipient = at(page, "９８７６５４", recX, recY);
            ASSERT_TRUE(recipient);
            // Six digits are filled in, so the last stands five steps from the first.
            EXPECT_NEAR(recipient->right, kMargin + recX + 5 * recStep + recEm, 4);

            // The outer frame's corners and edges are inked; inside the white strip the top edge is cut.
            ASSERT_TRUE(pdf::renderPng(dialog->path(), p, png, 100));
            // The PNG path is reused, so the image is loaded before the next sheet overwrites the
            // file.
            const QImage img(QString::fromStdString(png));
            // At 100 dpi one pixel covers 10 units. The 3 by 3 block around the point allows a
            // line to be one pixel off through rounding; a single pixel darker than 160 counts as
            // ink.
            auto ink = [&](int x, int y) {
                const int px = (x + kMargin) / 10, py = (y + kMargin) / 10;
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy)
                        if (qGray(img.pixel(px + dx, py + dy)) < 160)
                            return true;
                return false;
            };
            // The strip lies near the middle of the frame, so the edges are probed 1000 units to
            // the right: at 5050 on A4, where the strip spans 4000 to 4050.
            const int mid = (P.frameX1 + P.frameX2) / 2;
            EXPECT_TRUE(ink(P.frameX1, P.frameY1 + 3000));
            EXPECT_TRUE(ink(P.frameX2, P.frameY2 - 300));
            EXPECT_TRUE(ink(mid + 1000, P.frameY2));
            EXPECT_TRUE(ink(mid + 1000, P.frameY1));
            // The white strip parts the two top boxes; the edges drawn after it stand whole.
            const int stripX1 = a4 ? 4000 : 2750, stripX2 = a4 ? 4050 : 2800, stripY2 = a4 ? 1700 : 1000;
            // The probe has to fit between the strip's two edges. On A4 these fall on pixels 425
            // and 430, and the block around 4025 covers 426 to 428; a wider block would hit the
            // edges and report ink.
            const int stripMid = (stripX1 + stripX2) / 2;
            EXPECT_FALSE(ink(stripMid, P.frameY1));
            EXPECT_FALSE(ink(stripMid, a4 ? 1300 : 670));
            EXPECT_TRUE(ink(stripX1, (P.frameY1 + (a4 ? 1300 : 670)) / 2));
            EXPECT_TRUE(ink(stripX2, (P.frameY1 + stripY2) / 2));
            EXPECT_TRUE(ink(stripMid, stripY2));
        }
    }
}

// noChange marks go to the first mark column and patientWish marks to the second. Both are indexed
// by drug line over the whole list, so index 21 lands on row 1 of sheet 2.
TEST_F(PrintLayoutTest, MarksFollowTheirRowsAndTextsPrintUntrimmed)
{
    for (const Places& P : {kA4, kA5}) {
        SCOPED_TRACE(P.paper == Paper::A4 ? "A4" : "A5");
        PrintValues v = withDrugLines(23);
        v.drugLines[1] = "　　用法 毎食後";     // two leading full-width blanks stay
        v.noChange[0] = true;                  // line 1
        v.noChange[21] = true;                 // line 22: sheet 2, row 1
        v.patientWish[1] = true;               // line 2
        v.patientWish[40] = true;              // past the last line: nothing
        const auto pages = print(P.paper, v);
        ASSERT_EQ(pages.size(), 2u);
        const int markY = P.markY0;
        EXPECT_TRUE(at(pages[0], "レ", P.markX1, markY + P.pitch * 1));
        EXPECT_TRUE(at(pages[0], "レ", P.markX2, markY + P.pitch * 2));
        EXPECT_TRUE(at(pages[1], "レ", P.markX1, markY + P.pitch * 1));
        // The totals catch a mark that is printed in addition to the expected ones, such as one
        // for index 40.
        EXPECT_EQ(pages[0].find("レ").size(), 2u);
        EXPECT_EQ(pages[1].find("レ").size(), 1u);
        // Two full-width blanks are four half-width ones, so the word starts 333 units right of
        // textX on A4 and 250 on A5.
        EXPECT_TRUE(at(pages[0], "用法", P.textX + 4 * halfWidth(P.textPt), P.textY0 + P.pitch * 2));
    }

    // Without drug lines row 1 still carries the marks of row 1.
    PrintValues none = withDrugLines(0);
    none.patientWish[0] = true;
    const auto pages = print(Paper::A5, none);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(at(pages[0], "レ", kA5.markX2, kA5.markY0 + kA5.pitch));
}

TEST_F(PrintLayoutTest, CancelPrintsNothing)
{
    // The folder is new for this test, so a missing file shows that nothing was written.
    dialog->cancel = true;
    EXPECT_EQ(printPrescription(Paper::A4, withDrugLines(3)).outcome, PrintOutcome::Cancelled);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dialog->path())));
}

TEST_F(PrintLayoutTest, AFolderThatCannotBeReachedFailsWithoutAFile)
{
    // The folder "gone" is never created, so the output file cannot be opened.
    rt::PdfPrintDialog nowhere(QDir(dir.path()).filePath("gone/rx.pdf").toStdString());
    rt::setPrintDialogProvider(&nowhere);
    const PrintResult r = printPrescription(Paper::A5, withDrugLines(3));
    EXPECT_EQ(r.outcome, PrintOutcome::Failed);
    EXPECT_EQ(r.error, 63);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(nowhere.path())));
}

} // namespace

namespace {

// A filled prescription on A5, kept as PDF and PNG in $PALVEX_ARTIFACTS to be looked at.
TEST_F(PrintLayoutTest, FilledPrescriptionOnA5)
{
    // Four lines, two drugs each with its usage below, and a trailing blank: the rule is expected
    // in row 5, and the marks at indexes 0 and 2 belong to the two drug names.
    PrintValues v;
    v.payer = {"５", "４", "１", "３", "６", "０", "１", "７"};
    v.recipient = {"１", "２", "３", "４", "５", "６", "７"};
    v.drugLines = {"【般】ロキソプロフェンＮａ錠６０ｍｇ　３錠", "　　１日３回　毎食後　７日分",
                   "【般】レバミピド錠１００ｍｇ　３錠", "　　１日３回　毎食後　７日分", ""};
    v.noChange.assign(1000, false);
    v.patientWish.assign(1000, false);
    v.noChange[0] = true;
    v.patientWish[2] = true;
    const auto pages = print(Paper::A5, v);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].lineAt(kA5.pageNumberY + kMargin, 5), "1 / 1");
    EXPECT_TRUE(at(pages[0], "【般】ロキソプロフェンＮａ錠６０ｍｇ", kA5.textX, kA5.textY0 + kA5.pitch));
    EXPECT_NE(pages[0].lineAt(kA5.textY0 + kA5.pitch * 5 + kMargin, 5).find("以 下 余 白"), std::string::npos);

    // Without the variable the test ends with the checks above and leaves nothing behind.
    if (const char* out = std::getenv("PALVEX_ARTIFACTS")) {
        QDir().mkpath(out);
        const QString pdfOut = QDir(out).filePath("print_a5_filled.pdf");
        // QFile::copy does not overwrite, so the file of an earlier run has to go first.
        QFile::remove(pdfOut);
        QFile::copy(QString::fromStdString(dialog->path()), pdfOut);
        EXPECT_TRUE(pdf::renderPng(pdfOut.toStdString(), 1, QDir(out).filePath("print_a5_filled.png").toStdString(), 150));
    }
}

} // namespace
