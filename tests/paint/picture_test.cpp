// The form picture's conventions, read back from the rendered image.
#include <QFontInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>

#include "runtime/paint/form_picture.h"
#include "tests/support/harness.h"

using namespace rt;

namespace {

constexpr Rgb kBack = colour::background;

bool is(const QImage& img, int x, int y, Rgb c)
{
    return img.pixel(x, y) == qRgb(c.r, c.g, c.b);
}

// Pixels that differ from the background, as (x, y) in a set-like sorted vector.
std::vector<QPoint> changed(const QImage& img)
{
    std::vector<QPoint> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!is(img, x, y, kBack))
                out.emplace_back(x, y);
    return out;
}

QRect bounds(const std::vector<QPoint>& pts)
{
    QRect r;
    for (const QPoint& p : pts)
        r |= QRect(p, QSize(1, 1));
    return r;
}

class PictureTest : public ::testing::Test {
protected:
    rt::test::Harness h;   // for the QApplication the fonts need
    FormPicture pic{400, 300, kBack};
};

} // namespace

TEST_F(PictureTest, OutlineBoxAndLineIncludeBothEnds)
{
    pic.box(153, 64, 18, 36, colour::black);   // corners in any order
    const auto lit = changed(pic.image());
    EXPECT_EQ(bounds(lit), QRect(QPoint(18, 36), QPoint(153, 64)));   // 136 x 29
    EXPECT_EQ(lit.size(), size_t(2 * 136 + 2 * 29 - 4));
    EXPECT_TRUE(is(pic.image(), 100, 50, kBack));   // inside untouched

    FormPicture line(400, 300, kBack);
    line.line(152, 37, 152, 63, colour::grey);
    EXPECT_EQ(changed(line.image()).size(), 27u);
    line.line(10, 10, 20, 15, colour::grey);
    EXPECT_TRUE(is(line.image(), 10, 10, colour::grey));
    EXPECT_TRUE(is(line.image(), 20, 15, colour::grey));
}

TEST_F(PictureTest, FilledBoxUsesTheForeColourAndThePatchWipesEverything)
{
    pic.setForeColour(colour::navy);
    pic.fillBox(30, 40, 10, 20);
    const auto lit = changed(pic.image());
    EXPECT_EQ(lit.size(), size_t(21 * 21));
    EXPECT_TRUE(is(pic.image(), 10, 20, colour::navy));
    EXPECT_TRUE(is(pic.image(), 30, 40, colour::navy));

    pic.box(5, 5, 50, 50, colour::black);
    pic.text("処方", 12, 22);
    backgroundPatch(pic, 5, 5, 50, 50);
    EXPECT_TRUE(changed(pic.image()).empty());
    EXPECT_EQ(pic.foreColour(), kBack);
}

// Whatever lies outside the surface is cut off at its edge, also a shape wholly beside it.
TEST_F(PictureTest, PaintOutsideTheSurfaceIsCutOffAtItsEdge)
{
    struct Case {
        const char* what;
        std::function<void(FormPicture&)> paint;
        QRect lit;   // empty: nothing
    } cases[] = {
        {"box across the right edge", [](FormPicture& p) { p.box(390, 10, 420, 20, colour::black); },
         QRect(QPoint(390, 10), QPoint(399, 20))},
        {"fill across the top-left corner", [](FormPicture& p) { p.fillBox(-10, -10, 4, 5); },
         QRect(QPoint(0, 0), QPoint(4, 5))},
        {"fill right of the surface", [](FormPicture& p) { p.fillBox(500, 10, 600, 20); }, QRect()},
        {"fill left of the surface", [](FormPicture& p) { p.fillBox(-60, 10, -20, 20); }, QRect()},
        {"box below the surface", [](FormPicture& p) { p.box(10, 400, 20, 420, colour::black); }, QRect()},
        {"line right of the surface", [](FormPicture& p) { p.line(450, 5, 450, 50, colour::black); }, QRect()},
    };
    for (const Case& c : cases) {
        FormPicture p(400, 300, kBack);
        p.setForeColour(colour::navy);
        c.paint(p);
        EXPECT_EQ(bounds(changed(p.image())), c.lit) << c.what;
    }
}

TEST_F(PictureTest, SunkenFrameLeavesGreyOnlyTopAndLeft)
{
    sunkenFrame(pic, 18, 36, 153, 64);
    const QImage& img = pic.image();
    EXPECT_TRUE(is(img, 18, 36, colour::silver));
    EXPECT_TRUE(is(img, 153, 64, colour::silver));
    EXPECT_TRUE(is(img, 19, 37, colour::grey));     // inner top-left corner
    EXPECT_TRUE(is(img, 80, 37, colour::grey));     // inner top
    EXPECT_TRUE(is(img, 19, 50, colour::grey));     // inner left
    EXPECT_TRUE(is(img, 152, 37, colour::white));   // inner top-right corner, overwritten
    EXPECT_TRUE(is(img, 152, 50, colour::white));
    EXPECT_TRUE(is(img, 19, 63, colour::white));    // inner bottom-left corner
    EXPECT_TRUE(is(img, 152, 63, colour::white));
    EXPECT_TRUE(is(img, 80, 50, kBack));

    FormPicture edge(400, 300, kBack);
    sunkenEdge(edge, 10, 10, 40, 30);
    EXPECT_TRUE(is(edge.image(), 10, 10, colour::grey));
    EXPECT_TRUE(is(edge.image(), 40, 10, colour::white));
    EXPECT_TRUE(is(edge.image(), 10, 30, colour::white));
}

TEST_F(PictureTest, DrawingStateStartsAsTheSystemsPicture)
{
    EXPECT_EQ(pic.fontFace(), "ＭＳ 明朝");
    EXPECT_EQ(pic.fontSize(), 16);
    EXPECT_FALSE(pic.bold());
    EXPECT_FALSE(pic.italic());
    EXPECT_EQ(pic.textColour(), colour::grey);
    EXPECT_EQ(installedFace("ＭＳ 明朝"), "IPAMincho");
    EXPECT_EQ(installedFace("ＭＳ ゴシック"), "IPAGothic");
    EXPECT_EQ(installedFace("ＭＳ Ｐゴシック"), "IPAPGothic");
    EXPECT_EQ(installedFace("ＭＳ Ｐ明朝"), "IPAPMincho");
    EXPECT_EQ(QFontInfo(pic.font()).family(), "IPAMincho");   // installed, not a substitute
    // Control tables give points, taken at 96 dots per inch whatever the screen says.
    for (auto [points, pixels] : {std::pair{14, 19}, {12, 16}, {10, 13}, {17, 23}})
        EXPECT_EQ(pointFont("ＭＳ 明朝", points).pixelSize(), pixels) << points;
}

TEST_F(PictureTest, TextSitsAtTheTopLeftOfItsCellAndPaintsOnlyGlyphs)
{
    pic.setTextColour(colour::black);
    pic.setFontSize(16);
    pic.text("■", 100, 40);   // a full block: its ink nearly fills the cell
    const QRect ink = bounds(changed(pic.image()));
    EXPECT_GE(ink.left(), 100);
    EXPECT_LE(ink.left(), 102);
    EXPECT_GE(ink.top(), 40);
    EXPECT_LE(ink.top(), 43);
    EXPECT_LE(ink.bottom(), 40 + 16);

    // Over a frame: the frame shows between the glyphs.
    FormPicture over(400, 300, kBack);
    over.box(10, 10, 200, 40, colour::silver);
    over.setTextColour(colour::black);
    over.text("処 方", 5, 2);
    EXPECT_TRUE(is(over.image(), 200, 25, colour::silver));
    int silverLeft = 0;
    for (int x = 10; x <= 60; ++x)
        silverLeft += is(over.image(), x, 10, colour::silver);
    EXPECT_GT(silverLeft, 0);
}

TEST_F(PictureTest, TwoLinesOfSize14FourteenApartDoNotOverlap)
{
    pic.setTextColour(colour::black);
    pic.setFontSize(14);
    pic.text("■", 10, 10);
    const QRect first = bounds(changed(pic.image()));
    FormPicture second(400, 300, kBack);
    second.setTextColour(colour::black);
    second.setFontSize(14);
    second.text("■", 10, 24);
    EXPECT_LT(first.bottom(), bounds(changed(second.image())).top());
}

TEST_F(PictureTest, TextContinuedGoesOnWhereTheLastTextEnded)
{
    pic.setTextColour(colour::black);
    pic.text("有効期間", 20, 30);
    pic.setTextColour(colour::black);
    pic.textContinued("は4日");
    FormPicture whole(400, 300, kBack);
    whole.setTextColour(colour::black);
    whole.text("有効期間は4日", 20, 30);
    EXPECT_EQ(pic.image(), whole.image());

    // Half-width glyphs are half as wide: two of them end where one full-width one does.
    FormPicture half(400, 300, kBack), full(400, 300, kBack);
    half.text("12", 0, 0);
    half.textContinued("X");
    full.text("１", 0, 0);
    full.textContinued("X");
    // The 16-pixel cell holds "12" or "１"; the X after it must land on the same pixels.
    const QRect after(16, 0, 100, 40);
    EXPECT_EQ(half.image().copy(after), full.image().copy(after)) << "half-width pair not as wide as one full-width";
    EXPECT_FALSE(changed(half.image().copy(after)).empty());
}

TEST_F(PictureTest, EngravedLabelsWhiteCopyLiesOneRightAndBelowUnderTheGrey)
{
    engravedText(pic, {{"保険者番号", 214, 203}});
    FormPicture grey(400, 300, kBack), white(400, 300, kBack);
    grey.text("保険者番号", 214, 203);
    white.setTextColour(colour::white);
    white.text("保険者番号", 215, 204);
    const QImage& img = pic.image();
    int greyKept = 0, whiteShown = 0, greyPixels = 0;
    for (int y = 190; y < 240; ++y)
        for (int x = 200; x < 320; ++x) {
            if (is(grey.image(), x, y, colour::grey)) {
                ++greyPixels;
                greyKept += is(img, x, y, colour::grey);   // the grey copy is on top
            } else if (is(white.image(), x, y, colour::white)) {
                whiteShown += is(img, x, y, colour::white);
            }
        }
    EXPECT_GT(greyPixels, 20);
    EXPECT_EQ(greyKept, greyPixels);
    EXPECT_GT(whiteShown, 10);
    EXPECT_EQ(pic.textColour(), colour::grey);
}

TEST_F(PictureTest, CirclesAroundTheirCentre)
{
    pic.circle(100, 100, 10, colour::black);
    const QRect r = bounds(changed(pic.image()));
    EXPECT_NEAR(r.left(), 90, 1);
    EXPECT_NEAR(r.right(), 110, 1);
    EXPECT_NEAR(r.top(), 90, 1);
    EXPECT_NEAR(r.bottom(), 110, 1);
    EXPECT_TRUE(is(pic.image(), 100, 100, kBack));
}

TEST(FormWindow, ThePictureLiesUnderTheControls)
{
    rt::test::Harness h;
    FormDef def;
    def.name = "FORM2";
    def.outerW = 206;
    def.outerH = 128;   // client 200 x 100
    def.back = colour::white;
    ControlDef e;
    e.name = "EDIT60";
    e.kind = Kind::Edit;
    e.style = S_MULTILINE;
    e.x = 100, e.y = 20, e.w = 60, e.h = 30;
    e.back = Rgb{255, 255, 0};
    def.controls.push_back(e);
    auto form = h.build(def);
    form->setBackColour(colour::background);
    form->picture().setForeColour(colour::navy);
    form->picture().fillBox(0, 0, 199, 99);
    const QImage shot = h.window(*form);
    ASSERT_EQ(shot.size(), QSize(200, 100));
    EXPECT_EQ(shot.pixel(10, 10), qRgb(0, 0, 128));
    EXPECT_EQ(shot.pixel(130, 35), qRgb(255, 255, 0));   // inside the box: the control is seen
    EXPECT_EQ(h.picture(*form).pixel(130, 35), qRgb(0, 0, 128));
}

// Resets and handlers paint captions, labels and frames again over themselves: a second
// painting, over whatever lay beneath the first, must leave the pixels of the first.
TEST_F(PictureTest, PaintingAgainOverItselfLeavesThePixelsOfOnePainting)
{
    struct Case {
        const char* what;
        std::function<void(FormPicture&)> paint;
    } cases[] = {
        {"grey text, size 14", [](FormPicture& p) { p.setFontSize(14); p.text("処方箋の使用期間", 20, 30); }},
        {"black text, size 12, blanks",
         [](FormPicture& p) { p.setFontSize(12); p.setTextColour(colour::black); p.text("年　 　　月 　　　日", 20, 30); }},
        {"blue text, size 10", [](FormPicture& p) { p.setFontSize(10); p.setTextColour(colour::blue); p.text("ファイルオープン", 20, 30); }},
        {"bold italic text, size 28",
         [](FormPicture& p) { p.setFontSize(28); p.setBold(true); p.setItalic(true); p.text("Palvex ver.", 20, 30); }},
        {"engraved group, size 20", [](FormPicture& p) { p.setFontSize(20); engravedText(p, {{"患", 24, 20}, {"者", 60, 20}}); }},
        {"raised text over a strike-through",
         [](FormPicture& p) {
             p.setFontSize(16);
             engravedText(p, {{"リフィル可       (       回)", 20, 30}}, colour::black);
             p.line(22, 38, 120, 38, colour::white);
             p.line(21, 37, 119, 37, colour::black);
             engravedText(p, {{"リフィル可       (       回)", 20, 30}}, colour::black);
         }},
        {"sunken frame with its caption",
         [](FormPicture& p) { sunkenFrame(p, 18, 20, 160, 50); p.setFontSize(14); p.text("公費負担者番号", 30, 28); }},
        {"sunken edge", [](FormPicture& p) { sunkenEdge(p, 10, 10, 200, 60); }},
        {"circle", [](FormPicture& p) { p.circle(60, 40, 11, colour::black); }},
        {"slanted line", [](FormPicture& p) { p.line(10, 10, 190, 57, colour::grey); }},
    };
    for (const Case& c : cases) {
        FormPicture once(220, 80, kBack), twice(220, 80, kBack);
        for (FormPicture* p : {&once, &twice}) {
            p->box(5, 5, 214, 74, colour::silver);   // something beneath
            p->setForeColour(colour::navy);
            p->fillBox(90, 20, 130, 70);
        }
        c.paint(once);
        c.paint(twice);
        c.paint(twice);
        EXPECT_EQ(once.image(), twice.image()) << c.what;
        EXPECT_NE(once.image(), FormPicture(220, 80, kBack).image()) << c.what;
    }
}
