#pragma once
// The network form FORM12 and FORM5's delete and folder buttons.
#include "app/store/delete.h"
#include "app/store/network.h"

namespace palvex {

// Registers BUTTON136_ON and FORM12's procedures, BUTTON29_ON and BUTTON64_ON.
void registerNetworkDeleteProcedures();

} // namespace palvex
