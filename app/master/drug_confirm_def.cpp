#include "app/master/drug_parts.h"
#include "app/master/drug_sets.h"

#include "runtime/paint/picture.h"

namespace palvex {

rt::FormDef form9Def()
{
    rt::FormDef f;
    f.name = "FORM9";
    f.caption = "薬剤セット";
    f.outerW = 776;
    f.outerH = 518;
    f.minimiseButton = false;
    f.back = rt::colour::background;
    f.font = {kDrugMincho, 18};
    f.events = {"START"};

    rt::ControlDef name;
    name.name = "EDIT160";
    name.kind = rt::Kind::Edit;
    name.x = 214, name.y = 8, name.w = 540, name.h = 36;
    name.style = rt::S_READONLY;
    name.events = {"SETFOCUS"};
    rt::ControlDef lines = name;
    lines.name = "EDIT159";
    lines.x = 68, lines.y = 54, lines.w = 686, lines.h = 346;
    lines.style = rt::S_MULTILINE | rt::S_READONLY | rt::S_VSCROLL;
    rt::ControlDef yes;
    yes.name = "BUTTON115";
    yes.kind = rt::Kind::Button;
    yes.x = 510, yes.y = 414, yes.w = 116, yes.h = 54;
    yes.events = {"ON"};
    rt::ControlDef no = yes;
    no.name = "BUTTON116";
    no.x = 638;
    f.controls = {name, lines, yes, no};
    return f;
}

} // namespace palvex
