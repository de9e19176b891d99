#pragma once
// FORM11 "保存": the file name is taken; overwrite, save as another file or cancel. The answer
// is left in M.SAVE_CHOICE (5, 6, 1).
#include "runtime/forms/control_def.h"

namespace palvex {

rt::FormDef form11Def();

// Loads FORM11 and waits until it closes. SAVE_CHOICE is set to cancel first, so a close by
// any other way than the three buttons cancels the save.
void SHOW_FORM11();

void registerForm11Procedures();

} // namespace palvex
