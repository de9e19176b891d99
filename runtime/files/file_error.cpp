#include "runtime/files/file_error.h"

#include "runtime/error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include <unistd.h>

namespace rt {

int errorNumberForErrno(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return ERR_PATH;
    case EEXIST:
    case ENAMETOOLONG:
    case EINVAL:
        return ERR_DEVICE;
    // Refused access and held locks; a folder in place of a file is refused access too.
    case EACCES:
    case EPERM:
    case EAGAIN:
    case EBUSY:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EDEADLK:
    case ENOLCK:
    case ELOOP: // a link where none is followed
        return ERR_ACCESS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERR_DISK_FULL;
    case EMFILE:
    case ENFILE:
        return ERR_TOO_MANY_FILES;
    case ENOMEM:
        return ERR_OUT_OF_MEMORY;
    // A server or drive that does not answer.
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case ECONNABORTED:
    case ECONNRESET:
    case ECONNREFUSED:
    case ESTALE:
    case ENOLINK:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ESHUTDOWN:
    case EREMOTEIO:
        return ERR_DEVICE_UNAVAILABLE;
    default: // EIO and whatever else the file system reports
        return ERR_DEVICE_IO;
    }
}

void throwFileError(int err, const std::string& path)
{
    throw Error(errorNumberForErrno(err), path + ": " + std::strerror(err));
}

namespace {

std::mutex unreadLock;
std::set<std::string>& unread()
{
    static std::set<std::string> paths;
    return paths;
}

// One key for every spelling of a path (relative, with ".."); a link is not resolved, so a file
// put in place of it is still the one that could not be read.
std::string pathKey(const std::string& path)
{
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return (ec ? std::filesystem::path(path) : p).lexically_normal().string();
}

} // namespace

void noteReadFailure(const std::string& path, int errorNumber)
{
    if (errorNumber == ERR_PATH || errorNumber == ERR_BAD_FILE) return;
    std::lock_guard<std::mutex> g(unreadLock);
    unread().insert(pathKey(path));
}

void noteReadSuccess(const std::string& path)
{
    std::lock_guard<std::mutex> g(unreadLock);
    if (!unread().empty()) unread().erase(pathKey(path));
}

void refuseRewriteOfUnread(const std::string& path)
{
    std::lock_guard<std::mutex> g(unreadLock);
    if (!unread().empty() && unread().count(pathKey(path)))
        throw Error(ERR_NOT_REWRITTEN, path + ": not rewritten, its last read failed");
}

} // namespace rt
