#include "runtime/files/list_file.h"

#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/files/text_file.h"
#include "runtime/text/text.h"

namespace rt {

std::optional<std::vector<std::string>> readListFile(const std::string& path, bool whole)
{
    if (!fileExists(path)) return std::nullopt;
    std::vector<std::string> items;
    int named = 0;
    for (auto& item : readItems(path)) {
        if (named == LIST_FILE_MAX_ITEMS && !whole) break;
        if (!trimBlanks(item).empty()) ++named;
        items.push_back(std::move(item));
    }
    return items;
}

std::string listFileBytes(const std::vector<std::string>& items)
{
    std::vector<std::vector<std::string>> rows;
    for (const auto& item : items) rows.push_back({item});
    if (rows.empty()) rows.push_back({""});
    return itemLinesBytes(rows);
}

void writeListFile(const std::string& path, const std::vector<std::string>& items)
{
    writeFileBytesReplacing(path, listFileBytes(items));
}

std::string listDefaultPath(const std::string& listPath) { return listPath + "_DF"; }

long long readListDefault(const std::string& listPath) { return readDefaultIndex(listDefaultPath(listPath)); }

void writeListDefault(const std::string& listPath, int index) { writeDefaultIndex(listDefaultPath(listPath), index); }

} // namespace rt
