#pragma once
// The digit boxes of the second public expense and split dispensing (EDIT124-EDIT141), and
// the dispensing-date boxes (EDIT172-EDIT186) with the refill count's focus handlers (EDIT187).
#include <optional>
#include <string>

namespace palvex {

// What a digit box keeps of an entry: nullopt when the entry is refused (the box is then
// emptied). `wholeEntry` is true for the split-dispensing boxes EDIT140 and EDIT141.
std::optional<std::string> digitBoxValue(const std::string& entry, bool wholeEntry);

void registerBodyBoxProcedures();

} // namespace palvex
