#pragma once
// File-system failures as the system's error numbers.
#include <string>

namespace rt {

// 63 for a missing file or folder, 64 for a bad name or a file in the way, 75 for refused
// access, a lock, and any other failure of the file system or the network.
int errorNumberForErrno(int err);

// Throws Error(errorNumberForErrno(err)) naming the path.
[[noreturn]] void throwFileError(int err, const std::string& path);

} // namespace rt
