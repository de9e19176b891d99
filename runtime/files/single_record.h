#pragma once
// Single-record settings files: record 1 of a fixed-record file holds blank-padded fields laid
// end to end from its first byte; the bytes no field covers are zero in a new record.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct SingleRecordShape {
    int recordLength;
    int fieldCount;
    int fieldWidth;
};

// Paths and names: DDRR.DRI, USER_NAME, the lock record under USERS.
inline constexpr SingleRecordShape PATH_FILE{2000, 1, 1900};
// Codes, numbers and flags.
inline constexpr SingleRecordShape SETTING_FILE{256, 1, 50};
// The index of a list's default item (the _DF file).
inline constexpr SingleRecordShape DEFAULT_INDEX_FILE{256, 1, 100};
// The institution's address and name lines.
inline constexpr SingleRecordShape INSTITUTION_FILE{2000, 10, 100};

// Reads record 1 without a lock, creating a missing file empty. Each field trimmed;
// nullopt when the file holds no record. 54 when it holds a part of one.
std::optional<std::vector<std::string>> readSingleRecord(const std::string& path, const SingleRecordShape& shape);

// A fresh record: the values in their fields, zero bytes elsewhere; a missing file is created,
// bytes after record 1 stay. Missing values are blank fields.
void writeSingleRecord(const std::string& path, const SingleRecordShape& shape, const std::vector<std::string>& values);

// Rewrites record 1 of an existing file (63 when missing) under its lock: the values replace
// the fields, every other byte stays as read. 54 for a short file, 75 when locked elsewhere.
void rewriteSingleRecord(const std::string& path, const SingleRecordShape& shape,
                         const std::vector<std::string>& values);

// The one-field shapes by name. An empty path file reads as the empty text.
std::string readPathFile(const std::string& path);
void writePathFile(const std::string& path, std::string_view value);
void rewritePathFile(const std::string& path, std::string_view value);

std::optional<std::string> readSettingFile(const std::string& path);
void writeSettingFile(const std::string& path, std::string_view value);

// The default file's text, "-1" when it holds no record, and its numeric value.
std::string readDefaultIndexText(const std::string& path);
long long readDefaultIndex(const std::string& path);
void writeDefaultIndex(const std::string& path, int index);

using InstitutionLines = std::array<std::string, 10>;
std::optional<InstitutionLines> readInstitutionFile(const std::string& path);
void writeInstitutionFile(const std::string& path, const InstitutionLines& lines);

} // namespace rt
