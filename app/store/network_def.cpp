/*
 * Builds the whole of FORM12 as data: frame, fonts, and the controls in one list, each with its
 * place and the events it reports. An event name joined to its control's name gives the procedure,
 * so "ON" of BUTTON140 leads to BUTTON140_ON.
 */
#include "app/store/network.h"

#include "app/store/control_builders.h"
#include "runtime/paint/picture.h"

namespace palvex {

namespace {

using rt::ControlDef;
using rt::Kind;
using defs::control;

// Takes the definition by value and returns it, so a control can be built, given its font and
// stored in one expression.
ControlDef withFont(ControlDef d, const char* face, int points)
{
    d.font = {face, points};
    return d;
}

} // namespace

rt::FormDef form12Def()
{
    constexpr const char* mincho = "ＭＳ 明朝";
    constexpr const char* gothic = "ＭＳ ゴシック";
    rt::FormDef f;
    f.name = "FORM12";
    f.caption = "Network";
    f.outerW = 832;
    f.outerH = 750;
    f.minimiseButton = false;
    f.back = rt::colour::background;
    f.font = {mincho, 14};
    f.events = {"START", "CLICK"};

    auto& c = f.controls;
    ControlDef root = withFont(control(Kind::Edit, "EDIT162", 18, 72, 624, 102), gothic, 14);
    // Styles are set before push_back, which stores a copy; a later change to the local would not
    // reach the form.
    root.style = rt::S_MULTILINE | rt::S_READONLY;
    c.push_back(root);
    c.push_back(withFont(control(Kind::Button, "BUTTON140", 648, 72, 162, 54, {"ON"}), mincho, 14));
    c.push_back(withFont(control(Kind::Button, "BUTTON139", 648, 132, 162, 42, {"ON"}), mincho, 16));
    ControlDef name = withFont(control(Kind::Edit, "EDIT163", 138, 432, 366, 30, {"CHANGE", "SETFOCUS"}), mincho, 16);
    name.style = rt::S_MULTILINE;
    c.push_back(name);
    c.push_back(withFont(control(Kind::List, "LIST10", 120, 510, 246, 114), mincho, 14));
    c.push_back(withFont(control(Kind::Button, "BUTTON143", 372, 510, 120, 114, {"ON"}), mincho, 16));
    ControlDef keys = control(Kind::List, "LIST11", 0, 0, 12, 12);
    // Never visible, so its 12 by 12 box at the corner covers nothing.
    keys.shown = false;
    c.push_back(keys);
    c.push_back(withFont(control(Kind::Button, "BUTTON137", 438, 654, 227, 48, {"ON"}), mincho, 14));
    c.push_back(withFont(control(Kind::Button, "BUTTON138", 684, 654, 126, 48, {"ON"}), mincho, 14));
    return f;
}

} // namespace palvex
