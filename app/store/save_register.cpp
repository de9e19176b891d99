/*
 * Registers the procedures of the save and its two dialogues in one call.
 */
#include "app/store/form11.h"
#include "app/store/form13.h"
#include "app/store/save.h"
#include "app/store/store.h"

namespace palvex {

void registerStoreProcedures()
{
    registerSaveProcedures();
    registerForm11Procedures();
    registerForm13Procedures();
}

} // namespace palvex
