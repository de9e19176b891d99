#include "runtime/paint/form_picture.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace rt {

namespace {
QColor qcolour(Rgb c) { return QColor(c.r, c.g, c.b); }
}

QString installedFace(const std::string& face)
{
    static const std::pair<const char*, const char*> faces[] = {
        {"ＭＳ 明朝", "IPAMincho"},
        {"ＭＳ ゴシック", "IPAGothic"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},
    };
    for (const auto& [from, to] : faces)
        if (face == from)
            return QString::fromLatin1(to);
    return QString::fromStdString(face);
}

static QFont baseFont(const std::string& face, bool bold, bool italic)
{
    QFont f(installedFace(face));
    f.setBold(bold);
    f.setItalic(italic);
    // Whole-pixel advances keep half-width glyphs exactly half of the full-width ones.
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::PreferMatch);
    return f;
}

QFont pixelFont(const std::string& face, int pixels, bool bold, bool italic)
{
    QFont f = baseFont(face, bold, italic);
    f.setPixelSize(std::max(1, pixels));
    return f;
}

QFont pointFont(const std::string& face, int points, bool bold, bool italic)
{
    // Points at the system's 96 dots per inch, rounded as its MulDiv does, whatever the
    // X server's own resolution: control tables were laid out for that.
    const int pixels = (std::max(1, points) * 96 + 36) / 72;
    return pixelFont(face, pixels, bold, italic);
}

FormPicture::FormPicture(int width, int height, Rgb back)
{
    resize(width, height, back);
}

void FormPicture::resize(int width, int height, Rgb back, bool keep)
{
    QImage old = keep ? image_ : QImage();
    image_ = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image_.fill(qcolour(back));
    if (!old.isNull()) {
        QPainter p(&image_);
        p.drawImage(0, 0, old);
    }
    touched();
}

void FormPicture::touched()
{
    if (changed_)
        changed_();
}

// Both corners included, in any order; cut off at the surface's edge.
void FormPicture::fillRect(int x1, int y1, int x2, int y2, Rgb c)
{
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, image_.width() - 1);
    y2 = std::min(y2, image_.height() - 1);
    if (x1 > x2 || y1 > y2)
        return;   // wholly beside the surface
    const QRgb v = qRgb(c.r, c.g, c.b);
    for (int y = y1; y <= y2; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        std::fill(row + x1, row + x2 + 1, v);
    }
}

void FormPicture::clear(Rgb colour)
{
    image_.fill(qcolour(colour));
    textEndX_ = textY_ = 0;
    touched();
}

void FormPicture::line(int x1, int y1, int x2, int y2, Rgb colour)
{
    if (x1 == x2 || y1 == y2) {
        fillRect(x1, y1, x2, y2, colour);
    } else {
        // Bresenham, both end points lit.
        const QRgb v = qRgb(colour.r, colour.g, colour.b);
        int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
        int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
        int err = dx + dy;
        for (int x = x1, y = y1;;) {
            if (image_.valid(x, y))
                image_.setPixel(x, y, v);
            if (x == x2 && y == y2)
                break;
            int e2 = 2 * err;
            if (e2 >= dy) { err += dy; x += sx; }
            if (e2 <= dx) { err += dx; y += sy; }
        }
    }
    touched();
}

void FormPicture::box(int x1, int y1, int x2, int y2, Rgb colour)
{
    fillRect(x1, y1, x2, y1, colour);
    fillRect(x1, y2, x2, y2, colour);
    fillRect(x1, y1, x1, y2, colour);
    fillRect(x2, y1, x2, y2, colour);
    touched();
}

void FormPicture::fillBox(int x1, int y1, int x2, int y2)
{
    fillRect(x1, y1, x2, y2, foreColour_);
    touched();
}

QFont FormPicture::font() const
{
    // Whole glyph pixels only: a caption painted again over itself then leaves the same
    // pixels, where smoothed edges would blend with the last copy and darken at every reset.
    QFont f = pixelFont(face_, size_, bold_, italic_);
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::NoAntialias));
    return f;
}

void FormPicture::text(const std::string& utf8, int x, int y)
{
    const QFont f = font();
    const QString s = QString::fromStdString(utf8);
    QFontMetrics fm(f);
    {
        QPainter p(&image_);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(f);
        p.setPen(qcolour(textColour_));
        // Only the glyphs: no background fill. The cell's top is at y.
        p.drawText(x, y + fm.ascent(), s);
    }
    textEndX_ = x + fm.horizontalAdvance(s);
    textY_ = y;
    touched();
}

void FormPicture::textContinued(const std::string& utf8)
{
    text(utf8, textEndX_, textY_);
}

void FormPicture::circle(int cx, int cy, int radius, Rgb colour)
{
    {
        QPainter p(&image_);
        p.setPen(QPen(qcolour(colour), 0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPoint(cx, cy), radius, radius);
    }
    touched();
}

} // namespace rt
