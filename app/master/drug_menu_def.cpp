#include "app/master/drug_parts.h"
#include "app/master/drug_sets.h"

#include "runtime/paint/picture.h"

namespace palvex {

// Sets 11 to 30 were added after the first ten, hence the jumps in the numbering.
const DrugSetButtons kDrugSetButtons[30] = {
    {1, "BUTTON32", "BUTTON42"},    {2, "BUTTON33", "BUTTON43"},    {3, "BUTTON34", "BUTTON44"},
    {4, "BUTTON35", "BUTTON45"},    {5, "BUTTON36", "BUTTON46"},    {6, "BUTTON37", "BUTTON47"},
    {7, "BUTTON38", "BUTTON48"},    {8, "BUTTON39", "BUTTON49"},    {9, "BUTTON40", "BUTTON50"},
    {10, "BUTTON41", "BUTTON51"},   {11, "BUTTON73", "BUTTON74"},   {12, "BUTTON75", "BUTTON76"},
    {13, "BUTTON77", "BUTTON78"},   {14, "BUTTON79", "BUTTON80"},   {15, "BUTTON81", "BUTTON82"},
    {16, "BUTTON83", "BUTTON84"},   {17, "BUTTON85", "BUTTON86"},   {18, "BUTTON87", "BUTTON88"},
    {19, "BUTTON89", "BUTTON90"},   {20, "BUTTON91", "BUTTON92"},   {21, "BUTTON94", "BUTTON104"},
    {22, "BUTTON95", "BUTTON105"},  {23, "BUTTON96", "BUTTON106"},  {24, "BUTTON97", "BUTTON107"},
    {25, "BUTTON98", "BUTTON108"},  {26, "BUTTON99", "BUTTON109"},  {27, "BUTTON100", "BUTTON110"},
    {28, "BUTTON101", "BUTTON111"}, {29, "BUTTON102", "BUTTON112"}, {30, "BUTTON103", "BUTTON113"},
};

namespace {

rt::ControlDef button(const std::string& name, int x, int y, int w, int h)
{
    rt::ControlDef b;
    b.name = name;
    b.kind = rt::Kind::Button;
    b.x = x, b.y = y, b.w = w, b.h = h;
    b.font = {kDrugMincho, 18};
    b.events = {"ON"};
    return b;
}

} // namespace

rt::FormDef form6Def()
{
    rt::FormDef f;
    f.name = "FORM6";
    f.caption = "薬剤セット";
    f.outerW = 872;
    f.outerH = 770;
    f.minimiseButton = false;
    f.back = rt::colour::background;
    f.font = {kDrugMincho, 18};
    f.events = {"START", "MOUSEUP", "QUERYCLOSE"};

    rt::ControlDef check;
    check.name = "CHECK16";
    check.kind = rt::Kind::Check;
    check.x = 612, check.y = 12, check.w = 12, check.h = 12;
    check.events = {"ON"};
    f.controls.push_back(check);

    // Fifteen rows of two: odd sets on the left, even sets on the right.
    for (const DrugSetButtons& b : kDrugSetButtons) {
        const int row = (b.set - 1) / 2, left = b.set % 2 == 1 ? 18 : 438;
        const int y = 52 + row * 42;
        f.controls.push_back(button(b.use, left, y, 306, 38));
        f.controls.push_back(button(b.edit, left + 310, y, 96, 38));
    }

    rt::ControlDef help;
    help.name = "EDIT94";
    help.kind = rt::Kind::Edit;
    help.x = 18, help.y = 690, help.w = 640, help.h = 42;
    help.enabled = false;
    help.style = rt::S_MULTILINE;
    f.controls.push_back(help);
    f.controls.push_back(button("BUTTON31", 690, 688, 156, 46));
    return f;
}

} // namespace palvex
