#pragma once

namespace palvex {

// Registers every event procedure of the main program by name, once at start.
void registerAllProcedures();

// The loop's own key steps after the event pump (shortcuts, arrows, Backspace).
void MAIN_LOOP_KEYS();

} // namespace palvex
