#include "app/master/drug_parts.h"
#include "app/master/drug_sets.h"

#include "runtime/paint/picture.h"

namespace palvex {

rt::FormDef form10Def()
{
    rt::FormDef f;
    f.name = "FORM10";
    f.caption = "薬剤名";
    f.outerW = 816;
    f.outerH = 760;
    f.minimiseButton = false;
    f.back = rt::colour::background;
    f.font = {kDrugMincho, 18};
    f.events = {"START"};

    auto button = [](const std::string& name, int x, int y, int w, int h) {
        rt::ControlDef b;
        b.name = name;
        b.kind = rt::Kind::Button;
        b.x = x, b.y = y, b.w = w, b.h = h;
        b.events = {"ON"};
        return b;
    };
    // The index row, left to right: the ten kana rows, the rest, and everything.
    int x = 20;
    for (int n = 120; n <= 129; ++n, x += 60)
        f.controls.push_back(button("BUTTON" + std::to_string(n), x, 50, 56, 50));
    f.controls.push_back(button("BUTTON119", x, 50, 56, 50));
    f.controls.push_back(button("BUTTON130", x + 60, 50, 96, 50));

    rt::ControlDef list;
    list.name = "LIST9";
    list.kind = rt::Kind::List;
    list.x = 20, list.y = 110, list.w = 760, list.h = 518;
    list.style = rt::S_SORTED | rt::S_VSCROLL;
    list.events = {"DBLCLICK"};
    f.controls.push_back(list);

    rt::ControlDef help;
    help.name = "EDIT161";
    help.kind = rt::Kind::Edit;
    help.x = 20, help.y = 634, help.w = 760, help.h = 26;
    help.enabled = false;
    f.controls.push_back(help);

    f.controls.push_back(button("BUTTON131", 20, 670, 260, 46));
    f.controls.push_back(button("BUTTON118", 620, 670, 160, 46));
    return f;
}

} // namespace palvex
