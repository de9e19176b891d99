#pragma once
// File-system failures as the system's error numbers.
#include <string>

namespace rt {

// 63 for a missing file or folder, 64 for a bad name or a file in the way, 75 for refused
// access and held locks, 61 for a full disk, 68 for a server or drive that does not answer,
// 67 for too many open files, 7 for memory, 57 for an I/O error and any other failure.
int errorNumberForErrno(int err);

// Throws Error(errorNumberForErrno(err)) naming the path.
[[noreturn]] void throwFileError(int err, const std::string& path);

// A file whose last read failed for a reason other than its absence is not rewritten whole:
// what the program holds of it is not what the file holds. Readers note each outcome; whole
// rewrites ask first and throw Error(ERR_NOT_REWRITTEN) naming the path, touching nothing.
// A later read that succeeds lifts the refusal.
void noteReadFailure(const std::string& path, int errorNumber);
void noteReadSuccess(const std::string& path);
void refuseRewriteOfUnread(const std::string& path);

} // namespace rt
