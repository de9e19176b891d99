/*
 * Runs the four registration steps of the header entry's second part in one call.
 */
#include "app/entry/header2.h"

#include "app/entry/header2_parts.h"

namespace palvex {

void registerHeaderEntry2Procedures()
{
    registerBirthCategoryProcedures();
    registerInsurerPersonProcedures();
    registerOmitResetProcedures();
    registerCodeChangeProcedures();
}

} // namespace palvex
