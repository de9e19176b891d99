#include "app/master/licence_file.h"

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

void removeLicenceRecord(int n)
{
    const std::string path = licencePath();
    if (n < 1 || !rt::fileExists(path))
        return;
    const rt::FileLock hold(path);
    std::string bytes = rt::readFileBytes(path);
    const size_t at = size_t(n - 1) * LICENCE_RECORD_LENGTH;
    if (at >= bytes.size())
        return;
    bytes.erase(at, LICENCE_RECORD_LENGTH);
    rt::writeFileBytesReplacing(path, bytes);   // renamed in last, while still held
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

} // namespace palvex
