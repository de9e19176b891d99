// What the drawing order leaves on paper: the white strip that parts the two top boxes blanks
// the rules drawn before it and not those drawn after, by the single print and the batch alike;
// and each paper's file draws its blocks in that paper's own order.
#include <algorithm>
#include <cmath>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/print/batch_run.h"
#include "app/print/print_job.h"
#include "tests/pdfsupport/pdf.h"
#include "tests/support/harness.h"

namespace palvex {
namespace {

constexpr int kMargin = 250;   // the test dialog's printable area starts 250 units inside the page
constexpr int kDpi = 300;

PrintValues prescription()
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

class DrawingOrder : public ::testing::Test {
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

    void printSingle(Paper paper) { ASSERT_EQ(printPrescription(paper, prescription()).outcome, PrintOutcome::Printed); }

    void printBatch(Paper paper)
    {
        rt::Printer printer(paper);
        ASSERT_TRUE(printer.showDialog());
        printer.beginDocument("PRINTER");
        printBatchSheets(printer, paper, prescription());
        printer.endDocument();
    }

    QImage firstSheet()
    {
        const std::string png = QDir(dir.path()).filePath("sheet.png").toStdString();
        EXPECT_TRUE(pdf::renderPng(path(), 1, png, kDpi));
        return QImage(QString::fromStdString(png));
    }

    QTemporaryDir dir;
    std::unique_ptr<rt::PdfPrintDialog> dialog;
};

// The darkest grey within two pixels of the printable-area point (x, y) is ink.
bool inked(const QImage& sheet, int x, int y)
{
    const int px = std::lround((x + kMargin) * kDpi / 1000.0), py = std::lround((y + kMargin) * kDpi / 1000.0);
    int darkest = 255;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            darkest = std::min(darkest, qGray(sheet.pixel(px + dx, py + dy)));
    return darkest < 160;
}

// The strip between the two top boxes: the outer top edge and the payer row's rule stop at it,
// the box edges on either side stand whole, the band rule drawn later runs through it.
TEST_F(DrawingOrder, TheWhiteStripPartsTheTwoTopBoxes)
{
    struct Strip { Paper paper; int left, right, top, rule, band, mid; };
    const Strip strips[] = {{Paper::A4, 4000, 4050, 900, 1300, 1700, 1100},
                            {Paper::A5, 2750, 2800, 400, 670, 1000, 530}};
    for (const Strip& s : strips) {
        for (bool batch : {false, true}) {
            SCOPED_TRACE(std::string(s.paper == Paper::A4 ? "A4" : "A5") + (batch ? " batch" : " single"));
            batch ? printBatch(s.paper) : printSingle(s.paper);
            const QImage sheet = firstSheet();
            ASSERT_FALSE(sheet.isNull());
            const int x = (s.left + s.right) / 2;
            EXPECT_FALSE(inked(sheet, x, s.top));
            EXPECT_FALSE(inked(sheet, x, s.rule));
            EXPECT_FALSE(inked(sheet, x, s.mid));
            EXPECT_TRUE(inked(sheet, x, s.band));
            EXPECT_TRUE(inked(sheet, s.left - 60, s.top));
            EXPECT_TRUE(inked(sheet, s.right + 60, s.top));
            EXPECT_TRUE(inked(sheet, s.left - 60, s.rule));
            EXPECT_TRUE(inked(sheet, s.left, s.mid));
            EXPECT_TRUE(inked(sheet, s.right, s.mid));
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
TEST_F(DrawingOrder, EachPaperDrawsItsBlocksInItsOwnOrder)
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
            batch ? printBatch(c.paper) : printSingle(c.paper);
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
