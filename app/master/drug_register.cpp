#include "app/master/drug_parts.h"
#include "app/master/drug_sets.h"

namespace palvex {

void registerDrugProcedures()
{
    registerDrugMenuProcedures();
    registerDrugEditorProcedures();
    registerDrugApplyProcedures();
    registerDrugNameProcedures();
}

} // namespace palvex
