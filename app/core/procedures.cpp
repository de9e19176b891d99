/*
 * Registers the main program's event procedures by running the registration routine of each area
 * in turn: the reset and the about form first, then entry, printing, storage and master data, with
 * network deletion and batch selection last. Procedures are registered under a name, so a new area
 * needs its routine called here as well.
 */
#include "app/core/procedures.h"

#include "app/core/about_form.h"
#include "app/core/mainform_start.h"
#include "app/entry/body.h"
#include "app/entry/header2.h"
#include "app/entry/header_entry.h"
#include "app/master/clinic_master.h"
#include "app/master/drug_sets.h"
#include "app/print/batch_selection.h"
#include "app/print/single_print.h"
#include "app/store/browser.h"
#include "app/store/file_store.h"
#include "app/store/load.h"
#include "app/store/network_delete.h"
#include "app/store/store.h"

namespace palvex {

void registerAllProcedures()
{
    registerMainformStartProcedures();
    registerAboutFormProcedures();
    registerHeaderEntryProcedures();
    registerHeaderEntry2Procedures();
    registerBodyProcedures();
    registerPrintProcedures();
    registerStoreProcedures();
    registerFileStoreProcedures();
    registerLoadProcedures();
    registerBrowserProcedures();
    registerClinicMasterProcedures();
    registerDrugProcedures();
    registerNetworkDeleteProcedures();
    registerBatchSelectionProcedures();
}

} // namespace palvex
