#include "app/master/drug_parts.h"
#include "app/master/drug_sets.h"

#include "runtime/paint/picture.h"

namespace palvex {

rt::FormDef form7Def()
{
    rt::FormDef f;
    f.name = "FORM7";
    f.caption = "薬剤セットの設定";
    f.outerW = 946;
    f.outerH = 918;
    f.minimiseButton = false;
    f.back = rt::colour::background;
    f.font = {kDrugMincho, 18};
    f.events = {"START", "QUERYCLOSE"};

    auto edit = [](const char* name, int x, int y, int w, int h, unsigned style) {
        rt::ControlDef e;
        e.name = name;
        e.kind = rt::Kind::Edit;
        e.x = x, e.y = y, e.w = w, e.h = h;
        e.style = style;
        e.font = {kDrugMincho, 18};
        return e;
    };
    auto button = [](const char* name, int y) {
        rt::ControlDef b;
        b.name = name;
        b.kind = rt::Kind::Button;
        b.x = 790, b.y = y, b.w = 130, b.h = 52;
        b.font = {kDrugMincho, 18};
        b.events = {"ON"};
        return b;
    };

    rt::ControlDef label = edit("EDIT95", 60, 48, 190, 34, rt::S_MULTILINE | rt::S_CENTRED);
    label.enabled = false;
    rt::ControlDef name = edit("EDIT96", 254, 48, 516, 34, rt::S_MULTILINE | rt::S_ENTERENDS);
    name.events = {"CHANGE", "SETFOCUS", "KILLFOCUS"};
    rt::ControlDef lines = edit("EDIT98", 60, 90, 710, 738, rt::S_MULTILINE | rt::S_VSCROLL);
    lines.events = {"SETFOCUS"};
    rt::ControlDef never = edit("EDIT97", 60, 90, 200, 30, rt::S_MULTILINE);
    never.shown = false;
    rt::ControlDef help = edit("EDIT99", 24, 836, 746, 44, rt::S_MULTILINE);
    help.enabled = false;

    f.controls = {label, name, lines, never, help, button("BUTTON52", 90), button("BUTTON53", 160),
                  button("BUTTON114", 230)};
    return f;
}

} // namespace palvex
