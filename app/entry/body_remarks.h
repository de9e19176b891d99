#pragma once
// Quick entry into the remarks EDIT62: the remark items of COMBO14, the "clear" button and
// the (unshown) marker buttons 高一, 高７, ６歳.
#include <array>
#include <string>

namespace palvex {

using RemarkRows = std::array<std::string, 3>;   // rows 1 to 3 as the box shows them

// The remarks after an item is picked: the item goes in as the next of the three rows.
std::string remarksWithItem(const RemarkRows& rows, const std::string& item);

// The remarks after a marker button: a row holding any marker becomes the marker, else the
// marker is added after the filled rows.
std::string remarksWithMarker(const RemarkRows& rows, const std::string& marker);

void registerBodyRemarkProcedures();

} // namespace palvex
