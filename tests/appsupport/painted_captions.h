#pragma once
// Areas of the main window's picture that the reset paints again every time it runs, and a
// comparison that names how many pixels changed, for tests that repaint them.
#include <QImage>
#include <QRect>

namespace palvex::test {

struct PaintedCaption {
    const char* what;
    QRect area;   // client pixels, frame included
};

inline constexpr PaintedCaption kRepaintedCaptions[] = {
    {"印刷サイズ", QRect(QPoint(886, 742), QPoint(1010, 778))},
    {"患者", QRect(QPoint(18, 109), QPoint(50, 276))},
    {"処方", QRect(QPoint(18, 313), QPoint(50, 681))},
    {"処方箋の使用期間", QRect(QPoint(323, 281), QPoint(456, 308))},
    {"entry-key note", QRect(QPoint(18, 954), QPoint(1010, 972))},
    {"分割指示", QRect(QPoint(385, 15), QPoint(625, 36))},
    {"公費負担者番号 (second)", QRect(QPoint(680, 882), QPoint(800, 940))},
    {"調剤実施回数", QRect(QPoint(18, 803), QPoint(870, 873))},
};

// Pixels of `area` that differ between the two pictures.
inline int differingPixels(const QImage& a, const QImage& b, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The darkness of an area: the sum of 255 - grey over its pixels, in hundreds.
inline int ink(const QImage& img, const QRect& area)
{
    long sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += 255 - qGray(img.pixel(x, y));
    return int(sum / 100);
}

} // namespace palvex::test
