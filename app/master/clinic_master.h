#pragma once
// Clinic master data: the default values and validity period set from the main window, the
// institution's address and name (FORM3), the department and doctor list editor (FORM2) and
// the narcotic practitioner licence numbers (FORM14).
#include "runtime/forms/control_def.h"

namespace rt {
class Form;
}

namespace palvex {

rt::FormDef form2Def();
rt::FormDef form3Def();
rt::FormDef form14Def();

// The form while it is loaded, else nullptr.
rt::Form* form2();
rt::Form* form3();
rt::Form* form14();

// Unloads and frees the three forms (program end, tests).
void unloadClinicMasterForms();

void registerClinicMasterProcedures();

} // namespace palvex
