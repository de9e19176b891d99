#pragma once
// The batch-print selection (FORM8) as the rest of the program reaches it.
#include "app/print/form8.h"

namespace palvex {

// Registers the main window's batch-print button and FORM8's event procedures; FORM8's print
// button hands the tested choice to BATCH_PRINT_RUN.
void registerBatchSelectionProcedures();

} // namespace palvex
