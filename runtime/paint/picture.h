#pragma once
// Drawing operations on a retained form picture. Units are client-area pixels, y downwards.
// Boxes and lines include both end points; text is placed by the top-left of its first
// character cell and paints only its glyphs.
#include <string>
#include <vector>

#include "runtime/forms/control_def.h"

namespace rt {

class Picture {
public:
    virtual ~Picture() = default;

    virtual void clear(Rgb colour) = 0;
    virtual void line(int x1, int y1, int x2, int y2, Rgb colour) = 0;
    virtual void box(int x1, int y1, int x2, int y2, Rgb colour) = 0;       // outline
    virtual void fillBox(int x1, int y1, int x2, int y2) = 0;               // in the fore colour
    virtual void text(const std::string& utf8, int x, int y) = 0;
    virtual void textContinued(const std::string& utf8) = 0;                // after the last text
    virtual void circle(int cx, int cy, int radius, Rgb colour) = 0;

    virtual void setFontFace(const std::string& face) = 0;                  // "ＭＳ 明朝", ...
    virtual void setFontSize(int pixels) = 0;                               // character height
    virtual void setBold(bool on) = 0;
    virtual void setItalic(bool on) = 0;
    virtual void setTextColour(Rgb colour) = 0;
    virtual void setForeColour(Rgb colour) = 0;
};

// The named patterns built from the operations above.
void sunkenFrame(Picture& p, int x1, int y1, int x2, int y2);
void sunkenEdge(Picture& p, int x1, int y1, int x2, int y2);
void backgroundPatch(Picture& p, int x1, int y1, int x2, int y2);

namespace colour {
inline constexpr Rgb black{0, 0, 0};
inline constexpr Rgb grey{128, 128, 128};
inline constexpr Rgb navy{0, 0, 128};
inline constexpr Rgb silver{192, 192, 192};
inline constexpr Rgb white{255, 255, 255};
inline constexpr Rgb blue{0, 0, 255};
inline constexpr Rgb background{241, 245, 250};
inline constexpr Rgb pale{241, 246, 250};
} // namespace colour

// A text at a place of the picture, in client-area pixels.
struct PlacedText {
    std::string text;
    int x = 0;
    int y = 0;
};
// A raised or engraved caption group in the current font: every white copy one pixel right
// and down first, then every text in `face`.
void engravedText(Picture& p, const std::vector<PlacedText>& group, Rgb face = colour::grey);

} // namespace rt
