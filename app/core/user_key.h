#pragma once
// The terminal's user key names its lock record under USERS: whatever writes or adopts a key
// tests it here first, so a key can never steer a path into another folder.
#include <string>

namespace palvex {

// A key that may name a file of its own under USERS: not empty, not "." and no "..", no folder
// separator and no control character.
bool safeUserKey(const std::string& key);

} // namespace palvex
