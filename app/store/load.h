#pragma once
// Loading a stored prescription chosen on the file-open form (FORM5) into the main window:
// the stored lines into the header and body, the companion files into the code boxes, mark
// columns and refill boxes, then this terminal's open-lock record.
namespace palvex {

// The open button of FORM5 (and its list's double click): loads the selected row's
// prescription under FORM5's in-use check, records it in the open-lock record, closes FORM5
// and gives the main window back with CHANGE_COUNT at 0.
void BUTTON60_ON();

// Registers BUTTON60_ON.
void registerLoadProcedures();

} // namespace palvex
