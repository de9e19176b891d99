/*
 * Gathers the registrations of the file dialog, new prescription, quit and stepping procedures
 * behind one call for the program's start-up.
 */
#include "app/store/file_store.h"

#include "app/store/file_dialog.h"
#include "app/store/new_prescription.h"
#include "app/store/quit.h"
#include "app/store/step.h"

namespace palvex {

void registerFileStoreProcedures()
{
    registerFileDialogProcedures();
    registerNewPrescriptionProcedures();
    registerQuitProcedures();
    registerStepProcedures();
}

} // namespace palvex
