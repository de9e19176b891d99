#include "runtime/files/file_error.h"

#include "runtime/error.h"

#include <cerrno>
#include <cstring>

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
    default: // EACCES, EPERM, EAGAIN, EBUSY, EROFS, EISDIR, EIO, ENOSPC, network failures
        return ERR_ACCESS;
    }
}

void throwFileError(int err, const std::string& path)
{
    throw Error(errorNumberForErrno(err), path + ": " + std::strerror(err));
}

} // namespace rt
