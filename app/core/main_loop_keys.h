#pragma once
// The keyboard work of MAIN_LOOP, run on every pass after the event pump: dosage phrases on
// the function keys, Insert, Scroll Lock, arrow moves and the Backspace clearing.
#include <string>

namespace palvex {

// The dosage phrases (F1-F6, F11, F12), unless FKEY_OPTION turns them off.
void FUNCTION_KEY_PHRASES();
// Scroll Lock numbers the next drug group; otherwise Insert closes one with "日分".
void SCROLL_LOCK_OR_INSERT();
// Up, Down, Left, Right: each moves the focus at most once, by ARROW_NAV_TABLE.
void ARROW_NAV_STEPS();
// Backspace empties the focused one-digit box of the payer, recipient, insurer and
// institution numbers.
void BACKSPACE_STEP();

// Text onto the clipboard, pasted at EDIT53's caret, one change counted, clipboard emptied,
// focus to EDIT53.
void PHRASE_PASTE(const std::string& text);

// The loop's own key steps after the event pump (shortcuts, arrows, Backspace).
void MAIN_LOOP_KEYS();

} // namespace palvex
