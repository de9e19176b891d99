// The files' seams as the programs have them: the disk's own room.
#include "runtime/seams.h"

#include <unistd.h>

namespace rt::seam {

bool roomFor(size_t)
{
    return true;
}

ssize_t roomedPwrite(int fd, const void* buf, size_t n, off_t at)
{
    return ::pwrite(fd, buf, n, at);
}

} // namespace rt::seam
