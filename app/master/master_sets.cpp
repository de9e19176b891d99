#include "app/master/master_sets.h"

#include <vector>

#include "app/core/module.h"
#include "app/master/clinic_lists.h"
#include "runtime/files/file_set.h"
#include "runtime/files/folder.h"

namespace palvex {

namespace {

std::string masterFolder() { return dataPath("DEF_DATA\\"); }

} // namespace

void settleListSets(const std::string& listPath, bool held)
{
    rt::settleSets(masterFolder(), "." + rt::fileNameOf(listPath), held ? listPath : std::string());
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
