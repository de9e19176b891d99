#pragma once
// The open-lock record: USERS\<user key> under the data root, a 2000-byte fixed record whose
// first 1900 bytes hold the path of the stored prescription this terminal has open (blanks:
// none). Only its own terminal writes it; the other terminals read it before they open,
// delete or batch-print a prescription. The record is advisory.
#include <string>
#include <vector>

namespace palvex {

// DATA_ROOT + "USERS\" + the trimmed USER_KEY. Error 75 when the key fails safeUserKey
// (app/core/user_key.h): a key must never steer the record's write into another folder or
// onto another file.
std::string openLockPath();

// Records the path of a loaded prescription (trimmed) in this terminal's record: a missing
// file is created (the path, blanks to byte 1900, then 100 zero bytes); an existing one is
// rewritten under its record lock, keeping its last 100 bytes. A damaged record (shorter than
// 2000 bytes) is written afresh.
void recordOpenLock(const std::string& storedPath);

// Blanks this terminal's record when it exists; a missing file is not created, and nothing
// happens for a key that cannot name a record.
void releaseOpenLock();

// Whether a record of USERS is this terminal's own: its name is the trimmed USER_KEY exactly.
// A longer key that merely contains it (PC1 and PC10) belongs to another terminal.
bool isOwnLockRecord(const std::string& fileName);

// Another terminal's record: its file name (the user key) and the trimmed path it holds.
struct OpenLock {
    std::string fileName;
    std::string path;
};

// What a reader does with a record it cannot read at the moment (75 while its owner holds it,
// 54 for a damaged one, 63 once it is gone): the checks before an open refuse on it, the list
// passes it over.
enum class UnreadableLock { Throw, Skip };

// The non-blank records of the other terminals, in the order the folder lists them, each read
// without a lock; a folder that cannot be listed gives none.
std::vector<OpenLock> otherOpenLocks(UnreadableLock unreadable = UnreadableLock::Throw);

// The name shown for a user key: as many characters from its start as it holds double-byte
// characters (the full-width staff name before "_" and the computer name), trimmed.
std::string lockUserName(const std::string& userKey);

} // namespace palvex
