// The files' seams: the disk's room, or the room a test gives.
#include "tests/support/seams.h"

#include "runtime/seams.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include <unistd.h>

namespace rt {

namespace {
std::optional<long long> writeRoom;
std::function<void(const std::string&)> afterWrite;

// readlink adds no terminating zero, so its count sets the length; a failed lookup gives an empty
// path.
std::string pathOf(int fd)
{
    char buf[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

ssize_t pwriteSeen(int fd, const void* buf, size_t n, off_t at)
{
    const ssize_t r = ::pwrite(fd, buf, n, at);
    if (afterWrite && r > 0)
        afterWrite(pathOf(fd));
    return r;
}
} // namespace

void setAfterWriteForTests(std::function<void(const std::string&)> f)
{
    afterWrite = std::move(f);
}

void setWriteRoomForTests(std::optional<long long> bytes)
{
    writeRoom = bytes;
}

namespace seam {

// Only asks: the room is taken off as bytes are written in roomedPwrite.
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
        return pwriteSeen(fd, buf, n, at);
    // A write of zero bytes needs no room and still reaches the file.
    if (n > 0 && *writeRoom <= 0) {
        errno = ENOSPC;
        return -1;
    }
    // Cut to what is left: with room 10, a write of 25 puts down 10 and returns 10, and the next
    // one fails with ENOSPC.
    const ssize_t r = pwriteSeen(fd, buf, std::min<size_t>(n, static_cast<size_t>(*writeRoom)), at);
    if (r > 0)
        *writeRoom -= r;
    return r;
}

} // namespace seam

} // namespace rt
