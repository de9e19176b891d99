#include "app/program.h"

#include <memory>

#include "app/core/about_form.h"
#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/core/startup.h"
#include "app/entry/body.h"
#include "app/entry/body_options.h"
#include "app/entry/header2.h"
#include "app/entry/header_entry.h"
#include "app/entry/reset_dates.h"
#include "app/master/clinic_master.h"
#include "app/master/clinic_reset.h"
#include "app/master/drug_sets.h"
#include "app/master/master_sets.h"
#include "app/print/batch_selection.h"
#include "app/print/single_print.h"
#include "app/store/browser.h"
#include "app/store/file_store.h"
#include "app/store/load.h"
#include "app/store/network_delete.h"
#include "app/store/store.h"
#include "app/store/stored_file.h"
#include "runtime/error.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/system/system.h"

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
    installResetSteps({paintRefillLabel, paintIssueDateOptionButton, clinicDefaults, datesAndOptions});
}

void runMainProgram()
{
    resetModule();
    rt::enterProgramFolder();
    registerAllProcedures();
    std::unique_ptr<rt::Form> mainform = createMainform();
    rt::setModuleErrorHandler([](const rt::Error& e) { MODULE_ERROR_HANDLER(e.number()); });
    rt::statement(LAUNCH_CHECK);
    rt::statement(READ_DATA_ROOT);
    bindMainformControls(*mainform);
    PREPARE_MAINFORM();
    rt::statement(SINGLE_INSTANCE_CHECK);
    rt::statement(SETTLE_USER_KEY);
    rt::statement(removeStaleSaveFiles);
    rt::statement(removeStaleMasterFiles);
    MAIN_LOOP();
}

} // namespace palvex
