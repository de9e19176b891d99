#pragma once
// The retained form picture: a bitmap of the client area that the form shows under its
// controls. Text and boxes follow the system's conventions (see picture.h).
#include <functional>
#include <string>

#include <QFont>
#include <QImage>
#include <QString>

#include "runtime/paint/picture.h"

namespace rt {

// The installed face for one of the system's faces ("ＭＳ 明朝" -> IPAMincho, ...); other
// names pass through for the font system to substitute.
QString installedFace(const std::string& face);
// A font of the system's face whose character height (em) is `pixels` pixels.
QFont pixelFont(const std::string& face, int pixels, bool bold = false, bool italic = false);
// The same for a size in points (control tables), at 96 dots per inch.
QFont pointFont(const std::string& face, int points, bool bold = false, bool italic = false);

class FormPicture : public Picture {
public:
    FormPicture(int width, int height, Rgb back);

    const QImage& image() const { return image_; }
    // A new surface filled with `back`; `keep` copies what still fits of the old one.
    void resize(int width, int height, Rgb back, bool keep = false);
    // Called after every operation, so the window repaints.
    void setChangedHook(std::function<void()> hook) { changed_ = std::move(hook); }

    void clear(Rgb colour) override;
    void line(int x1, int y1, int x2, int y2, Rgb colour) override;
    void box(int x1, int y1, int x2, int y2, Rgb colour) override;
    void fillBox(int x1, int y1, int x2, int y2) override;
    void text(const std::string& utf8, int x, int y) override;
    void textContinued(const std::string& utf8) override;
    void circle(int cx, int cy, int radius, Rgb colour) override;

    void setFontFace(const std::string& face) override { face_ = face; }
    void setFontSize(int pixels) override { size_ = pixels; }
    void setBold(bool on) override { bold_ = on; }
    void setItalic(bool on) override { italic_ = on; }
    void setTextColour(Rgb colour) override { textColour_ = colour; }
    void setForeColour(Rgb colour) override { foreColour_ = colour; }

    // The drawing state, as it stands.
    const std::string& fontFace() const { return face_; }
    int fontSize() const { return size_; }
    bool bold() const { return bold_; }
    bool italic() const { return italic_; }
    Rgb textColour() const { return textColour_; }
    Rgb foreColour() const { return foreColour_; }
    QFont font() const;

private:
    void fillRect(int x1, int y1, int x2, int y2, Rgb c);
    void touched();

    QImage image_;
    std::string face_ = "ＭＳ 明朝";
    int size_ = 16;
    bool bold_ = false, italic_ = false;
    Rgb textColour_ = colour::grey;
    Rgb foreColour_ = colour::black;
    int textEndX_ = 0, textY_ = 0;   // where "text continued" goes on
    std::function<void()> changed_;
};

} // namespace rt
