// The control tables of the clinic master forms FORM2, FORM3 and FORM14.
#include "app/master/clinic_master.h"
#include "app/master/master_forms.h"
#include "runtime/paint/picture.h"

namespace palvex {

namespace {

rt::ControlDef control(const char* name, rt::Kind kind, int x, int y, int w, int h,
                       std::vector<std::string> events = {}, unsigned style = rt::S_NONE)
{
    rt::ControlDef c;
    c.name = name;
    c.kind = kind;
    c.x = x, c.y = y, c.w = w, c.h = h;
    c.events = std::move(events);
    c.style = style;
    c.font = {MASTER_MINCHO, 12};
    return c;
}

rt::FormDef masterForm(const char* name, const char* caption, int outerW, int outerH)
{
    rt::FormDef f;
    f.name = name;
    f.caption = caption;
    f.outerW = outerW;
    f.outerH = outerH;
    f.minimiseButton = false;
    f.back = rt::colour::background;
    f.font = {MASTER_MINCHO, 12};
    f.events = {"START", "QUERYCLOSE"};
    return f;
}

} // namespace

// The department and doctor list editor (form resource "DEFAULT").
rt::FormDef form2Def()
{
    using rt::Kind;
    rt::FormDef f = masterForm("FORM2", "DEFAULT", 360, 716);
    f.controls = {
        control("EDIT55", Kind::Edit, 18, 48, 318, 28, {"CHANGE", "SETFOCUS"}, rt::S_MULTILINE | rt::S_ENTERENDS),
        control("BUTTON6", Kind::Button, 18, 78, 318, 32, {"ON"}),
        control("LIST1", Kind::List, 18, 114, 318, 240, {"CLICK", "DBLCLICK"}),
        control("BUTTON13", Kind::Button, 18, 360, 156, 42, {"ON"}),
        control("BUTTON14", Kind::Button, 180, 360, 156, 42, {"ON"}),
        control("BUTTON5", Kind::Button, 18, 624, 168, 48, {"ON"}),
        control("BUTTON61", Kind::Button, 210, 624, 126, 48, {"ON"}),
    };
    return f;
}

// The institution's address and name.
rt::FormDef form3Def()
{
    using rt::Kind;
    rt::FormDef f = masterForm("FORM3", "所在地及び名称", 468, 268);
    f.centred = false;
    f.left = 278, f.top = 325;
    rt::ControlDef input = control("EDIT56", Kind::Edit, 156, 42, 288, 84, {"SETFOCUS"},
                                   rt::S_MULTILINE | rt::S_VSCROLL);
    input.back = rt::colour::white;
    rt::ControlDef label = control("EDIT57", Kind::Edit, 18, 42, 138, 84, {}, rt::S_MULTILINE | rt::S_CENTRED);
    label.enabled = false;
    label.back = rt::colour::pale;
    f.controls = {
        input,
        label,
        control("BUTTON11", Kind::Button, 24, 186, 198, 36, {"ON"}),
        control("BUTTON12", Kind::Button, 246, 186, 198, 36, {"ON"}),
    };
    return f;
}

// The narcotic practitioner licence numbers: name, licence number and expiry in one row under
// their headings, the list below, the register button across, the help text, OK and cancel.
rt::FormDef form14Def()
{
    using rt::Kind;
    rt::FormDef f = masterForm("FORM14", "麻薬施用者免許番号", 772, 470);
    rt::ControlDef name = control("EDIT169", Kind::Edit, 20, 36, 236, 32);
    name.enabled = false;
    name.back = rt::colour::pale;
    f.controls = {
        control("LIST14", Kind::List, 20, 74, 726, 196, {"CLICK"}),
        name,
        control("EDIT168", Kind::Edit, 266, 36, 284, 32, {"CHANGE", "SETFOCUS"}, rt::S_MULTILINE | rt::S_ENTERENDS),
        control("EDIT170", Kind::Edit, 560, 36, 186, 32, {"CHANGE", "SETFOCUS"}, rt::S_MULTILINE | rt::S_ENTERENDS),
        control("BUTTON148", Kind::Button, 20, 276, 726, 36, {"ON"}),
        control("BUTTON146", Kind::Button, 20, 376, 220, 46, {"ON"}),
        control("BUTTON147", Kind::Button, 526, 376, 220, 46, {"ON"}),
    };
    return f;
}

} // namespace palvex
