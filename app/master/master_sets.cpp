#include "app/master/master_sets.h"

#include <optional>
#include <vector>

#include "app/core/module.h"
#include "app/master/clinic_lists.h"
#include "runtime/files/file_set.h"
#include "runtime/error.h"
#include "runtime/files/folder.h"
#include "runtime/files/record_file.h"

namespace palvex {

namespace {

std::string masterFolder() { return dataPath("DEF_DATA\\"); }

} // namespace

void settleListSets(const std::string& listPath, bool held)
{
    rt::settleSets(masterFolder(), "." + rt::fileNameOf(listPath), held ? listPath : std::string());
}

void readWithList(int mode, const std::function<void()>& read)
{
    const std::string list = listTables(mode).listPath;
    settleListSets(list);
    std::optional<rt::FileLock> hold;
    try {
        if (rt::fileExists(list))
            hold.emplace(list);
    } catch (const rt::Error&) {
        // held elsewhere too long: read as it stands
    }
    read();
}

void removeStaleMasterFiles()
{
    std::vector<std::string> kept;
    for (const int mode : {DEPT_LIST, DOCTOR_LIST}) {
        const std::string listPath = listTables(mode).listPath;
        const std::vector<std::string> k = rt::settleSets(masterFolder(), "." + rt::fileNameOf(listPath));
        kept.insert(kept.end(), k.begin(), k.end());
    }
    rt::removeEndedTemps(masterFolder(), "", kept);
}

} // namespace palvex
