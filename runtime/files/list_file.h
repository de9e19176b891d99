#pragma once
// A list file with its default: one quoted item per line (at most 500), and the companion
// `_DF` file holding the 0-based index of the default item, "-1" for none.
#include <optional>
#include <string>
#include <vector>

namespace rt {

inline constexpr int LIST_FILE_MAX_ITEMS = 500;

// The items in file order, blank ones included, untrimmed; reading stops after the 500th
// item that is not blank unless `whole` (a file written elsewhere may hold more, and a
// rewrite must keep them). nullopt when the file does not exist.
std::optional<std::vector<std::string>> readListFile(const std::string& path, bool whole = false);

// Rewrites the list whole, written beside it and renamed over it; an empty list is stored as
// one line holding "".
void writeListFile(const std::string& path, const std::vector<std::string>& items);
// The bytes writeListFile writes.
std::string listFileBytes(const std::vector<std::string>& items);

// The companion default file of a list file: its path followed by "_DF".
std::string listDefaultPath(const std::string& listPath);

// The default index, -1 for none (also when the default file holds no record; a missing one is
// created empty). A blank field reads as 0.
long long readListDefault(const std::string& listPath);
void writeListDefault(const std::string& listPath, int index);

} // namespace rt
