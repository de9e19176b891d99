#pragma once
// The main window's definition: the window, then every control in creation order with its
// rectangle, state, style, font, colours, first text and bound events.
#include "runtime/forms/control_def.h"

namespace palvex {

rt::FormDef mainformDef();

} // namespace palvex
