#pragma once
// Whether bytes read from a file are CP932 text at all: every character one that code page
// assigns. The codec itself decodes any bytes (text.h); this says when it had to stand in for
// bytes that are no character.
#include <optional>
#include <string_view>

namespace rt {

// The offset of the first byte that starts no CP932 character (a byte CP932 leaves unassigned,
// an unassigned pair, a lead byte without its trail); nullopt when every byte belongs to one.
// Control characters count as characters.
std::optional<size_t> firstUnassignedByte(std::string_view sjis);

} // namespace rt
