// The named patterns of the form picture, always in this order of operations.
#include "runtime/paint/picture.h"

namespace rt {

void sunkenFrame(Picture& p, int x1, int y1, int x2, int y2)
{
    p.box(x1, y1, x2, y2, colour::silver);
    p.box(x1 + 1, y1 + 1, x2 - 1, y2 - 1, colour::grey);
    p.line(x2 - 1, y1 + 1, x2 - 1, y2 - 1, colour::white);
    p.line(x1 + 1, y2 - 1, x2 - 1, y2 - 1, colour::white);
}

void sunkenEdge(Picture& p, int x1, int y1, int x2, int y2)
{
    p.box(x1, y1, x2, y2, colour::grey);
    p.line(x2, y1, x2, y2, colour::white);
    p.line(x1, y2, x2, y2, colour::white);
}

void engravedText(Picture& p, const std::vector<PlacedText>& group, Rgb face)
{
    p.setTextColour(colour::white);
    for (const PlacedText& t : group)
        p.text(t.text, t.x + 1, t.y + 1);
    p.setTextColour(face);
    for (const PlacedText& t : group)
        p.text(t.text, t.x, t.y);
}

void backgroundPatch(Picture& p, int x1, int y1, int x2, int y2)
{
    p.setForeColour(colour::background);
    p.fillBox(x1, y1, x2, y2);
}

} // namespace rt
