#pragma once
// The save's own rules, kept apart from the controls so they can be checked directly.
#include <string>
#include <vector>

#include "app/store/stored_file.h"

namespace rt {
class Control;
}

namespace palvex {

// Whether the stored-file list names the path: an entry, cut before its first "(", that is
// not blank and occurs anywhere in the path.
bool listedClash(const std::vector<std::string>& entries, const std::string& path);

// Everything the stored prescription and its companions take from the main window, read from
// the bound controls as they stand. The status is left empty.
PrescriptionValues valuesFromMainform();
// The marks and the refill and dispensing-date values alone (read while their files are written).
void readMarkValues(PrescriptionValues& v);
void readRefillValues(PrescriptionValues& v);

void registerSaveProcedures();

} // namespace palvex
