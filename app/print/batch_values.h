#pragma once
// The print values of a stored prescription, read from its stored file and companions the way
// the batch print reads them, for the same printed form layout the single print draws.
#include <string>

#include "app/print/print_values.h"

namespace palvex {

// Reads the companions (.galv, .kalv, .talv and, when the .talv exists, the .salv, which is
// created empty when missing) and then the stored file. A stored line or companion the files
// lack leaves its value empty, unmarked or at the first choice; department and doctor are
// looked up in the lists the program holds now. A missing path or refused access is rt::Error
// (63, 75); any other failure passes over the read or lookup it arose in, leaves its values
// empty and sets `complete` (when given) to false.
PrintValues batchPrintValues(const std::string& storedPath, bool* complete = nullptr);

} // namespace palvex
