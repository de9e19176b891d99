#pragma once
// The arrow-key focus moves between the main window's entry boxes, as one fixed table.
#include <span>

#include "app/core/module.h"

namespace palvex {

using ControlRef = rt::Control* Module::*;

// With `key` down and `source` holding the focus, the focus goes to `target`.
struct ArrowNavRow {
    int key;   // virtual-key code: VK_UP, VK_DOWN, VK_LEFT or VK_RIGHT
    ControlRef source;
    ControlRef target;
};

// Up rows, then Down, Left and Right; within one key a box is the source of at most one row.
extern const std::span<const ArrowNavRow> ARROW_NAV_TABLE;

} // namespace palvex
