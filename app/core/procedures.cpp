#include "app/core/procedures.h"

#include "app/core/about_form.h"
#include "app/core/mainform_start.h"
#include "app/entry/body.h"
#include "app/entry/header2.h"
#include "app/entry/header_entry.h"
#include "app/print/single_print.h"

namespace palvex {

void registerAllProcedures()
{
    registerMainformStartProcedures();
    registerAboutFormProcedures();
    registerHeaderEntryProcedures();
    registerHeaderEntry2Procedures();
    registerBodyProcedures();
    registerPrintProcedures();
}

} // namespace palvex
