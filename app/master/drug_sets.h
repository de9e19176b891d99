#pragma once
// Drug sets and drug names: the menu of the thirty drug sets (FORM6), their editor (FORM7),
// the confirmation before a set is applied (FORM9) and the generic drug-name list (FORM10).
#include "runtime/forms/control_def.h"

namespace rt {
class Form;
}

namespace palvex {

rt::FormDef form6Def();
rt::FormDef form7Def();
rt::FormDef form9Def();
rt::FormDef form10Def();

// FORM6 and FORM7 while they are loaded, else nullptr.
rt::Form* drugMenuForm();
rt::Form* drugEditorForm();
// Frees both (program end, tests).
void unloadDrugForms();

// BUTTON30 and BUTTON117 of the main window, the menu, the editor, the confirmation form and
// the drug-name list with its kana index.
void registerDrugProcedures();

} // namespace palvex
