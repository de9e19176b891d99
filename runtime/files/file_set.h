#pragma once
// Several files changed as one set: each written beside its name, then a set file naming every
// step, then the steps in order, then the set file removed. A crash leaves the set file; whoever
// next holds the set's locks settles it: rolled forward when its first move is in (its name
// holds the very file the set wrote), but no move made over a file written in place since the
// set file was; undone (its own temporary files removed) otherwise.
//
// A file is known by what cannot recur: device, inode, birth and modification time in
// nanoseconds, size and a hash of its bytes. An inode number alone is handed out again.
//
// Temporary and set files are dot names naming their writer: `<kind>-<host>-<writer>-...tmp`,
// the writer being "<pid>_<start time>_<boot id>" (names of earlier versions hold the pid only).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/files/replace.h"

namespace rt {

// This host's name as it stands in a temporary name: letters, digits and "-", the rest "_".
std::string hostTag();
// This process as it stands in a temporary name: "<pid>_<start time>_<boot id>".
std::string writerTag();
// `kind` + "-" + host + "-" + writer + "-": the start of this process's temporary names.
std::string ownTempPrefix(std::string_view kind);

// A temporary or set name of this host, `kind` and the rest as written by ownTempPrefix.
struct TempOwner {
    long long pid = 0;
    unsigned long long start = 0;   // 0: a name of an earlier version (the pid only)
    std::string boot;
    bool setFile = false;
};
std::optional<TempOwner> parseOwnTempName(std::string_view name, std::string_view kind);

// Whether the process that wrote under this name has ended: it ran in an earlier boot, or no
// process of that id and start time runs now (a zombie has ended). A name of an earlier
// version is judged by its pid alone.
bool writerEnded(const TempOwner& owner);

// The identity of a regular file (never through a link). Nothing when none is there.
struct FileIdentity {
    unsigned long long device = 0, inode = 0;
    long long birth = 0, modified = 0;   // nanoseconds; birth 0 where the file system keeps none
    unsigned long long size = 0, hash = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> identityOf(const std::string& path);

// One set of changes within `folder` (paths given below lie in it or in a folder under it).
// `locks`: the files whose holds exclude every other change of these files, taken in this order;
// the caller holds them while it runs the set, and settleSets takes them.
class FileSet {
public:
    FileSet(std::string folder, std::string kind, std::vector<std::string> locks);

    // `bytes` written and synced beside `target` now; moved over it at its turn. The first move
    // decides the set: once it is in, the set is in. With `onlyIfFree` (the first move only) it
    // moves in only while nothing has that name. `inPlace`: other writers change records of the
    // file in place (under their own holds), so its bytes may differ by the time it is settled.
    void move(const std::string& target, std::string_view bytes, bool onlyIfFree = false, bool inPlace = false);
    // Record `record` (from 1) of `target` written in place at its turn (a fixed record that
    // other terminals hold open); one put before the first move is put back when the set is undone.
    void put(const std::string& target, int recordLength, long long record, std::string bytes);

    // The set file written and synced, then the steps. False when the first move's name was
    // taken: nothing of the set stays. A failure before the first move is in leaves what was
    // there and throws; after it, the set is finished now when it can be, else left to the next
    // settling, and it throws. A folder that cannot be synced once all is in is no failure.
    bool run();

private:
    struct Step {
        std::optional<TempFile> temp;
        std::string target;
        FileIdentity identity;
        bool onlyIfFree = false, inPlace = false;
        int recordLength = 0;
        long long record = 0;
        std::string bytes;   // a put's
    };
    std::string folder_, kind_;
    std::vector<std::string> locks_;
    std::vector<Step> steps_;
};

// Settles the set files of `kind` in `folder` (any host's: a set is only ever found under its
// locks when its writer is no longer at work, since the writer holds them from the set file's
// writing to its removal). A lock that is a dot name is a file made for the hold: created when
// missing and removed while held. `held`: a lock the caller holds already. Returns the temporary files
// (full paths) of sets kept for a later try: their obstacle is still there.
std::vector<std::string> settleSets(const std::string& folder, std::string_view kind, const std::string& held = {});

// Removes this host's temporary files of `kind` in `folder` whose writer has ended, but not
// those named in `kept` (full paths); a link among them as the link, a folder never. An empty
// `kind`: every dot name's own, the name up to its first "-".
void removeEndedTemps(const std::string& folder, std::string_view kind, const std::vector<std::string>& kept);

} // namespace rt
