// The files' seams: the disk's room, or the room a test gives.
#include "tests/support/seams.h"

#include "runtime/seams.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace rt {

namespace {
std::optional<long long> writeRoom;
}

void setWriteRoomForTests(std::optional<long long> bytes)
{
    writeRoom = bytes;
}

namespace seam {

bool roomFor(size_t n)
{
    if (!writeRoom || static_cast<long long>(n) <= *writeRoom)
        return true;
    errno = ENOSPC;
    return false;
}

ssize_t roomedPwrite(int fd, const void* buf, size_t n, off_t at)
{
    if (!writeRoom)
        return ::pwrite(fd, buf, n, at);
    if (n > 0 && *writeRoom <= 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t r = ::pwrite(fd, buf, std::min<size_t>(n, static_cast<size_t>(*writeRoom)), at);
    if (r > 0)
        *writeRoom -= r;
    return r;
}

} // namespace seam

} // namespace rt
