#pragma once
// The about form FORM4: title and version, the computer's name, readme and a mail link.
#include <string>

#include "runtime/forms/control_def.h"

namespace rt {
class Form;
}

namespace palvex {

rt::FormDef form4Def();

// FORM4 while it is loaded, else nullptr.
rt::Form* aboutForm();
bool aboutFormLoaded();
// Unloads and frees FORM4 (program end, tests).
void unloadAboutForm();

// The mail the link starts: the contact address with the title and the OS as subject and body.
std::string aboutMailUrl();

void registerAboutFormProcedures();

} // namespace palvex
