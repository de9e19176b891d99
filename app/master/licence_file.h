#pragma once
// DEF_DATA\MAYAKU_BB, the narcotic licence file: one 600-byte record per insurance doctor,
// record n for doctor n. Every change this program makes to it holds the whole file
// (rt::FileLock) from its read to its write.
#include <string>

#include "app/master/clinic_lists.h"
#include "runtime/files/record_file.h"

namespace palvex {

inline constexpr int LICENCE_RECORD_LENGTH = 600;
inline constexpr rt::Field LICENCE_NAME_FIELD{0, 100};
inline constexpr rt::Field LICENCE_NUMBER_FIELD{100, 100};
inline constexpr rt::Field LICENCE_EXPIRY_FIELD{200, 100};
inline constexpr rt::Field LICENCE_SPARE_FIELD{300, 100};

std::string licencePath();

// A doctor's record without a licence: the name, zero bytes elsewhere.
std::string licenceNameRecord(const std::string& name);

// The doctor list's changes carried into the licence file, so that every licence stays with its
// doctor. The caller holds the doctor list. A missing licence file is left missing.
// Doctor n added: a record that his file may already hold (one a deleted doctor left) is emptied.
void emptyLicenceRecord(int n, const std::string& name);

// NARCOTIC_LICENCE_NOS read anew, entry k from record k, each step run by `stmt`; DOCTOR_COUNT
// the number of records. A record that cannot be read (held by another terminal's licence
// form) keeps its entry; entries past the file's last record, all of them without a file, are
// emptied, so that no doctor takes the licence of one deleted or moved up.
void loadLicenceNumbers(const Statement& stmt);

} // namespace palvex
