#pragma once
// The prescription file store as the rest of the program calls it: the save, clear-all and the
// new button.
namespace palvex {

// The save of the prescription on the main window (the "保 存" button). Always returns to its
// caller; the outcome shows in SAVE_REFUSED, BLANK_LINE_FOUND, CHANGE_COUNT and EDIT66.
void BUTTON16_ON();

// Clear all: releases this terminal's lock record of an open prescription, refills the mark
// columns, forgets EDIT66 and resets the main window to a blank prescription.
void ZENBU_KESU();

// New prescription: offers to save unsaved changes, asks, then clears all.
void BUTTON18_ON();

// Registers the event procedures of the save, its two dialogs and the new button.
void registerStoreProcedures();

} // namespace palvex
