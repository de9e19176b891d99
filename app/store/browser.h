#pragma once
// The stored-prescription browser (FORM5) as the rest of the program reaches it.
#include "app/store/form5.h"
#include "app/store/in_use_check.h"

namespace palvex {

// Registers the event procedures of the main window's open button and of FORM5 (all but the
// open, delete and folder buttons, which belong to the loader and the deletion).
void registerBrowserProcedures();

} // namespace palvex
