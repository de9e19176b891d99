#pragma once
// Builders the control tables of the store and print forms share.
#include <string>
#include <utility>
#include <vector>

#include "runtime/forms/control_def.h"

namespace palvex::defs {

// A control at its place with its bound events; `face` empty keeps the form's default face.
inline rt::ControlDef control(rt::Kind kind, const char* name, int x, int y, int w, int h,
                              std::vector<std::string> events = {}, const char* face = "")
{
    rt::ControlDef d;
    d.name = name;
    d.kind = kind;
    d.x = x, d.y = y, d.w = w, d.h = h;
    d.font = {face, 0};
    d.events = std::move(events);
    return d;
}

inline rt::ControlDef hidden(rt::ControlDef d)
{
    d.shown = false;
    return d;
}

// A hidden list kept sorted, where the stored file names are put in order.
inline rt::ControlDef sortingList(rt::ControlDef d)
{
    d.style |= rt::S_SORTED;
    return hidden(std::move(d));
}

} // namespace palvex::defs
