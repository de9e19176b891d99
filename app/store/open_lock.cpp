#include "app/store/open_lock.h"

#include <filesystem>
#include <system_error>

#include "app/core/module.h"
#include "app/core/user_key.h"
#include "runtime/error.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

std::string usersFolder() { return dataPath("USERS\\"); }

// A record file cut short cannot be read or rewritten under its lock; its owner writes it afresh.
bool damaged(const std::string& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return !ec && size < static_cast<std::uintmax_t>(rt::PATH_FILE.recordLength);
}

} // namespace

std::string openLockPath()
{
    const std::string key = rt::trimBlanks(M.USER_KEY);
    if (!safeUserKey(key))
        throw rt::Error(rt::ERR_ACCESS, "user key names no lock record: " + key);
    return usersFolder() + key;
}

void recordOpenLock(const std::string& storedPath)
{
    const std::string record = openLockPath();
    const std::string value = rt::trimBlanks(storedPath);
    if (!rt::fileExists(record) || damaged(record))
        rt::writePathFile(record, value);
    else
        rt::rewritePathFile(record, value);
}

void releaseOpenLock()
{
    std::string record;
    try {
        record = openLockPath();
    } catch (const rt::Error&) {
        return;   // such a key never recorded anything
    }
    if (!rt::fileExists(record))
        return;
    if (damaged(record))
        rt::writePathFile(record, "");
    else
        rt::rewritePathFile(record, "");
}

bool isOwnLockRecord(const std::string& fileName)
{
    return rt::trimBlanks(fileName) == rt::trimBlanks(M.USER_KEY);
}

std::vector<OpenLock> otherOpenLocks(UnreadableLock unreadable)
{
    std::vector<OpenLock> locks;
    for (const std::string& name : rt::listFiles(usersFolder())) {
        if (isOwnLockRecord(name))
            continue;
        const std::string path = usersFolder() + name;
        if (!rt::fileExists(path))
            continue;
        std::string text;
        try {
            text = rt::readPathFile(path);
        } catch (const rt::Error&) {
            // Skipped for any cause: a damaged record must not keep a list from showing.
            if (unreadable == UnreadableLock::Throw)
                throw;
        }
        if (!text.empty())
            locks.push_back({name, std::move(text)});
    }
    return locks;
}

std::string lockUserName(const std::string& userKey)
{
    // Every character is one or two bytes wide, so the bytes beyond the characters are the
    // double-byte ones.
    const int doubleByte = rt::lenB(userKey) - rt::lenChars(userKey);
    return rt::trimBlanks(rt::leftChars(userKey, doubleByte));
}

} // namespace palvex
