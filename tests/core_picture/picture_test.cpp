// What the start-up paints, read back from the rendered picture at its pixel positions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "app/core/mainform_paint.h"
#include "runtime/paint/form_picture.h"

using namespace palvex;

namespace {

void ensureApp()
{
    static int argc = 1;
    static char name[] = "test_core_picture";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

struct Rect { int x1, y1, x2, y2; };

// Pixel classes robust to glyph smoothing: a neutral grey stroke, a blue stroke, a white edge.
bool isGrey(QRgb c) { return qRed(c) < 200 && qRed(c) > 60 && std::abs(qRed(c) - qBlue(c)) < 30; }
bool isBlue(QRgb c) { return qBlue(c) > 150 && qRed(c) < 120 && qGreen(c) < 120; }
bool isWhite(QRgb c) { return qRed(c) >= 250 && qGreen(c) >= 250 && qBlue(c) >= 252; }

template <class Pred>
int count(const QImage& img, Rect r, Pred pred)
{
    int n = 0;
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x)
            n += pred(img.pixel(x, y)) ? 1 : 0;
    return n;
}

// Leftmost column in the rectangle holding a pixel of the class, -1 if none.
template <class Pred>
int leftmost(const QImage& img, Rect r, Pred pred)
{
    for (int x = r.x1; x <= r.x2; ++x)
        for (int y = r.y1; y <= r.y2; ++y)
            if (pred(img.pixel(x, y)))
                return x;
    return -1;
}

class ValiditySentence : public ::testing::Test {
protected:
    void SetUp() override { ensureApp(); }
    rt::FormPicture picture{1018, 982, rt::colour::background};
};

// The days stand in blue at (464,297), the rest of the line follows them in grey.
TEST_F(ValiditySentence, DaysInBlueThenGreyRest)
{
    paintValiditySentence(picture, "30");
    const QImage& img = picture.image();
    const Rect days{464, 297, 475, 309};            // two half-width digits at 12 px
    EXPECT_GT(count(img, days, isBlue), 10);
    EXPECT_EQ(count(img, {476, 284, 800, 312}, isBlue), 0);
    EXPECT_EQ(count(img, {400, 270, 463, 320}, isBlue), 0);
    const int rest = leftmost(img, {464, 297, 700, 309}, isGrey);
    EXPECT_GE(rest, 476);
    EXPECT_LE(rest, 479);
    // First line grey from x 464, with its white copy one pixel down and right.
    EXPECT_GT(count(img, {464, 284, 720, 296}, isGrey), 100);
    EXPECT_GT(count(img, {465, 285, 721, 297}, isWhite), 30);
    // The white copy of the second line starts with the days, one pixel off the blue ones.
    EXPECT_GT(count(img, {465, 298, 477, 310}, isWhite), 3);
}

TEST_F(ValiditySentence, NoDaysStartsTheLineAtItsLeftEdge)
{
    paintValiditySentence(picture, "");
    const QImage& img = picture.image();
    EXPECT_EQ(count(img, {440, 270, 900, 320}, isBlue), 0);
    const int rest = leftmost(img, {440, 297, 700, 309}, isGrey);
    EXPECT_GE(rest, 464);
    EXPECT_LE(rest, 466);
}

} // namespace
