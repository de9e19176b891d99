#pragma once
// Stepping to the neighbouring stored prescription of LIST2 behind "<<" (BUTTON62) and ">>"
// (BUTTON63). This edition keeps both buttons hidden and disabled, and their procedures end at
// once; the body stays whole behind them.
namespace palvex {

void BUTTON62_ON();
void BUTTON63_ON();

enum class StepDirection {
    PreviousEntry,   // ">>": the entry before the selected one (none selected: the last)
    NextEntry,       // "<<": the entry after the selected one
};

// The body behind the two buttons: offers no question of its own; runs the save quietly when
// the form holds changes, blanks the form and loads the neighbour with its code boxes and marks.
void stepToNeighbour(StepDirection direction);

void registerStepProcedures();

} // namespace palvex
