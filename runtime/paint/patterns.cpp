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

void engravedLabel(Picture& p, const std::string& utf8, int x, int y)
{
    p.setTextColour(colour::white);
    p.text(utf8, x + 1, y + 1);
    p.setTextColour(colour::grey);
    p.text(utf8, x, y);
}

void backgroundPatch(Picture& p, int x1, int y1, int x2, int y2)
{
    p.setForeColour(colour::background);
    p.fillBox(x1, y1, x2, y2);
}

} // namespace rt
