#pragma once
// FORM8 "複数印刷": the stored prescriptions of the data root, newest first, to choose several
// of them for one print run; with its searches, row limit, range choice, in-use check and
// the refresh by TIMER3 while nothing holds the list.
#include <string>
#include <vector>

#include "runtime/forms/control_def.h"

namespace rt {
class Form;
}

namespace palvex {

rt::FormDef form8Def();

// FORM8 while it is loaded, else nullptr.
rt::Form* loadedForm8();

// The main window's "複数印刷" button: save prompt, clear all, then FORM8 over a disabled
// main window.
void BUTTON54_ON();
// "戻  る": FORM8 goes and the main window comes back.
void BUTTON55_ON();

// The full relist, also FORM8's set-up: timer on, limit radio marked, list and range numbers
// rebuilt, the form shown on top.
void FORM8_START();
// The periodic relist of TIMER3: search fields emptied, the list rebuilt.
void SAIHYOUJI_2();
// The search over the stored prescriptions by SEARCH_TEXT and SEARCH_MODE.
void HUKUMARERU_2();
// RESET: the full list, every search field emptied.
void BUTTON93_ON();

// The in-use check over the selected rows of LIST6 against the other terminals' lock records.
// A refusal shows who has one open and deselects every row; LOCK_BLOCKED and LOCK_CHECK_MODE
// report to the print run as for the file-open form's check.
void HIRAKU_CHECK_2();

// Whether a search result is on show: a search field holds text or COMBO12 a doctor.
bool form8SearchActive();

// The paths of the selected rows of LIST6, top to bottom (what the print run prints).
std::vector<std::string> form8SelectedPaths();

} // namespace palvex
