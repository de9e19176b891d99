/*
 * Loads the department and doctor lists from their files into the tables of M and the main
 * window's combo boxes. listTables chooses the files and tables for a mode; its result holds
 * references, so whatever the readers store lands directly in M. fillListCombo combines the steps,
 * running them through the caller's error handling.
 */
#include "app/master/clinic_lists.h"

#include "runtime/error.h"
#include "runtime/files/folder.h"
#include "runtime/files/list_file.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

// Any mode other than DEPT_LIST gives the doctor list.
ListTables listTables(int mode)
{
    if (mode == DEPT_LIST)
        return {dataPath("DEF_DATA\\SINRYOU"), dataPath("DEF_DATA\\SINRYOU_DF"), M.DEPT_LINES, M.DEPT_NAMES,
                M.DEPT_ITEMS, M.DEPT_COUNT};
    return {dataPath("DEF_DATA\\HOKENNI"), dataPath("DEF_DATA\\HOKENNI_DF"), M.DOCTOR_LINES, M.DOCTOR_NAMES,
            M.DOCTOR_ITEMS, M.DOCTOR_COUNT};
}

bool readClinicList(const ListTables& t, const std::function<void(int, const std::string&)>& onItem)
{
    if (!rt::fileExists(t.listPath))
        return false;
    t.count = 0;
    // A file that exists but yields no list is treated as empty, leaving the count at 0.
    const std::vector<std::string> read = rt::readListFile(t.listPath).value_or(std::vector<std::string>{});
    int j = 0;
    for (const std::string& item : read) {
        if (++j > LIST_LINES_MAX)
            break;
        // Tables are filled from entry 1. Lines "A", "", "B" fill entries 1 to 3, but the count
        // ends at 2 and "B" is handed on as item 2.
        t.lines[j] = item;
        if (rt::trimBlanks(item).empty())
            continue;
        ++t.count;
        onItem(t.count, item);
    }
    return true;
}

std::optional<std::vector<std::string>> readListLines(const ListTables& t)
{
    std::optional<std::vector<std::string>> read = rt::readListFile(t.listPath, true);
    if (!read)
        return std::nullopt;
    for (size_t j = 0; j < read->size() && j < size_t(LIST_LINES_MAX); ++j)
        t.lines[j + 1] = (*read)[j];
    return read;
}

int lineOfItem(const std::vector<std::string>& lines, int k)
{
    int n = 0;
    // The count rises only on lines that are not blank: for "A", "", "B" and k = 2 the result is
    // 3.
    for (size_t j = 0; j < lines.size(); ++j)
        if (!rt::trimBlanks(lines[j]).empty() && ++n == k)
            return int(j) + 1;
    return 0;
}

std::string readListDefaultText(const ListTables& t)
{
    return rt::readDefaultIndexText(t.defaultPath);
}

bool fillListCombo(int mode, rt::Control& combo, std::string& defaultText, const Statement& stmt)
{
    const ListTables t = listTables(mode);
    if (!rt::fileExists(t.listPath))
        return false;
    stmt([&] { combo.clearItems(); });
    stmt([&] { combo.addItem(" "); });
    stmt([&] {
        readClinicList(t, [&](int k, const std::string& item) {
            t.names[k] = item;
            t.items[k] = rt::trimBlanks(item);
            // The inner stmt lets a handler that absorbs errors carry on with the next item when
            // one addition fails.
            stmt([&] { combo.addItem(t.items[k]); });
        });
    });
    defaultText = "-1";   // also when the default file cannot be read
    stmt([&] { defaultText = readListDefaultText(t); });
    stmt([&] {
        // The entry is the default's number + 1: "-1" chooses the blank item.
        const long long p = rt::roundHalfAway(rt::val(defaultText) + 1);
        // The index must fit 16 bits. A default of "0" becomes 1, the first real item after the
        // blank one.
        if (p < -32768 || p > 32767)
            throw rt::Error(rt::ERR_OVERFLOW);
        combo.setListIndex(int(p));
    });
    return true;
}

} // namespace palvex
