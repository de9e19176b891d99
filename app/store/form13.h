#pragma once
// FORM13 "ステータス": how far the prescription's work has come. The answer is left in
// M.STATUS_CHOICE ("1" 済, "2" 属, "0" ＊).
#include "runtime/forms/control_def.h"

namespace palvex {

rt::FormDef form13Def();

// Loads FORM13 and waits until it closes. STATUS_CHOICE is "0" while it is shown, so a close
// without a button saves the status ＊.
void SHOW_FORM13();

void registerForm13Procedures();

} // namespace palvex
