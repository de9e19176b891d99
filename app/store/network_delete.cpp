/*
 * Registers the network procedures and the delete procedures in one call.
 */
#include "app/store/network_delete.h"

namespace palvex {

void registerNetworkDeleteProcedures()
{
    registerNetworkProcedures();
    registerDeleteProcedures();
}

} // namespace palvex
