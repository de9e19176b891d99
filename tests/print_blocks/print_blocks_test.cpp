// The printed form's blocks read back from PDF, with the values taken from the main window's
// controls: every block's texts at their places on A4 and A5 for a complete prescription, on
// every sheet; the conditional texts, marks, circles and right-aligned fields.
#include <cmath>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QImage>

#include "app/core/module.h"
#include "app/print/form_layout.h"
#include "app/print/single_print.h"
#include "tests/appsupport/app_fixture.h"
#include "tests/pdfsupport/pdf.h"
#include "tests/support/seams.h"

namespace palvex {
namespace {

// Fills the main window's controls, prints through the form's own A4 and A5 routines into a PDF,
// and reads the words back to compare their places with expected coordinates. The fixture holds
// one PDF path: print() replaces the file there, and inked() and keepAsArtefact() look at whatever
// the last print left, so they belong after the print they judge. Places are given in thousandths
// of an inch inside the printable area, and the helpers add the margin to reach page coordinates.
// Controls keep their values between prints, which lets each test run the same input through both
// papers.
constexpr int kMargin = 250;   // the test dialog's printable area starts 250 units inside the page

// Width of a half-width character, half an em, in thousandths of an inch: a 12 point font gives 12
// * 1000 / 72 / 2 = 83.3. A full-width character takes two of these, so expected positions inside
// padded fields are counted in half widths.
double halfWidth(int points) { return points * 1000.0 / 72.0 / 2.0; }

// Joins with CR LF between the lines and none after the last, so the box does not gain an empty
// closing line. An empty list clears the box.
void setLines(rt::Control* box, const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\r\n" : "") + lines[i];
    box->setText(text);
}

// Selects the first item whose text matches exactly; a text not in the list is added and then
// selected. The last step relies on addItem() placing the new item at the end.
void choose(rt::Control* combo, const std::string& item)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == item) {
            combo->setListIndex(i);
            return;
        }
    combo->addItem(item);
    combo->setListIndex(combo->count() - 1);
}

// Spreads a string over single-character boxes, one character each in the order given. The string
// must hold at least as many characters as there are boxes, because nothing checks the index
// against its length.
void digits(std::initializer_list<rt::Control*> boxes, const std::string& utf8Digits)
{
    size_t i = 0;
    for (rt::Control* box : boxes) {
        // An ASCII digit is one byte in UTF-8 and a full-width digit three, so "131" is cut at 0,
        // 1, 2 and "２７１" at 0, 3, 6. Characters of two or four bytes would be split wrongly and
        // must not be passed.
        const size_t n = static_cast<unsigned char>(utf8Digits[i]) < 0x80 ? 1 : 3;
        box->setText(utf8Digits.substr(i, n));
        i += n;
    }
}

class PrintBlocksTest : public test::MainformTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the folder that will hold the PDF is asked from the
        // fixture afterwards.
        test::MainformTest::SetUp();
        runStart();
        pdfPath = QDir(QString::fromStdString(folder())).filePath("rx.pdf").toStdString();
        dialog = std::make_unique<rt::PdfPrintDialog>(pdfPath, kMargin);
        rt::setPrintDialogProvider(dialog.get());
    }
    void TearDown() override
    {
        // The provider was given a raw pointer to the dialog this fixture owns. It is withdrawn
        // here, before the fixture's members are destroyed, so that no later print can reach a
        // dead dialog.
        rt::setPrintDialogProvider(nullptr);
        test::MainformTest::TearDown();
    }

    // The word equal to `text` whose top-left corner lies at the printable-area point (x, y).
    static const pdf::Word* at(const pdf::Page& page, const std::string& text, double x, double y, double tol = 4)
    {
        // The same text may stand at several places, such as 番号 or a single digit, so each match
        // is tested against the point. The tolerance of 4 units is far below a half-width
        // character (41.7 units at 6 points), so a shift by one blank in a padded field is
        // noticed.
        for (const pdf::Word* w : page.find(text))
            if (std::abs(w->x - (x + kMargin)) <= tol && std::abs(w->y - (y + kMargin)) <= tol)
                return w;
        return nullptr;
    }

    // Whether the page is inked around the printable-area point (x, y), at 100 dpi.
    bool inked(int pageNumber, int x, int y)
    {
        // The sheet is rendered afresh from the PDF on each call, so the answer belongs to the
        // last print. A failed render gives false, the same as blank paper.
        const std::string png = QDir(QString::fromStdString(folder())).filePath("sheet.png").toStdString();
        if (!pdf::renderPng(pdfPath, pageNumber, png, 100))
            return false;
        const QImage img(QString::fromStdString(png));
        // At 100 dpi one pixel covers 10 units, hence the division: the point (2010, 8200) becomes
        // pixel (226, 845). Looking at the neighbouring pixels as well allows for a thin line that
        // rounds to the next pixel.
        const int px = (x + kMargin) / 10, py = (y + kMargin) / 10;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (qGray(img.pixel(px + dx, py + dy)) < 160)
                    return true;
        return false;
    }

    // The last print, kept as PDF and its second sheet as PNG in $PALVEX_ARTIFACTS to be looked at.
    void keepAsArtefact(const std::string& name)
    {
        // Without the variable nothing is kept and the test result does not depend on it.
        const char* out = std::getenv("PALVEX_ARTIFACTS");
        if (!out)
            return;
        QDir().mkpath(out);
        const QString kept = QDir(out).filePath(QString::fromStdString(name + ".pdf"));
        // QFile::copy() refuses to overwrite, so a copy kept by an earlier run has to go first or
        // it would remain in place of the new one.
        QFile::remove(kept);
        QFile::copy(QString::fromStdString(pdfPath), kept);
        // Sheet 2 must exist, so this is for prints of at least two sheets; the caller asserts the
        // page count beforehand.
        EXPECT_TRUE(pdf::renderPng(pdfPath, 2, QDir(out).filePath(QString::fromStdString(name + "_sheet2.png")).toStdString(), 150));
    }

    std::vector<pdf::Page> print(Paper paper)
    {
        // The old file is removed so that a print that writes nothing cannot be mistaken for a
        // success by reading the previous paper's pages.
        QFile::remove(QString::fromStdString(pdfPath));
        paper == Paper::A4 ? INSATU_A4() : INSATU_A5();
        return pdf::read(pdfPath);
    }

    // A prescription with every block filled, as a clinic would print it, over two sheets.
    void fillCompletePrescription()
    {
        // Entered in full-width digits and expected back full-width, whereas the code boxes and
        // the bottom public-expense box further down are filled with ASCII digits.
        digits({M.EDIT2, M.EDIT3, M.EDIT4, M.EDIT5, M.EDIT6, M.EDIT7, M.EDIT8, M.EDIT9}, "２７１３６０１５");
        digits({M.EDIT11, M.EDIT12, M.EDIT13, M.EDIT14, M.EDIT15, M.EDIT16, M.EDIT17}, "１２３４５６７");
        M.EDIT31->setText("P-00123");
        M.EDIT71->setText("ヤマダタロウ");
        M.EDIT33->setText("山田太郎");
        M.EDIT35->setText("54");
        M.COMBO6->setListIndex(1);     // " 男"
        h.pick(*M.COMBO1, 2);          // 昭和, which fills the year list
        // The queue has to run before the next pick, since index 45 exists in the year list only
        // once the era's choice has been handled. The picks together are expected to print as
        // 昭和45年4月1日.
        h.runQueue();
        h.pick(*M.COMBO2, 45);
        h.pick(*M.COMBO3, 4);
        h.pick(*M.COMBO4, 1);
        h.runQueue();
        M.CHECK2->setChecked(true);    // 本人
        M.CHECK3->setChecked(true);    // 被保険者
        M.COMBO10->setListIndex(5);    // "組 合"
        M.CHECK6->setChecked(true);
        M.EDIT50->setText("令和06年06月03日");
        digits({M.EDIT19, M.EDIT20, M.EDIT21, M.EDIT22, M.EDIT23, M.EDIT24, M.EDIT25, M.EDIT26}, "０６１３００１２");
        setLines(M.EDIT28, {"記号１２３", "番号４５６"});
        // Index 5 is expected to print as the two-digit branch number 05.
        M.COMBO13->setListIndex(5);
        choose(M.COMBO5, "内科");
        setLines(M.EDIT42, {"東京都千代田区１－１", "パルベクス医院"});
        M.EDIT44->setText("03-1234-5678");
        choose(M.COMBO7, "鈴木一郎");
        M.EDIT48->setText("麻12345");
        // Full-width on purpose: the validity sentence must show it narrowed, as めて14日以内に.
        M.EDIT58->setText("１４");
        M.EDIT59->setText("令和06年06月16日");
        // One string feeds two code boxes: 1 and 3 are the prefecture cells, the last 1 is the
        // score table's.
        digits({M.EDIT110, M.EDIT112, M.EDIT114}, "131");
        digits({M.EDIT115, M.EDIT116, M.EDIT117, M.EDIT118, M.EDIT119, M.EDIT120, M.EDIT121}, "1234567");
        M.CHECK24->setChecked(true);
        M.EDIT187->setText("２");
        M.CHECK19->setChecked(true);
        M.CHECK20->setChecked(true);
        M.CHECK21->setChecked(true);
        M.CHECK23->setChecked(true);
        M.EDIT172->setText("2024");
        M.EDIT173->setText("６");
        M.EDIT174->setText("3");
        M.EDIT175->setText("2024");
        M.EDIT176->setText("10");
        M.EDIT177->setText("5");
        // A one-digit year tests the padding: the slot is four half widths wide, so the 7 is
        // expected three half widths in, at 6220 + 3 * 69.4 = 6428.3 on A4. The two values after
        // it test that full-width digits and a leading full-width blank are narrowed to fit a
        // two-character slot.
        M.EDIT178->setText("7");
        M.EDIT179->setText("１２");
        M.EDIT180->setText("　１");
        M.EDIT181->setText("2024");
        M.EDIT182->setText("7");
        M.EDIT183->setText("１２");
        M.EDIT184->setText("2025");
        M.EDIT185->setText("1");
        M.EDIT186->setText("１５");
        digits({M.EDIT124, M.EDIT125, M.EDIT126, M.EDIT127, M.EDIT128, M.EDIT129, M.EDIT130, M.EDIT131}, "81136015");
        digits({M.EDIT132, M.EDIT133, M.EDIT134, M.EDIT135, M.EDIT136, M.EDIT137, M.EDIT138, M.EDIT139}, "12345678");
        M.EDIT140->setText("3");
        M.EDIT141->setText("1");
        // The fourth line is one more than the form prints and must not appear. The second starts
        // with a full-width blank, which has to survive as an indent of two half widths.
        setLines(M.EDIT62, {"備考一行目", "　二行目", "三行目", "四行目"});
        // Twenty-five drug lines are enough to carry the print on to a second sheet, which the
        // test needs to see the fixed blocks repeated there.
        std::vector<std::string> drugs;
        for (int k = 1; k <= 25; ++k)
            drugs.push_back("ムコスタ錠" + std::to_string(k));
        setLines(M.EDIT53, drugs);
    }

    std::string pdfPath;
    std::unique_ptr<rt::PdfPrintDialog> dialog;
};

// A word and its places on A4 and on A5 (printable-area units, top-left of the word).
struct Place {
    // Each paper has its own text as well as its own point, because some sentences break at
    // different words: 被保険者資格に係る ends the line on A4, while on A5 係る moves to the next one.
    std::string a4;
    double x4, y4;
    std::string a5;
    double x5, y5;
};
Place both(const std::string& word, double x4, double y4, double x5, double y5) { return {word, x4, y4, word, x5, y5}; }

// These must stay above the table that follows: they are computed at start-up, and objects in one
// source file are initialised in the order of their definition. Example of their use: 内科 takes 4
// bytes of a 30-byte right-aligned field, so it starts 26 half widths in, at 4950 + 26 * 83.3 =
// 7116.7 on A4.
const double hw6 = halfWidth(6), hw7 = halfWidth(7), hw9 = halfWidth(9), hw10 = halfWidth(10), hw11 = halfWidth(11),
             hw12 = halfWidth(12), hw14 = halfWidth(14);

// Where the complete prescription's texts land.
const std::vector<Place> kComplete = {
    // Public-expense payer and recipient digits; the full-width digits read back as one word.
    both("２７１３６０１５", 1625, 990, 855, 430),
    both("１２３４５６７", 1638, 1385, 875, 745),
    // Patient block and category marks (本人 and 被保険者 checked).
    both("患者ＩＤ", 980, 1810, 380, 1070),
    both("P-00123", 1680, 1780, 910, 1040),
    both("ヤマダタロウ", 1740, 2080, 950, 1270),
    both("山田太郎", 1680, 2230, 910, 1385),
    both("(男)", 3730, 2310, 2500, 1435),
    both("54", 1680, 2530, 910, 1620),
    both("歳", 1680 + 3 * hw10, 2530, 910 + 3 * halfWidth(8), 1620),
    both("生年月日", 980, 2750, 390, 1770),
    both("昭和45年4月1日", 1680, 2750, 910, 1770),
    both("後期", 1770, 3000, 965, 1930),
    both("本人", 2400, 3000, 1465, 1930),
    both("〇", 2385, 2965, 1465, 1903),
    both("被保険者", 1690, 3270, 877, 2145),
    both("〇", 1810, 3215, 1005, 2100),
    both("被扶養者", 2310, 3270, 1377, 2145),
    // Insurance kind "組 合" and 国保, both circled; issue date and last valid date.
    both("組合", 3000, 2760, 1980, 1785),
    both("○", 3025, 3080, 1990, 2000),
    both("国保", 3610, 2760, 2460, 1785),
    both("○", 3640, 3080, 2460, 2000),
    both("交付年月日", 760, 3530, 200, 2370),
    both("令和06年06月03日", 1680, 3520, 900, 2370),
    both("令和06年06月16日", 6100, 3520, 4360, 2370),
    both("処", 680, 5110, 170, 3530),
    both("方", 680, 6800, 170, 4850),
    // Insurer number and card symbol with the branch number.
    both("保険者番号", 4210, 1050, 2910, 495),
    both("０６１３００１２", 5085, 990, 3570, 430),
    {"被保険者資格に係る", 4123, 1392, "被保険者資格に", 2881, 755},
    {"記号・番号", 4123 + 4 * hw7, 1512, "係る記号・番号", 2881, 845},
    both("記号１２３", 5100, 1330, 3580, 700),
    both("番号４５６", 5100, 1505, 3580, 840),
    both("(枝番)", 7030, 1340, 5100, 700),
    both("05", 7130, 1495, 5185, 820),
    // Department right-aligned in 30 bytes; institution block and licence.
    both("内科", 4950 + 26 * hw12, 1720, 3400 + 26 * hw10, 1030),
    both("保険医療機関の", 4100, 1970, 2825, 1220),
    both("所在地及び名称", 4100, 2090, 2825, 1340),
    both("東京都千代田区１－１", 5100, 1880, 3600, 1170),
    both("パルベクス医院", 5100, 2013, 3600, 1280),
    both("電話番号", 4100, 2600, 2825, 1720),
    both("03-1234-5678", 5100, 2580, 3590, 1710),
    both("保", 4100, 2810, 2825, 1865),
    both("印", 7220, 2810, 5200, 1865),
    both("鈴木一郎", 5100, 2760, 3600, 1840),
    both("麻薬施用者免許番号：", 4100, 3000, 2825, 2010),
    both("麻12345", 5270, 2980, 3865, 1990),
    // Code boxes: prefecture 13, score table 1, institution code 1234567.
    both("都道府県", 4090, 3220, 2830, 2145),
    both("番号", 4090 + 2 * hw6, 3320, 2830 + 2 * halfWidth(5), 2215),
    both("1", 4495, 3180, 3165, 2115),
    both("3", 4715, 3180, 3345, 2115),
    both("点数表", 4930, 3220, 3510, 2145),
    both("1", 5255, 3180, 3775, 2115),
    both("医療機関", 5530, 3220, 3940, 2145),
    both("コード", 5530 + hw6, 3320, 3940 + halfWidth(5), 2215),
    both("1", 5995, 3180, 4275, 2115),
    both("2", 5995 + 220, 3180, 4275 + 180, 2115),
    both("3", 5995 + 220 * 2, 3180, 4275 + 180 * 2, 2115),
    both("4", 5995 + 220 * 3, 3180, 4275 + 180 * 3, 2115),
    both("5", 5995 + 220 * 4, 3180, 4275 + 180 * 4, 2115),
    both("6", 5995 + 220 * 5, 3180, 4275 + 180 * 5, 2115),
    both("7", 5995 + 220 * 6, 3180, 4275 + 180 * 6, 2115),
    // Validity period with the days narrowed.
    both("処方箋の", 3170, 3480, 2180, 2330),
    both("使用期間", 3170, 3600, 2180, 2430),
    both("特に記載のある場合を除き、交付の日を含", 3800, 3480, 2650, 2330),
    both("めて14日以内に保険薬局に提出して下さい。", 3800, 3600, 2650, 2430),
    // Generic-substitution note and mark column heads.
    {"個々の処方薬について、後発医薬品(ジェネリック医薬品)への変更に差し支えがあると判断した場合には、", 1990, 3780,
     "個々の処方薬について、後発医薬品(ジェネリック医薬品)への変更に差し支えがあると判断した場合には、「変更不可」欄に「レ」を記入", 1300, 2565},
    {"踏まえ、先発薬品を処方した場合には、「患者希望」欄に「レ」を記載すること。", 1990, 4030, "を記載すること。", 1300, 2745},
    both("変更不可", 930, 3850, 390, 2605),
    both("(医療上必要)", 905, 3995, 378, 2720),
    both("患者希望", 1435, 3910, 840, 2645),
    // Refill allowed with the count "２" narrowed into its three bytes.
    both("リフィル可", 2050, 8120, 1350, 5770),
    both("レ", 3140, 8070, 2071, 5730),
    both("2", 3510 + 2 * hw14, 8105, 2380 + 2 * hw11, 5742),
    // Residual drugs: both choices marked.
    both("保険薬局が調剤時に残薬を確認した場合の対応(特に指示がある場合は「レ」を記載すること。)", 1050, 9320, 470, 6635),
    both("□", 1400, 9475, 820, 6750),
    both("レ", 1405, 9435, 825, 6710),
    both("レ", 4730, 9435, 3485, 6710),
    // Dispensing count: the first and the third done, dates in their slots.
    both("調剤実施回数（調剤回数に応じて、□に「レ」を記載するとともに、調剤日及び次回調剤予定日を記載すること。）", 690, 9730, 170, 6955),
    both("□１回目調剤日(", 690, 9910, 170, 7105),
    both("次回調剤予定日(", 690, 10090, 170, 7275),
    both("レ", 700, 9870, 172, 7070),
    both("レ", 5220, 9870, 3712, 7070),
    both("2024", 1700, 9900, 894, 7082),
    both("6", 2190 + hw10, 9900, 1284 + hw9, 7082),          // "６"
    both("3", 2500 + hw10, 9900, 1574 + hw9, 7082),
    both("7", 6220 + 3 * hw10, 9900, 4434 + 3 * hw9, 7082),  // the year "7" as "   7"
    both("12", 6710, 9900, 4824, 7082),                      // "１２", not "２"
    both("1", 7020 + hw10, 9900, 5114 + hw9, 7082),          // "　１"
    both("2024", 3960, 9900, 2664, 7082),
    both("10", 4450, 9900, 3054, 7082),
    both("5", 4760 + hw10, 9900, 3344 + hw9, 7082),
    both("2024", 1700, 10080, 894, 7252),
    both("7", 2190 + hw10, 10080, 1284 + hw9, 7252),
    both("12", 2500, 10080, 1574, 7252),
    both("2025", 3960, 10080, 2664, 7252),
    both("1", 4450 + hw10, 10080, 3054 + hw9, 7252),
    both("15", 4760, 10080, 3344, 7252),
    // Bottom public-expense box.
    both("公費負担者番号", 4480, 10440, 3000, 7530),
    both("8", 5410, 10380, 3795, 7475),
    both("6", 5410 + 270 * 4, 10380, 3795 + 220 * 4, 7475),
    both("5", 5410 + 270 * 7, 10380, 3795 + 220 * 7, 7475),
    both("公費負担医療", 4540, 10720, 3040, 7725),
    both("の受給者番号", 4540, 10840, 3040, 7825),
    both("1", 5410, 10710, 3795, 7730),
    both("8", 5410 + 270 * 7, 10710, 3795 + 220 * 7, 7730),
    // Pharmacy block with the era of the issue date.
    both("調剤済年月日", 690, 10370, 145, 7480),
    both("保険薬局の所", 690, 10510, 145, 7590),
    both("在地及び名称", 690, 10650, 145, 7700),
    both("保険薬剤師氏名", 665, 10790, 150, 7810),
    both("印", 4115, 10810, 2670, 7810),
    both("令和", 1700, 10330, 900, 7480),
    // Split dispensing: 3 parts, this the 1st.
    both("分割指示に係る処方箋", 5100, 370, 3550, 55),
    both("3", 6640, 305, 4785, 1),
    both("1", 7190, 305, 5225, 1),
    // Signature box and remarks (the second line keeps its leading full-width blank).
    both("「変更不可」欄に「レ」を記載した場合は、", 5140, 8390, 3590, 5980),
    both("署名又は記名・押印すること。", 5140, 8510, 3590, 6080),
    both("保険医署名：", 5065, 8700, 3600, 6225),
    both("印", 7220, 9000, 5310, 6395),
    both("備", 680, 8720, 170, 6230),
    both("考", 680, 9180, 170, 6535),
    both("備考一行目", 970, 8420, 415, 6005),
    both("二行目", 970 + 2 * hw12, 8650, 415 + 2 * hw9, 6170),
    both("三行目", 970, 8880, 415, 6335),
};

// The form is filled once and printed on both papers. Both sheets are held against the same table,
// which lists no drug lines, since those are what differs from sheet to sheet.
TEST_F(PrintBlocksTest, ACompletePrescriptionPrintsEveryBlockAtItsPlaceOnEverySheet)
{
    fillCompletePrescription();
    for (Paper paper : {Paper::A4, Paper::A5}) {
        const bool a4 = paper == Paper::A4;
        SCOPED_TRACE(a4 ? "A4" : "A5");
        const auto pages = print(paper);
        // An assertion rather than an expectation, because the loop below indexes both pages.
        ASSERT_EQ(pages.size(), 2u);
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE(testing::Message() << "sheet " << p + 1);
            for (const Place& place : kComplete)
                EXPECT_TRUE(a4 ? at(pages[p], place.a4, place.x4, place.y4) : at(pages[p], place.a5, place.x5, place.y5))
                    << (a4 ? place.a4 : place.a5);
            EXPECT_TRUE(pages[p].find("四行目").empty());   // only three remark lines
            // The two marks are those of 本人 and 被保険者; the total shows that no other category was
            // circled.
            EXPECT_EQ(pages[p].find("〇").size(), 2u);
            if (!a4) {   // the A5 date captions run on into the next column's
                // Captions that run together are not found as words of their own, so the text of
                // the whole row is searched instead.
                const std::string row = pages[p].lineAt(7105 + kMargin, 5);
                EXPECT_NE(row.find("□２回目調剤日("), std::string::npos) << row;
                EXPECT_NE(row.find("□３回目調剤日("), std::string::npos) << row;
            }
        }
        // Refill allowed: no strike-through left of the caption.
        EXPECT_FALSE(inked(1, a4 ? 2010 : 1320, a4 ? 8200 : 5817));
        keepAsArtefact(a4 ? "print_a4_complete" : "print_a5_complete");
    }

}

// Apart from the issue date, the controls stay as the start leaves them, so this covers the form's
// defaults.
TEST_F(PrintBlocksTest, ABlankPrescriptionLeavesTheConditionalTextsOut)
{
    // The era in the pharmacy's date row follows the issue date, so the date is emptied to make 令和
    // disappear from both places.
    M.EDIT50->setText("");
    for (Paper paper : {Paper::A4, Paper::A5}) {
        const bool a4 = paper == Paper::A4;
        SCOPED_TRACE(a4 ? "A4" : "A5");
        const auto pages = print(paper);
        ASSERT_EQ(pages.size(), 1u);
        const pdf::Page& page = pages[0];
        for (const char* absent : {"(男)", "(女)", "歳", "○", "〇", "(枝番)", "分割指示に係る処方箋", "レ", "令和"})
            EXPECT_TRUE(page.find(absent).empty()) << absent;
        // The row must consist of the caption alone: an unset birth date may not leave stray 年, 月
        // or 日 behind.
        EXPECT_EQ(page.lineAt((a4 ? 2750 : 1770) + kMargin, 5), "生年月日");
        EXPECT_TRUE(at(page, "社保", a4 ? 3000 : 1980, a4 ? 2760 : 1785));
        EXPECT_TRUE(at(page, "国保", a4 ? 3610 : 2460, a4 ? 2760 : 1785));
        // Empty validity days: A4 runs straight on, A5 keeps a gap of two half-width blanks.
        if (a4)
            EXPECT_TRUE(at(page, "めて日以内に保険薬局に提出して下さい。", 3800, 3600));
        else
            EXPECT_TRUE(at(page, "日以内に保険薬局に提出して下さい。", 2650 + 6 * hw6, 2430));
        // The pharmacy's date row without an era; the dispensing slots print blanks only.
        EXPECT_TRUE(at(page, "年", a4 ? 1700 + 4 * hw10 : 900 + 4 * halfWidth(8), a4 ? 10330 : 7480));
        // The band is narrow so that it takes in the date slots but not their captions: on A4 it
        // runs from 9890 to 9905, with slots at 9900 and captions at 9910; on A5 from 7075 to
        // 7090, with 7082 and 7105.
        EXPECT_EQ(page.textIn(0, (a4 ? 9890 : 7075) + kMargin, 8000, (a4 ? 9905 : 7090) + kMargin), "");
        // Refill not allowed: the caption is struck through.
        EXPECT_TRUE(inked(1, a4 ? 2010 : 1320, a4 ? 8200 : 5817));
    }
}

// Indexes -1, 0 and 1 all print 社保, but the circle is expected only from index 1 on. The 国保 circle
// depends on its check box alone, so the cases mix both settings.
TEST_F(PrintBlocksTest, InsuranceKindWordsAndCircles)
{
    struct Case { int index; bool kokuho; std::string word; };
    const Case cases[] = {{-1, false, "社保"}, {0, true, "社保"}, {1, false, "社保"}, {8, true, "自衛官"}, {15, false, "警察"}};
    for (const Case& c : cases) {
        M.COMBO10->setListIndex(c.index);
        M.CHECK6->setChecked(c.kokuho);
        for (Paper paper : {Paper::A4, Paper::A5}) {
            const bool a4 = paper == Paper::A4;
            SCOPED_TRACE(testing::Message() << (a4 ? "A4 " : "A5 ") << c.index);
            const auto pages = print(paper);
            ASSERT_EQ(pages.size(), 1u);
            // The three-character word 自衛官 starts further left than the two-character ones, by 70
            // units on A4 and 60 on A5.
            const double x = c.index == 8 ? (a4 ? 2930 : 1920) : (a4 ? 3000 : 1980);
            EXPECT_TRUE(at(pages[0], c.word, x, a4 ? 2760 : 1785));
            EXPECT_EQ(pages[0].find(c.word).size(), 1u);
            EXPECT_EQ(at(pages[0], "○", a4 ? 3025 : 1990, a4 ? 3080 : 2000) != nullptr, c.index > 0);
            EXPECT_EQ(at(pages[0], "○", a4 ? 3640 : 2460, a4 ? 3080 : 2000) != nullptr, c.kokuho);
            // The total catches a circle drawn at an unexpected place, which the two position
            // checks above would miss.
            EXPECT_EQ(pages[0].find("○").size(), (c.index > 0 ? 1u : 0u) + (c.kokuho ? 1u : 0u));
        }
    }
}

// The department is right-aligned in 30 bytes, where a full-width character counts two; `cells` is
// the number of half widths left free before the first visible character. The second case is
// trimmed of its outer blanks to 14 characters, 28 bytes, leaving 2.
TEST_F(PrintBlocksTest, BranchNumberAndDepartmentField)
{
    struct Case { int branch; std::string number; std::string department; std::string printed; int cells; };
    const Case cases[] = {
        {0, "", "内科", "内科", 26},
        {5, "05", "　整形外科リハビリテーション科 ", "整形外科リハビリテーション科", 2},
        // 33 bytes: the cut falls inside the second character, which gives way to a blank.
        {100, "00", "一二三四五六七八九十壱弐参肆伍陸X", "三四五六七八九十壱弐参肆伍陸X", 1},
    };
    for (const Case& c : cases) {
        M.COMBO13->setListIndex(c.branch);
        choose(M.COMBO5, c.department);
        for (Paper paper : {Paper::A4, Paper::A5}) {
            const bool a4 = paper == Paper::A4;
            SCOPED_TRACE(testing::Message() << (a4 ? "A4 " : "A5 ") << c.branch);
            const auto pages = print(paper);
            ASSERT_EQ(pages.size(), 1u);
            // Index 0 means no branch number, and then the caption must be missing as well, not
            // just the digits.
            EXPECT_EQ(at(pages[0], "(枝番)", a4 ? 7030 : 5100, a4 ? 1340 : 700) != nullptr, !c.number.empty());
            if (!c.number.empty())
                EXPECT_TRUE(at(pages[0], c.number, a4 ? 7130 : 5185, a4 ? 1495 : 820));
            EXPECT_TRUE(at(pages[0], c.printed, (a4 ? 4950 + c.cells * hw12 : 3400 + c.cells * hw10), a4 ? 1720 : 1030));
        }
    }
}

// The caption appears when at least one of the two values is set. Half-width and full-width blanks
// count as unset, and a value missing beside a set one does not suppress the note.
TEST_F(PrintBlocksTest, SplitNoteOnlyWhenAValueIsSet)
{
    struct Case { std::string count, part; bool note; };
    const Case cases[] = {{"", "", false}, {" ", "　", false}, {"3", "", true}, {"", "2", true}, {"10", "2", true}};
    for (const Case& c : cases) {
        M.EDIT140->setText(c.count);
        M.EDIT141->setText(c.part);
        for (Paper paper : {Paper::A4, Paper::A5}) {
            const bool a4 = paper == Paper::A4;
            SCOPED_TRACE(testing::Message() << (a4 ? "A4 [" : "A5 [") << c.count << "][" << c.part << "]");
            const auto pages = print(paper);
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_EQ(at(pages[0], "分割指示に係る処方箋", a4 ? 5100 : 3550, a4 ? 370 : 55) != nullptr, c.note);
            const double valueY = a4 ? 305 : 1;
            // Without the note, the area where the two values would stand has to be empty too.
            if (!c.note)
                EXPECT_EQ(pages[0].textIn(a4 ? 6600 : 4700, kMargin, 7500 + kMargin, valueY + 20 + kMargin), "");
            // One digit and two are expected at the same left edge, so "10" starts at 6640 just as
            // "3" does: this field is not right-aligned.
            if (c.note && !c.count.empty())
                EXPECT_TRUE(at(pages[0], c.count, a4 ? 6640 : 4785, valueY));
            if (c.note && !c.part.empty())
                EXPECT_TRUE(at(pages[0], c.part, a4 ? 7190 : 5225, valueY));
        }
    }
}

// The mark and the strike-through follow the check box, while the count is printed regardless of
// it.
TEST_F(PrintBlocksTest, RefillNotAllowedStrikesTheCaptionAndStillPrintsTheCount)
{
    M.CHECK24->setChecked(false);
    M.EDIT187->setText("1234");
    for (Paper paper : {Paper::A4, Paper::A5}) {
        const bool a4 = paper == Paper::A4;
        SCOPED_TRACE(a4 ? "A4" : "A5");
        const auto pages = print(paper);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_TRUE(pages[0].find("レ").empty());
        // The count has three bytes and keeps the last ones, so "1234" becomes "234" and starts at
        // the field's left edge. A shorter count is padded on the left instead, which puts the
        // complete form's single 2 two half widths in.
        EXPECT_TRUE(at(pages[0], "234", a4 ? 3510 : 2380, a4 ? 8105 : 5742));
        EXPECT_TRUE(inked(1, a4 ? 2010 : 1320, a4 ? 8200 : 5817));
    }
}

} // namespace
} // namespace palvex
