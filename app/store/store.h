#pragma once
// The prescription file store as the rest of the program calls it: the save and clear all.
namespace palvex {

// The save of the prescription on the main window (the "保 存" button). Always returns to its
// caller; the outcome shows in SAVE_REFUSED, BLANK_LINE_FOUND, CHANGE_COUNT and EDIT66.
void BUTTON16_ON();

// Clear all: releases this terminal's lock record of an open prescription, refills the mark
// columns, forgets EDIT66 and resets the main window to a blank prescription.
void ZENBU_KESU();

// Registers the event procedures of the save and its two dialogs.
void registerStoreProcedures();

} // namespace palvex
