#pragma once
// The batch-print selection (FORM8) as the rest of the program reaches it.
#include "app/print/form8.h"

namespace palvex {

// Registers the main window's batch-print button and FORM8's event procedures, all but the
// print button's, which is the batch run's.
void registerBatchSelectionProcedures();

} // namespace palvex
