#pragma once
// The print values of a stored prescription, read from its stored file and companions the way
// the batch print reads them, for the same printed form layout the single print draws.
#include <string>

#include "app/print/print_values.h"

namespace palvex {

// How much of a stored prescription its print shows.
enum class StoredState {
    Whole,
    Incomplete,   // a read or lookup failed, or the file is cut or holds bytes that are no text
    TooLong,      // more drug lines than the main window stores: not to be printed
};

// Reads the companions (.galv, .kalv, .talv and, when the .talv exists, the .salv, which is
// created empty when missing) and then the stored file. A stored line or companion the files
// lack leaves its value empty, unmarked or at the first choice; department and doctor are
// looked up in the lists the program holds now. A missing path or refused access is rt::Error
// (63, 75); any other failure passes over the read or lookup it arose in and leaves its values
// empty. `state`, when given, says what was read.
PrintValues batchPrintValues(const std::string& storedPath, StoredState* state = nullptr);

} // namespace palvex
