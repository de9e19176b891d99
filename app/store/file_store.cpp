#include "app/store/file_store.h"

#include "app/store/new_prescription.h"
#include "app/store/quit.h"

namespace palvex {

void registerFileStoreProcedures()
{
    registerNewPrescriptionProcedures();
    registerQuitProcedures();
}

} // namespace palvex
