#include "app/master/licence_file.h"

#include <algorithm>

#include "app/core/module.h"
#include "runtime/files/folder.h"
#include "runtime/files/text_file.h"

namespace palvex {

std::string licencePath() { return dataPath("DEF_DATA\\MAYAKU_BB"); }

std::string licenceNameRecord(const std::string& name)
{
    std::string record = rt::freshRecord(LICENCE_RECORD_LENGTH);
    rt::putField(record, LICENCE_NAME_FIELD, name);
    return record;
}

void emptyLicenceRecord(int n, const std::string& name)
{
    const std::string path = licencePath();
    if (n < 1 || !rt::fileExists(path))
        return;
    const rt::FileLock hold(path);
    rt::RecordFile file(path, rt::RecordFile::Mode::Create, LICENCE_RECORD_LENGTH);
    if (file.holdsRecord(n))
        file.write(n, licenceNameRecord(name));
}

void loadLicenceNumbers(const Statement& stmt)
{
    M.DOCTOR_COUNT = 0;
    stmt([&] {
        const std::string path = licencePath();
        long long n = 0;
        if (rt::fileExists(path)) {
            rt::RecordFile f(path, rt::RecordFile::Mode::Create, LICENCE_RECORD_LENGTH);
            n = std::min<long long>(f.recordCount(), LIST_LINES_MAX);
            for (long long k = 1; k <= n; ++k) {
                ++M.DOCTOR_COUNT;
                stmt([&] { M.NARCOTIC_LICENCE_NOS[k] = rt::fieldValue(f.read(k), LICENCE_NUMBER_FIELD); });
            }
        }
        for (long long k = n + 1; k < (long long)M.NARCOTIC_LICENCE_NOS.size(); ++k)
            M.NARCOTIC_LICENCE_NOS[k].clear();
    });
}

} // namespace palvex
