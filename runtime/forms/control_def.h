#pragma once
// A form's definition as data: the window, then its controls in creation order.
#include <optional>
#include <string>
#include <vector>

namespace rt {

enum class Kind { Edit, Button, Check, Radio, List, Combo, Timer };

// Style bits; which apply depends on the kind.
enum Style : unsigned {
    S_NONE = 0,
    S_MULTILINE = 1u << 0,  // edit
    S_CENTRED = 1u << 1,    // edit
    S_NOWRAP = 1u << 2,     // multi-line edit: scroll sideways instead of wrapping
    S_READONLY = 1u << 3,   // edit
    S_VSCROLL = 1u << 4,    // edit, list
    S_MULTISEL = 1u << 5,   // list: a click toggles a row
    S_SORTED = 1u << 6,     // list, combo
    S_NOSCROLL = 1u << 7,   // list without a scroll bar
    S_GROUP = 1u << 8,      // radio: the first of a new group (the radios after it, up to the next, are exclusive)
    S_NOTABSTOP = 1u << 9,  // Tab passes it by; a click still focuses it
    S_ENTERENDS = 1u << 10, // multi-line edit that Enter ends: its line break goes in after a
                            // selection, never over it (other keys still replace the selection)
};

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct FontDef {
    std::string face;   // empty: the form's default face
    int points = 0;     // 0: the form's default size
    bool bold = false;
    bool italic = false;
};

struct ControlDef {
    std::string name;               // "EDIT2"
    Kind kind = Kind::Edit;
    int x = 0, y = 0, w = 0, h = 0; // client-area pixels
    bool shown = true;
    bool enabled = true;
    unsigned style = S_NONE;
    FontDef font;
    std::optional<Rgb> fore;        // text colour; none: black
    std::optional<Rgb> back;        // none: the kind's default
    std::string text;               // first text (caption of a button or check box)
    std::vector<std::string> events; // bound events: "CHANGE", "SETFOCUS", "KILLFOCUS", "ON", "CLICK", ...
    int interval = 0;               // timer: milliseconds
};

struct FormDef {
    std::string name;               // "MAINFORM", "FORM4"
    std::string caption;
    int outerW = 0, outerH = 0;     // outer size; the client area is what positions count in
    bool minimiseButton = true;
    bool closeBox = true;           // false: no system menu either
    bool centred = true;
    int left = 0, top = 0;          // the window's place on the screen when not centred
    std::optional<Rgb> back;
    FontDef font;                   // default font of the controls
    std::vector<std::string> events; // "START", "RESIZE", "CLICK", "MOUSEUP", "QUERYCLOSE"
    std::vector<ControlDef> controls;
};

// Expands a numbered series, as EDIT2-EDIT9: `count` controls named prefix+first+i, each
// placed by place(i, def) from the template.
template <class Place>
void addSeries(std::vector<ControlDef>& out, const std::string& prefix, int first, int count,
               const ControlDef& tmpl, Place place)
{
    for (int i = 0; i < count; ++i) {
        ControlDef d = tmpl;
        d.name = prefix + std::to_string(first + i);
        place(i, d);
        out.push_back(std::move(d));
    }
}

} // namespace rt
