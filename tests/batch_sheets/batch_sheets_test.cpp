// The sheets of the batch print read back from PDF, printed straight from print values: on A4
// and A5, first and continuation sheets, the batch draws the single print's sheet but for its
// own differences, block by block; and what the drawing order leaves on both prints' sheets.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/print/batch_run.h"
#include "app/print/print_job.h"
#include "tests/pdfsupport/pdf.h"
#include "tests/support/harness.h"
#include "tests/support/seams.h"

namespace palvex {
namespace {

constexpr int kMargin = 250;   // the test dialog's printable area starts 250 units inside the page

enum class By { Single, Batch };   // the print that draws the sheets

double halfWidth(int points) { return points * 1000.0 / 72.0 / 2.0; }

// A stored prescription as the batch reads it: cells widened from the stored bytes, the birth
// date as saved, the stored line count, `n` drug lines.
PrintValues storedPrescription(int n)
{
    PrintValues v;
    const std::string payer = "１２３４５６７８", insurer = "０６１３００１２";
    for (int k = 0; k < 8; ++k) {
        v.payer[k] = payer.substr(3 * k, 3);
        v.insurer[k] = insurer.substr(3 * k, 3);
        v.secondPayer[k] = std::string(1, "81136015"[k]);
        v.secondRecipient[k] = std::string(1, "12345678"[k]);
    }
    for (int k = 0; k < 7; ++k)
        v.recipient[k] = payer.substr(3 * k, 3);
    v.patientId = "P-00123";
    v.nameReading = "ヤマダタロウ";
    v.name = "山田太郎";
    v.age = "54";
    v.sex = "男";
    v.birth = {"昭和", "45", "4", "1"};
    v.birthText = "昭和45年4月1日";
    v.category = {false, true, true, false};
    v.insuranceKind = 5;
    v.nationalHealth = true;
    v.issueDate = "令和06年06月03日";
    v.cardSymbol = {"記号１２３", "番号４５６"};
    v.branch = 5;
    v.department = "内科";
    v.address = {"東京都千代田区１－１", "パルベクス医院", "", "", ""};
    v.phone = "03-1234-5678";
    v.doctor = "鈴木一郎";
    v.licence = "麻12345";
    v.validityDays = "14";
    v.lastValidDate = "令和06年06月16日";
    v.prefecture = {"1", "3"};
    v.scoreTable = "1";
    v.institutionCode = {"1", "2", "3", "4", "5", "6", "7"};
    v.refill = true;
    v.refillCount = "2";
    v.askBeforeDispensing = true;
    v.dispensed = {true, false, false};
    v.dispensingDates[0] = {"2024", "6", "3"};
    v.splitCount = "3";
    v.splitPart = "1";
    v.remarks = {"備考一行目", "二行目", "三行目"};
    for (int k = 1; k <= n; ++k)
        v.drugLines.push_back("ムコスタ錠" + std::to_string(k));
    v.noChange.assign(950, false);
    v.patientWish.assign(950, false);
    v.storedLines = 46 + n;
    return v;
}

// A short prescription for the order checks: each marked word stands once on its sheet.
PrintValues shortPrescription()
{
    PrintValues v;
    v.patientId = "P-00123";
    v.name = "山田太郎";
    v.issueDate = "令和06年06月03日";
    v.validityDays = "4";
    v.lastValidDate = "令和06年06月06日";
    v.refill = true;
    v.refillCount = "2";
    v.remarks = {"備考一行目", "", ""};
    v.drugLines = {"ムコスタ錠１００ｍｇ　３錠", "分３　毎食後　７日分"};
    v.noChange.assign(950, false);
    v.patientWish.assign(950, false);
    v.storedLines = 48;
    return v;
}

class BatchSheetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::test::app();
        ASSERT_TRUE(dir.isValid());
        dialog = std::make_unique<rt::PdfPrintDialog>(path(), kMargin);
        rt::setPrintDialogProvider(dialog.get());
    }
    void TearDown() override { rt::setPrintDialogProvider(nullptr); }

    std::string path() const { return QDir(dir.path()).filePath("rx.pdf").toStdString(); }

    // The sheets of one prescription as the run prints them: the batch's own sheets of a stored
    // prescription, or the single print's job.
    std::vector<pdf::Page> print(Paper paper, const PrintValues& v, By run = By::Batch)
    {
        if (run == By::Single) {
            EXPECT_EQ(printPrescription(paper, v).outcome, PrintOutcome::Printed);
            return pdf::read(path());
        }
        rt::Printer printer(paper);
        EXPECT_TRUE(printer.showDialog());
        printer.beginDocument("PRINTER");
        printBatchSheets(printer, paper, v);
        printer.endDocument();
        return pdf::read(path());
    }

    // The last print's sheet `page` at 300 dpi.
    QImage rendered(int page)
    {
        const std::string png = QDir(dir.path()).filePath("sheet.png").toStdString();
        EXPECT_TRUE(pdf::renderPng(path(), page, png, 300));
        return QImage(QString::fromStdString(png));
    }

    QTemporaryDir dir;
    std::unique_ptr<rt::PdfPrintDialog> dialog;
};

// Whether the rendered sheet is inked at the printable-area point (x, y), or within `near`
// pixels of it.
bool inked(const QImage& sheet, int x, int y, int near = 0)
{
    const int px = std::lround((x + kMargin) * 0.3), py = std::lround((y + kMargin) * 0.3);
    int darkest = 255;
    for (int dx = -near; dx <= near; ++dx)
        for (int dy = -near; dy <= near; ++dy)
            darkest = std::min(darkest, qGray(sheet.pixel(px + dx, py + dy)));
    return darkest < 160;
}

// The word `text` with its top-left corner at the printable-area point (x, y).
const pdf::Word* at(const pdf::Page& page, const std::string& text, double x, double y, double tol = 4)
{
    for (const pdf::Word* w : page.find(text))
        if (std::abs(w->x - (x + kMargin)) <= tol && std::abs(w->y - (y + kMargin)) <= tol)
            return w;
    return nullptr;
}

// The words from the printable-area point (x, y) to `width` units right of it, on its line.
std::string textNear(const pdf::Page& page, int x, int y, int width)
{
    return page.textIn(x + kMargin - 10, y + kMargin - 30, x + kMargin + width, y + kMargin + 30);
}

// Every word of a sheet with its place, to the unit.
std::multiset<std::string> wordsOf(const pdf::Page& page)
{
    std::multiset<std::string> out;
    for (const pdf::Word& w : page.words)
        out.insert(w.text + " @" + std::to_string(std::lround(w.x - kMargin)) + "," + std::to_string(std::lround(w.y - kMargin)));
    return out;
}

std::vector<std::string> minus(const std::multiset<std::string>& a, const std::multiset<std::string>& b)
{
    std::vector<std::string> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// A full prescription over two sheets: the batch's sheets hold the single print's words at the
// single print's places, but for 処 and 方 lower on A4, on the first and the continuation sheet.
TEST_F(BatchSheetsTest, SheetsAreTheSinglePrintsButForTheA4DrugSideLabels)
{
    const PrintValues v = storedPrescription(22);
    for (Paper paper : {Paper::A4, Paper::A5}) {
        SCOPED_TRACE(paper == Paper::A4 ? "A4" : "A5");
        const auto single = print(paper, v, By::Single);
        const auto batch = print(paper, v);
        ASSERT_EQ(batch.size(), 2u);
        ASSERT_EQ(single.size(), 2u);
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE(p + 1);
            const auto onlySingle = minus(wordsOf(single[p]), wordsOf(batch[p]));
            const auto onlyBatch = minus(wordsOf(batch[p]), wordsOf(single[p]));
            if (paper == Paper::A4) {
                EXPECT_EQ(onlySingle, (std::vector<std::string>{"処 @680,5110", "方 @680,6800"}));
                EXPECT_EQ(onlyBatch, (std::vector<std::string>{"処 @680,5460", "方 @680,7050"}));
            } else {
                EXPECT_TRUE(onlySingle.empty()) << onlySingle.front();
                EXPECT_TRUE(onlyBatch.empty()) << onlyBatch.front();
            }
            EXPECT_TRUE(at(batch[p], "山田太郎", paper == Paper::A4 ? 1680 : 910, paper == Paper::A4 ? 2230 : 1385));
        }
    }
}

// A stored file that ends early shows only what came before its end: the code boxes and the
// companion values always, the frame from line 1, each header block from its own line.
TEST_F(BatchSheetsTest, HeaderBlocksShowFromTheirStoredLine)
{
    struct Probe {
        std::string a4; int x4, y4, line4;
        std::string a5; int x5, y5, line5;
    };
    const auto both = [](std::string w, int x4, int y4, int x5, int y5, int line) {
        return Probe{w, x4, y4, line, w, x5, y5, line};
    };
    const std::vector<Probe> probes = {
        both("都道府県", 4090, 3220, 2830, 2145, 0),
        both("7", 5995 + 220 * 6, 3180, 4275 + 180 * 6, 2115, 0),           // last institution-code cell
        both("8", 5410 + 270 * 7, 10710, 3795 + 220 * 7, 7730, 0),           // last second-recipient cell
        both("分割指示に係る処方箋", 5100, 370, 3550, 55, 0),
        {"署名又は記名・押印すること。", 5140, 8510, 0, "署名又は記名・押印すること。", 3590, 6080, 1},
        {"□", 1400, 9475, 0, "□", 820, 6750, 1},
        both("(この処方せんは、どの保険薬局でも有効です。)", 2460, 580, 1550, 200, 1),
        both("(枝番)", 7030, 1340, 5100, 700, 1),
        both("公費負担者番号", 710, 1050, 180, 500, 1),
        both("公費負担医療", 760, 1390, 225, 760, 2),
        both("患者ＩＤ", 980, 1810, 380, 1070, 3),
        both("生年月日", 980, 2750, 390, 1770, 12),
        both("後期", 1770, 3000, 965, 1930, 13),
        both("〇", 1810, 3215, 1005, 2100, 15),
        both("国保", 3610, 2760, 2460, 1785, 17),
        both("○", 3640, 3080, 2460, 2000, 18),
        both("保険者番号", 4210, 1050, 2910, 495, 19),
        both("記号１２３", 5100, 1330, 3580, 700, 20),
        both("保険医療機関の", 4100, 1970, 2825, 1220, 26),
        both("電話番号", 4100, 2600, 2825, 1720, 27),
        both("鈴木一郎", 5100, 2760, 3600, 1840, 28),
        both("交付年月日", 760, 3530, 200, 2370, 30),
        both("処方箋の", 3170, 3480, 2180, 2330, 31),
        both("令和06年06月16日", 6100, 3520, 4360, 2370, 32),
        both("備考一行目", 970, 8420, 415, 6005, 43),
        both("レ", 1405, 9435, 825, 6710, 46),
    };
    for (Paper paper : {Paper::A4, Paper::A5}) {
        for (int lines : {0, 1, 19, 26, 45}) {
            SCOPED_TRACE(std::string(paper == Paper::A4 ? "A4" : "A5") + ", stored lines " + std::to_string(lines));
            PrintValues v = storedPrescription(0);
            v.storedLines = lines;
            v.category = {false, false, true, false};
            const auto sheets = print(paper, v);
            ASSERT_EQ(sheets.size(), 1u);
            for (const Probe& p : probes) {
                const bool a4 = paper == Paper::A4;
                const bool shown = lines >= (a4 ? p.line4 : p.line5);
                EXPECT_EQ(at(sheets[0], a4 ? p.a4 : p.a5, a4 ? p.x4 : p.x5, a4 ? p.y4 : p.y5) != nullptr, shown)
                    << (a4 ? p.a4 : p.a5);
            }
        }
    }
}

// The sheet test follows the drug row: one drug line gets no page number, two get 1 / 1.
TEST_F(BatchSheetsTest, PageNumberNeedsTwoDrugLines)
{
    struct Case { int drugLines; std::vector<std::string> numbers; };
    const Case cases[] = {{0, {""}}, {1, {""}}, {2, {"1 / 1"}}, {22, {"1 / 2", "2 / 2"}}};
    for (Paper paper : {Paper::A4, Paper::A5}) {
        const int x = paper == Paper::A4 ? 6630 : 4780, y = paper == Paper::A4 ? 680 : 220;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(paper == Paper::A4 ? "A4, " : "A5, ") + std::to_string(c.drugLines));
            const auto sheets = print(paper, storedPrescription(c.drugLines));
            ASSERT_EQ(sheets.size(), c.numbers.size());
            for (size_t p = 0; p < sheets.size(); ++p)
                EXPECT_EQ(textNear(sheets[p], x, y, 1200), c.numbers[p]);
        }
    }
}

// Values the batch shapes from the stored text: the birth date as saved, the branch number
// from its number, the sex only for 1 or 2.
TEST_F(BatchSheetsTest, StoredValuesPrintTheBatchsWay)
{
    for (Paper paper : {Paper::A4, Paper::A5}) {
        SCOPED_TRACE(paper == Paper::A4 ? "A4" : "A5");
        const bool a4 = paper == Paper::A4;
        PrintValues v = storedPrescription(22);
        v.birth = {"昭和", "45", "", ""};   // a partly chosen birth date, saved as it stood
        v.birthText = "昭和45年";
        v.branch = 123;
        v.sex = "";                        // stored line 7 empty or 0
        const auto single = print(paper, v, By::Single);
        const auto batch = print(paper, v);
        ASSERT_EQ(batch.size(), 2u);
        for (int p = 0; p < 2; ++p) {
            EXPECT_TRUE(at(batch[p], "昭和45年", a4 ? 1680 : 910, a4 ? 2750 : 1770));
            EXPECT_FALSE(at(single[p], "昭和45年", a4 ? 1680 : 910, a4 ? 2750 : 1770));
            EXPECT_TRUE(at(batch[p], "123", a4 ? 7130 : 5185, a4 ? 1495 : 820));
            EXPECT_EQ(textNear(batch[p], a4 ? 3730 : 2500, a4 ? 2310 : 1435, 500), "");   // no "()"
        }
        v.branch = 100;
        EXPECT_TRUE(at(print(paper, v)[0], "00", a4 ? 7130 : 5185, a4 ? 1495 : 820));
    }
}

// Empty validity days keep the two-blank gap on A4 too, where the single print closes it.
TEST_F(BatchSheetsTest, EmptyValidityDaysKeepTheirGapOnA4)
{
    PrintValues v = storedPrescription(1);
    v.validityDays = "　";
    const auto single = print(Paper::A4, v, By::Single);
    EXPECT_TRUE(at(single[0], "めて日以内に保険薬局に提出して下さい。", 3800, 3600));
    const auto batch = print(Paper::A4, v);
    EXPECT_TRUE(at(batch[0], "めて", 3800, 3600));
    EXPECT_TRUE(at(batch[0], "日以内に保険薬局に提出して下さい。", 3800 + 6 * halfWidth(8), 3600));
}

// Without an era the batch leaves the pharmacy's date line out, except on the A4 sheets it
// redraws whole (two or more drug lines), where "　　年　　月　　日" stands alone.
TEST_F(BatchSheetsTest, PharmacyDateLineWithoutAnEra)
{
    struct Case { Paper paper; int drugLines; bool shown; };
    const Case cases[] = {{Paper::A4, 1, false}, {Paper::A4, 22, true}, {Paper::A5, 1, false}, {Paper::A5, 22, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paper == Paper::A4 ? "A4, " : "A5, ") + std::to_string(c.drugLines));
        const bool a4 = c.paper == Paper::A4;
        PrintValues v = storedPrescription(c.drugLines);
        v.issueDate = "";
        for (const pdf::Page& sheet : print(c.paper, v))
            EXPECT_EQ(textNear(sheet, a4 ? 1700 : 900, a4 ? 10330 : 7480, 1500), c.shown ? "年 月 日" : "");
        v.issueDate = "令和06年06月03日";
        for (const pdf::Page& sheet : print(c.paper, v))
            EXPECT_TRUE(at(sheet, "令和", a4 ? 1700 : 900, a4 ? 10330 : 7480));
    }
}

// Every A4 sheet keeps the thick digit-group marks of the two top number boxes, the
// continuation sheet too.
TEST_F(BatchSheetsTest, ContinuationSheetKeepsTheDigitGroupMarks)
{
    print(Paper::A4, storedPrescription(22));
    for (int page : {1, 2}) {
        SCOPED_TRACE(page);
        const QImage sheet = rendered(page);
        for (int x : {2200, 2500, 3400, 5662})     // marks, each over a dotted cell rule
            EXPECT_TRUE(inked(sheet, x + 7, x == 2500 || x == 3400 ? 1500 : 1100)) << x;
        EXPECT_FALSE(inked(sheet, 1900 + 7, 1100));   // a dotted cell rule without a mark
    }
}

// The strip between the two top boxes: the outer top edge and the payer row's rule stop at it,
// the box edges on either side stand whole, the band rule drawn later runs through it.
TEST_F(BatchSheetsTest, TheWhiteStripPartsTheTwoTopBoxes)
{
    struct Strip { Paper paper; int left, right, top, rule, band, mid; };
    const Strip strips[] = {{Paper::A4, 4000, 4050, 900, 1300, 1700, 1100},
                            {Paper::A5, 2750, 2800, 400, 670, 1000, 530}};
    for (const Strip& s : strips) {
        for (bool batch : {false, true}) {
            SCOPED_TRACE(std::string(s.paper == Paper::A4 ? "A4" : "A5") + (batch ? " batch" : " single"));
            print(s.paper, shortPrescription(), batch ? By::Batch : By::Single);
            const QImage sheet = rendered(1);
            ASSERT_FALSE(sheet.isNull());
            const int x = (s.left + s.right) / 2;
            EXPECT_FALSE(inked(sheet, x, s.top, 2));
            EXPECT_FALSE(inked(sheet, x, s.rule, 2));
            EXPECT_FALSE(inked(sheet, x, s.mid, 2));
            EXPECT_TRUE(inked(sheet, x, s.band, 2));
            EXPECT_TRUE(inked(sheet, s.left - 60, s.top, 2));
            EXPECT_TRUE(inked(sheet, s.right + 60, s.top, 2));
            EXPECT_TRUE(inked(sheet, s.left - 60, s.rule, 2));
            EXPECT_TRUE(inked(sheet, s.left, s.mid, 2));
            EXPECT_TRUE(inked(sheet, s.right, s.mid, 2));
        }
    }
}

// Where a word is next drawn after position `after`; -1 when it is not.
int drawnAfter(const std::vector<std::string>& drawn, int after, const std::string& word)
{
    const auto it = std::find(drawn.begin() + after + 1, drawn.end(), word);
    return it == drawn.end() ? -1 : static_cast<int>(it - drawn.begin());
}

// The papers draw some blocks in different orders; the file keeps each paper's order, on the
// single print's sheet and on the batch's.
TEST_F(BatchSheetsTest, EachPaperDrawsItsBlocksInItsOwnOrder)
{
    struct Case { Paper paper; std::vector<std::string> order; };
    const Case cases[] = {
        // A4: the drug side labels with the patient's; the licence before the validity
        // sentence; the whole refill box before the residual-drug captions.
        {Paper::A4, {"患", "者", "処", "方", "患者ＩＤ", "麻薬施用者免許番号：", "処方箋の", "レ", "2",
                     "保険薬局が調剤時に残薬を確認した場合の対応(特に指示がある場合は「レ」を記載すること。)",
                     "備考一行目"}},
        // A5: the drug side labels after the last valid date; the validity sentence before the
        // licence; the residual-drug captions after the signature box, just before the remarks.
        {Paper::A5, {"患", "者", "患者ＩＤ", "令和06年06月06日", "処", "方", "処方箋の", "麻薬施用者免許番号：", "レ",
                     "2", "保険薬局が調剤時に残薬を確認した場合の対応(特に指示がある場合は「レ」を記載すること。)",
                     "備考一行目"}},
    };
    for (const Case& c : cases) {
        for (bool batch : {false, true}) {
            SCOPED_TRACE(std::string(c.paper == Paper::A4 ? "A4" : "A5") + (batch ? " batch" : " single"));
            print(c.paper, shortPrescription(), batch ? By::Batch : By::Single);
            const auto pages = pdf::read(path(), true);
            ASSERT_FALSE(pages.empty());
            std::vector<std::string> drawn;
            for (const pdf::Word& w : pages[0].words)
                drawn.push_back(w.text);
            int last = -1;
            for (const std::string& word : c.order) {
                const int at = drawnAfter(drawn, last, word);
                ASSERT_GE(at, 0) << word << " is not drawn after " << (last < 0 ? "the start" : drawn[last]);
                last = at;
            }
        }
    }
}

} // namespace
} // namespace palvex
