// The printer surface printed to PDF and read back: places, sizes, pages, masks and colours.
#include <cmath>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QAbstractButton>
#include <QApplication>
#include <QPrintDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "runtime/error.h"
#include "runtime/paint/form_picture.h"
#include "runtime/paint/printer.h"
#include "tests/pdfsupport/pdf.h"
#include "tests/pdfsupport/qt_like_dialog.h"
#include "tests/support/seams.h"

using rt::LineStyle;
using rt::Paper;
using rt::Printer;

namespace {

constexpr rt::Rgb kBlack{0, 0, 0};
constexpr rt::Rgb kBlue{0, 0, 255};
constexpr rt::Rgb kWhite{255, 255, 255};
constexpr int kMargin = 250;   // printable area inside the PDF page: 18 pt, which PDF keeps exact

// Fixture for the tests below. Each test gets its own temporary folder and a dialog that prints to
// out.pdf there, so no test sees another's file. Tests draw through print(), then check either the
// words read back from the PDF or the pixels of render().
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because Qt needs an application object before fonts or printers are used.
        pdf::ensureApplication();
        ASSERT_TRUE(dir.isValid());
        dialog = std::make_unique<rt::PdfPrintDialog>(path("out.pdf"), kMargin);
        // The provider is process-wide and set by raw pointer, while the fixture keeps ownership
        // of the dialog.
        rt::setPrintDialogProvider(dialog.get());
    }
    // Runs before the fixture's members are destroyed, so the provider never outlives the dialog
    // it points to.
    void TearDown() override { rt::setPrintDialogProvider(nullptr); }

    std::string path(const std::string& name) const { return QDir(dir.path()).filePath(QString::fromStdString(name)).toStdString(); }

    // Prints one document through the dialog; `draw` runs on the begun first page.
    template <class Draw>
    std::vector<pdf::Page> print(Paper paper, Draw draw)
    {
        // The printer is still alive when the PDF is read in the return statement, so
        // endDocument() itself has to complete the file; nothing may be left to the destructor.
        Printer p(paper);
        EXPECT_TRUE(p.showDialog());
        p.beginDocument("PRINTER");
        draw(p);
        p.endDocument();
        return pdf::read(dialog->path());
    }

    // The page rendered at `dpi`; a unit position maps to pixel (x + margin) * dpi / 1000.
    QImage render(int dpi)
    {
        // Works only after something has been printed to dialog->path(), and each call overwrites
        // the same PNG.
        const std::string png = path("page.png");
        EXPECT_TRUE(pdf::renderPng(dialog->path(), 1, png, dpi));
        return QImage(QString::fromStdString(png));
    }

    // Declared before the dialog so that it is destroyed after it; the folder and the files in it
    // go last.
    QTemporaryDir dir;
    std::unique_ptr<rt::PdfPrintDialog> dialog;
};

// Dark at or next to the pixel: a thin rule may fall between two pixel rows.
bool dark(const QImage& img, int x, int y)
{
    // Only y has tolerance, x must be exact. The caller keeps y at least one pixel away from the
    // image's top and bottom edges.
    for (int dy = -1; dy <= 1; ++dy)
        if (qGray(img.pixel(x, y + dy)) < 100)
            return true;
    return false;
}

TEST_F(PrinterTest, FacesAreFixedPitchWithHalfWidthAtHalfAnEm)
{
    for (const std::string face : {"ＭＳ 明朝", "ＭＳ ゴシック"}) {
        SCOPED_TRACE(face);
        QFont f(rt::installedFace(face));
        // With an em of 1000 pixels, half width must measure 500 and full width 1000. Hinting is
        // off because it may round advances, and the comparison allows no tolerance.
        f.setPixelSize(1000);
        f.setHintingPreference(QFont::PreferNoHinting);
        // Qt silently substitutes another family when one is missing; QFontInfo tells which font
        // was really matched.
        EXPECT_EQ(QFontInfo(f).family(), rt::installedFace(face));
        const QFontMetricsF m(f);
        for (const char* half : {"A", "1", " ", "(", "-", "/"})
            EXPECT_DOUBLE_EQ(m.horizontalAdvance(QString::fromUtf8(half)), 500.0) << half;
        for (const char* full : {"処", "〇", "レ", "　", "１"})
            EXPECT_DOUBLE_EQ(m.horizontalAdvance(QString::fromUtf8(full)), 1000.0) << full;
    }
    EXPECT_EQ(rt::installedFace("ＭＳ 明朝"), "IPAMincho");
    EXPECT_EQ(rt::installedFace("ＭＳ ゴシック"), "IPAGothic");
}

TEST_F(PrinterTest, TextStandsByTheTopLeftOfItsCellAtItsPointSize)
{
    // ems is the expected text width in full-width characters, a half-width one counting one half:
    // "ABCD処方" is 4 × 0.5 + 2 = 4.
    struct Case { const char* face; int points; int x, y; const char* text; int ems; };
    const Case cases[] = {
        {"ＭＳ 明朝", 12, 1000, 2000, "ABCD処方", 4},
        {"ＭＳ ゴシック", 20, 3120, 230, "処A箋B", 3},
        {"ＭＳ 明朝", 8, 5000, 9000, "公費負担者番号", 7},
    };
    const auto pages = print(Paper::A4, [&](Printer& p) {
        for (const Case& c : cases) {
            p.setFontFace(c.face);
            p.setFontSize(c.points);
            p.text(c.x, c.y, c.text);
        }
    });
    ASSERT_EQ(pages.size(), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto hit = pages[0].find(c.text);
        ASSERT_EQ(hit.size(), 1u);
        // Points to thousandths of an inch: 12 points give an em of 166.7, so the four ems of the
        // first case are 666.7 wide.
        const double em = c.points * 1000.0 / 72.0;
        // Drawing coordinates start at the printable area, but the PDF's words are measured from
        // the page edge, hence the added margin.
        EXPECT_NEAR(hit[0]->x, c.x + kMargin, 3);
        EXPECT_NEAR(hit[0]->y, c.y + kMargin, 2);
        EXPECT_NEAR(hit[0]->right - hit[0]->x, c.ems * em, 3);
    }
}

TEST_F(PrinterTest, PaperIsPresetAndPagesCarryTheDrawingState)
{
    for (Paper paper : {Paper::A4, Paper::A5}) {
        const auto pages = print(paper, [](Printer& p) {
            p.setFontFace("ＭＳ 明朝");
            p.setFontSize(18);
            p.text(1000, 1000, "一枚目");
            p.newPage();
            p.text(1000, 1000, "二枚目");   // face and size still in force
            // Nothing is drawn after this call, yet the blank page must still come out as the
            // third one.
            p.newPage();
        });
        EXPECT_EQ(dialog->lastPaper, paper);
        EXPECT_TRUE(dialog->lastPortrait);
        ASSERT_EQ(pages.size(), 3u);
        // The tolerance covers the rounding: A5's width of 5827 is 419.5 points, stored as 420,
        // which reads back as 5833.
        EXPECT_NEAR(pages[0].width, paper == Paper::A4 ? 8268 : 5827, 8);   // whole points
        EXPECT_NEAR(pages[0].height, paper == Paper::A4 ? 11693 : 8268, 8);
        EXPECT_EQ(pages[0].lineAt(1000 + kMargin), "一枚目");
        const auto second = pages[1].find("二枚目");
        ASSERT_EQ(second.size(), 1u);
        // Three full-width characters at 18 points are 750 wide; a size lost at the page break
        // would show here.
        EXPECT_NEAR(second[0]->right - second[0]->x, 3 * 18000.0 / 72, 3);
        EXPECT_TRUE(pages[2].words.empty());
    }
}

TEST_F(PrinterTest, CancelBeginsNothingAndAbortLeavesNoFile)
{
    dialog->cancel = true;
    {
        Printer p(Paper::A5);
        EXPECT_FALSE(p.showDialog());
        // The preset paper reaches the dialog even when the user then cancels.
        EXPECT_EQ(dialog->lastPaper, Paper::A5);
        EXPECT_FALSE(p.active());
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dialog->path())));

    dialog->cancel = false;
    // A begun document is dropped in two ways: by abort(), and by destroying the printer without
    // endDocument(). The inner block ends the printer's life before the file is looked for.
    for (bool viaDestructor : {false, true}) {
        {
            Printer p(Paper::A4);
            ASSERT_TRUE(p.showDialog());
            p.beginDocument("PRINTER");
            p.setFontFace("ＭＳ 明朝");
            p.setFontSize(12);
            p.text(100, 100, "途中");
            p.newPage();
            if (!viaDestructor)
                p.abort();
        }
        EXPECT_FALSE(QFile::exists(QString::fromStdString(dialog->path()))) << viaDestructor;
    }
}

TEST_F(PrinterTest, BeginningOnAMissingFolderOrAClosedFileFailsWithItsNumber)
{
    struct Case { std::string file; int error; };
    QDir(dir.path()).mkdir("closed");
    const std::string closed = path("closed");
    QFile::setPermissions(QString::fromStdString(closed), QFile::ReadOwner | QFile::ExeOwner);
    // True when the folder is still writable despite its permissions, as it is for the superuser.
    // The access case cannot fail then, so it is left out.
    const bool root = QFileInfo(QString::fromStdString(closed)).isWritable();
    std::vector<Case> cases = {{path("nowhere/out.pdf"), rt::ERR_PATH}};
    if (!root)
        cases.push_back({closed + "/out.pdf", rt::ERR_ACCESS});
    for (const Case& c : cases) {
        rt::PdfPrintDialog to(c.file);
        rt::setPrintDialogProvider(&to);
        Printer p(Paper::A4);
        // The dialog accepts the bad path; the error appears only when the document begins.
        ASSERT_TRUE(p.showDialog());
        try {
            p.beginDocument("PRINTER");
            ADD_FAILURE() << "began on " << c.file;
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), c.error) << c.file;
        }
        // A failed begin leaves the printer without an open document.
        EXPECT_FALSE(p.active());
    }
}

TEST_F(PrinterTest, WhiteBoxMasksWhatWasDrawnBeforeAndTextColourLeavesLinesBlack)
{
    print(Paper::A5, [](Printer& p) {
        p.setPenWidth(12);
        p.box(1000, 1000, 3000, 2000, kBlack);
        p.line(1000, 1500, 3000, 1500, kBlack);
        // The strip covers x 1900 to 2100 and y 900 to 1600, so it crosses both the box's top edge
        // at 1000 and the rule at 1500. The order of the drawing calls is what is tested here.
        p.fillBox(1900, 900, 2100, 1600, kWhite);       // cuts the top edge and the rule
        p.line(2000, 1000, 2000, 2000, kBlack);          // drawn after: stays
        p.setTextColour(kBlue);
        p.line(1000, 2500, 3000, 2500, kBlack);          // still black
        p.setFontFace("ＭＳ 明朝");
        p.setFontSize(40);
        p.text(1000, 3000, "■");
        p.setPenWidth(20);
        p.line(1000, 4000, 3000, 4000, kBlack, LineStyle::Dotted);
        p.line(1000, 4500, 3000, 4500, kBlack, LineStyle::Solid);
    });
    const int dpi = 200;   // one pixel is 5 units
    const QImage img = render(dpi);
    ASSERT_FALSE(img.isNull());
    // For example, unit 1500 is pixel (1500 + 250) * 200 / 1000 = 350.
    auto px = [&](int u) { return (u + kMargin) * dpi / 1000; };
    EXPECT_TRUE(dark(img, px(1500), px(1000)));    // top edge left of the strip
    // x 1950 is inside the strip but 10 pixels away from the later vertical line at 2000, so that
    // line cannot darken the sample.
    EXPECT_FALSE(dark(img, px(1950), px(1000)));   // cut by the strip
    EXPECT_FALSE(dark(img, px(1950), px(1500)));   // rule cut
    // y 1200 lies between the top edge and the rule, so only the vertical line can be dark here.
    EXPECT_TRUE(dark(img, px(2000), px(1200)));    // the later line crosses the strip
    EXPECT_TRUE(dark(img, px(2500), px(1500)));
    EXPECT_TRUE(dark(img, px(1000), px(1500)));    // the rule reaches its first end
    EXPECT_TRUE(dark(img, px(2995), px(1500)));    // ... and its last

    // The blue channel decides: it is near 0 for a black line and near 255 had the line taken the
    // text colour.
    const QRgb rule = img.pixel(px(2000), px(2500));
    EXPECT_LT(qRed(rule), 80);
    EXPECT_LT(qBlue(rule), 80);
    // At 40 points the em is about 111 pixels, so an offset of 20 across and 40 down falls well
    // within the square.
    const QRgb glyph = img.pixel(px(1000) + 20, px(3000) + 40);   // inside the square's glyph
    EXPECT_LT(qRed(glyph), 80);
    EXPECT_GT(qBlue(glyph), 180);

    int solidDark = 0, dottedDark = 0;
    // Stays 100 units inside both ends so that the line ends do not count. That is 630 - 270 = 360
    // columns: the solid line must darken all of them, the dotted one fewer than 240.
    for (int x = px(1100); x < px(2900); ++x) {
        solidDark += dark(img, x, px(4500));
        dottedDark += dark(img, x, px(4000));
    }
    EXPECT_EQ(solidDark, px(2900) - px(1100));
    EXPECT_GT(dottedDark, 0);
    EXPECT_LT(dottedDark, solidDark * 2 / 3);
}

TEST_F(PrinterTest, PensAreThousandthsOfAnInchBoldInksMoreAndTheDocumentIsNamed)
{
    const int widths[] = {12, 40, 100};
    print(Paper::A4, [&](Printer& p) {
        for (int i = 0; i < 3; ++i) {
            p.setPenWidth(widths[i]);
            p.line(1000, 1000 + 500 * i, 3000, 1000 + 500 * i, kBlack);
        }
        p.setFontFace("ＭＳ 明朝");
        p.setFontSize(24);
        p.text(1000, 3000, "レ処");
        p.setBold(true);
        p.text(2000, 3000, "レ処");
    });
    const int dpi = 400;   // one pixel is 2.5 units
    const QImage img = render(dpi);
    ASSERT_FALSE(img.isNull());
    auto px = [&](int u) { return (u + kMargin) * dpi / 1000; };
    for (int i = 0; i < 3; ++i) {
        int thick = 0;
        // At 400 dpi the pens are 4.8, 16 and 40 pixels thick. The 61 rows scanned hold the
        // thickest, and the next line is 200 pixels away.
        for (int y = px(1000 + 500 * i) - 30; y <= px(1000 + 500 * i) + 30; ++y)
            thick += qGray(img.pixel(px(2000), y)) < 128;
        EXPECT_NEAR(thick, widths[i] * dpi / 1000.0, 1.5) << widths[i];
    }
    // Counts dark pixels in the cell of two characters at 24 points: one em, 333 units, high and
    // two ems, 666 units, wide. Bold must have over a fifth more than regular.
    auto ink = [&](int x) {
        int n = 0;
        for (int y = px(3000); y < px(3000 + 333); ++y)
            for (int dx = px(x); dx < px(x + 666); ++dx)
                n += qGray(img.pixel(dx, y)) < 128;
        return n;
    };
    EXPECT_GT(ink(2000), ink(1000) * 6 / 5);

    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(dialog->path())});
    ASSERT_TRUE(info.waitForFinished(60000));
    // Matches pdfinfo's own column spacing; the title is the name given to beginDocument().
    EXPECT_NE(info.readAllStandardOutput().toStdString().find("Title:           PRINTER\n"), std::string::npos);
}

TEST_F(PrinterTest, ThePaperAfterTheDialogIsThePresetOneUnlessTheUserPickedOneAndIsReportedAlwaysPortrait)
{
    // Page sizes in thousandths of an inch, as pdftotext gives them.
    const std::pair<double, double> a4{8268, 11693}, a5{5827, 8268}, letter{8500, 11000};
    // picked is what the user chooses in the dialog, with Custom meaning no choice. page is the
    // size expected in the PDF, and reported is what paper() must return after the dialog.
    struct Case { const char* name; Paper preset; QPageSize::PageSizeId dialogDefault, picked; bool landscape;
                  std::pair<double, double> page; std::optional<Paper> reported; };
    const Case cases[] = {
        {"A5 on an A4 printer", Paper::A5, QPageSize::A4, QPageSize::Custom, false, a5, Paper::A5},
        {"A4 on an A5 printer", Paper::A4, QPageSize::A5, QPageSize::Custom, false, a4, Paper::A4},
        {"landscape left by the dialog", Paper::A5, QPageSize::A4, QPageSize::Custom, true, a5, Paper::A5},
        {"A4 picked in the properties", Paper::A5, QPageSize::A5, QPageSize::A4, false, a4, Paper::A4},
        {"Letter picked in the properties", Paper::A4, QPageSize::A4, QPageSize::Letter, false, letter, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the printer's block so that the dialog outlives the printer using it.
        pdf::QtLikeDialog qtLike;
        qtLike.file = QString::fromStdString(path("qt.pdf"));
        qtLike.fileDefault = QPageSize(c.dialogDefault);
        if (c.picked != QPageSize::Custom)
            qtLike.picked = QPageSize(c.picked);
        qtLike.landscape = c.landscape;
        rt::setPrintDialogProvider(&qtLike);
        {
            Printer p(c.preset);
            ASSERT_TRUE(p.showDialog());
            EXPECT_EQ(p.paper(), c.reported);
            p.beginDocument("PRINTER");
            p.setFontFace("ＭＳ 明朝");
            p.setFontSize(12);
            p.text(1000, 1000, "処方");
            p.endDocument();
        }
        const auto pages = pdf::read(qtLike.file.toStdString());
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NEAR(pages[0].width, c.page.first, 10);   // PDF keeps whole points
        // Width and height are checked separately, so a page left in landscape would fail both.
        EXPECT_NEAR(pages[0].height, c.page.second, 10);
        EXPECT_EQ(pages[0].find("処方").size(), 1u);
    }
}

TEST_F(PrinterTest, QtsDialogOffersNoPageRange)
{
    // Without a provider, showDialog() opens Qt's own print dialog.
    rt::setPrintDialogProvider(nullptr);
    // Object names inside Qt's dialog. A name that is not found is skipped, and the count at the
    // end makes sure that at least one was checked.
    const char* rangeParts[] = {"gbPrintRange", "printRange", "from", "to", "pagesRadioButton",
                                "pagesLineEdit", "pageSetCombo", "printSelection", "printCurrentPage"};
    int looked = 0;
    // Set up before showDialog(), which blocks until the dialog closes; the timer fires inside the
    // dialog's own event loop.
    QTimer::singleShot(100, [&] {
        auto* shown = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        // Unfold the job options, where Qt keeps the range.
        for (QAbstractButton* b : shown->findChildren<QAbstractButton*>())
            if (b->text().contains("Options"))
                b->click();
        // A second delay lets the unfolding take effect. shown is captured by value because the
        // outer lambda has returned by then, whereas looked and rangeParts live on in the waiting
        // test.
        QTimer::singleShot(100, [&, shown] {
            // Without this check the range widgets could be hidden merely because the options are
            // still folded, and the test would prove nothing.
            ASSERT_TRUE(shown->findChild<QWidget*>("copies")->isVisible()) << "the options did not unfold";
            for (const char* name : rangeParts)
                if (QWidget* w = shown->findChild<QWidget*>(name)) {
                    ++looked;
                    EXPECT_FALSE(w->isVisible()) << name;
                }
            // Closes the dialog as a cancel, which lets showDialog() return false below.
            shown->reject();
        });
    });
    Printer p(Paper::A4);
    EXPECT_FALSE(p.showDialog());
    EXPECT_GT(looked, 0);
}

} // namespace
