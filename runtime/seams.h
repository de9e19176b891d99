#pragma once
// Link seams: what the runtime does through the system that tests must control. The runtime
// calls these plain functions; the programs link their definitions from runtime/seams/ (the
// real behaviour), the tests link stand-ins from tests/support/seams/ instead.
#include <cstddef>

#include <sys/types.h>

namespace rt::seam {

// ---- files
// Whether `n` more bytes fit on the disk (as room taken ahead would); false with errno ENOSPC.
bool roomFor(size_t n);
// pwrite, within that room.
ssize_t roomedPwrite(int fd, const void* buf, size_t n, off_t at);

} // namespace rt::seam
