// FORM5's list as drawn: a row whose name holds bytes without a character of their own keeps
// every later column where the other rows have it.
#include <QListWidget>
#include <gtest/gtest.h>

#include "runtime/text/text.h"
#include "tests/browser/browser_fixture.h"

namespace palvex::test {
namespace {

using ListLook = BrowserTest;

TEST_F(ListLook, ARowWithUnassignedBytesKeepsItsColumnsInPlace)
{
    copyListFixtures("browser_bytes");
    openForm5();
    ASSERT_EQ(listedNames(), (std::vector<std::string>{"2024_06_05_不明.palv", "2024_06_04_鈴木.palv",
                                                        "2024_06_03_山田.palv"}));
    // The name as stored, byte for byte: あ, FF, 80, FD, 山田, an unassigned pair, A0, a lead
    // byte without its trail.
    const std::string raw = "\x82\xA0\xFF\x80\xFD\x8E\x52\x93\x63\x85\x40\xA0\x88";
    EXPECT_EQ(rt::toSjis(rows()[0]).substr(5, 16), raw + "   ");
    // The other two columns of both rows are the same but for their number and name.
    EXPECT_EQ(rt::toSjis(rows()[0]).substr(21, 136), rt::toSjis(rows()[2]).substr(21, 136));

    auto* view = qobject_cast<QListWidget*>(ctl("LIST3").widget());
    const QImage shot = view->viewport()->grab().toImage();
    const QRect odd = view->visualItemRect(view->item(0)), plain = view->visualItemRect(view->item(2));
    ASSERT_EQ(odd.size(), plain.size());
    auto inkAt = [&](const QRect& row, int x) {
        for (int y = row.top(); y <= row.bottom(); ++y)
            if (qGray(shot.pixel(x, y)) < 128)
                return true;
        return false;
    };
    // Where the plain row's file time starts: the first ink after the gap behind "山田".
    const int halfWidth = QFontMetrics(view->font()).horizontalAdvance(QChar('0'));
    int x = 0, gap = 0;
    while (x < shot.width() && !inkAt(plain, x))
        ++x;   // the row number
    for (; x < shot.width(); ++x) {
        if (inkAt(plain, x) && gap > 3 * halfWidth && x > 10 * halfWidth)
            break;
        gap = inkAt(plain, x) ? 0 : gap + 1;
    }
    const int fileTime = x;
    ASSERT_LT(fileTime, 30 * halfWidth);
    // From there on both rows draw the same pixels: file time, age, birth and issue dates,
    // doctor, remarks and status mark in the same places.
    int differing = 0, first = -1;
    for (int x = fileTime - 2; x < shot.width(); ++x)
        for (int dy = 0; dy < odd.height(); ++dy)
            if (shot.pixel(x, odd.top() + dy) != shot.pixel(x, plain.top() + dy)) {
                ++differing;
                if (first < 0)
                    first = x;
            }
    EXPECT_EQ(differing, 0) << "the columns of the odd row part from the plain row's at x " << first
                            << " (file time at " << fileTime << ")";
    // Its name is drawn, and inside its own column.
    int nameInk = 0;
    for (int x = 5 * halfWidth; x < fileTime - 2; ++x)
        nameInk += inkAt(odd, x);
    EXPECT_GT(nameInk, 6 * halfWidth);
}

} // namespace
} // namespace palvex::test
