#pragma once
// FORM5 "ファイル(開く)": the list of the stored prescriptions of the data root, newest issue
// date first, with its searches, status change, row limit and automatic refresh.
#include "runtime/forms/control_def.h"

namespace rt {
class Form;
}

namespace palvex {

rt::FormDef form5Def();

// FORM5 while it is loaded, else nullptr.
rt::Form* loadedForm5();

// The main window's "ファイル(開く)" button: user-key test, save prompt, clear all, then FORM5.
void BUTTON26_ON();
// "戻　る": FORM5 goes and the main window comes back.
void BUTTON27_ON();

// FORM5's set-up and full relist (timer on, search boxes empty).
void FORM5_START();
// The refresh: the full list again, search boxes emptied, without the form's set-up.
void SAIHYOUJI();
// The search over the stored prescriptions by SEARCH_TEXT and SEARCH_MODE.
void HUKUMARERU();
// RESET: the full list, every criterion emptied.
void BUTTON28_ON();

// Whether a search criterion is filled: a search box holds text, or COMBO11 shows a doctor.
bool form5SearchActive();
// The status radios unchecked and disabled, BUTTON145 disabled.
void resetStatusControls(rt::Form& form5);

} // namespace palvex
