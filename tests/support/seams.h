#pragma once
// The runtime's seams as tests control them (tests/support/seams/ defines them in place of
// runtime/seams/). Each setter's empty or default value gives the real behaviour back.
#include <functional>
#include <optional>
#include <string>

namespace rt {

// The room a disk has left for this process's file data, in bytes. Each byte written takes
// one; a write that finds no room fails as on a full disk (ENOSPC) after what fit. Nothing:
// the disk's own room.
void setWriteRoomForTests(std::optional<long long> bytes);

// Called after each write of file data, with the path of the file written (as /proc names
// it): a test stops a terminal there to end it in the middle of a write. Empty: nothing.
void setAfterWriteForTests(std::function<void(const std::string& path)> afterWrite);

} // namespace rt
