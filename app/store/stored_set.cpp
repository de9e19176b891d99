// The five files of a save moved in as one set, and the start's settling of sets that a
// crash left half moved.
#include <array>
#include <cerrno>

#include "app/core/module.h"
#include "app/store/stored_file.h"
#include "runtime/error.h"
#include "runtime/files/file_error.h"
#include "runtime/files/file_set.h"
#include "runtime/files/folder.h"
#include "runtime/files/record_file.h"
#include "runtime/files/replace.h"
#include "runtime/files/text_file.h"
#include "runtime/text/text.h"

#include <unistd.h>

namespace palvex {

namespace {

// The kind of the save's temporary and set files: ".palv-<host>-<writer>-...tmp". Dot names:
// no folder listing shows them.
constexpr const char* KIND = ".palv";

std::string storedFolder() { return dataPath("SYO_DATA\\"); }
std::string companionFolder() { return dataPath("SYO_DATA\\TUIK_DATA\\"); }
// Held by a save from its set file to the set file's removal, and by whoever settles a set.
// Made for the hold and removed at its end.
std::string movesLock() { return companionFolder() + ".palv-moves.lck"; }

std::array<std::string, 5> targetsOf(const std::string& path)
{
    const CompanionPaths c = companionPaths(path);
    return {path, c.extras, c.noChange, c.patientWish, c.refill};
}

std::array<std::string, 5> setBytes(const StoredSet& set)
{
    std::vector<std::string> clean;
    clean.reserve(set.lines.size());
    for (const auto& line : set.lines)
        clean.push_back(rt::withoutLineBreaks(line));
    return {rt::linesBytes(clean), extrasBytes(set.extras), marksRecord(set.noChangeMarks),
            marksRecord(set.patientWishMarks), refillRecord(set.refill)};
}

} // namespace

void writeStoredPrescription(const std::string& path, const std::vector<std::string>& lines)
{
    std::vector<std::string> clean;
    clean.reserve(lines.size());
    for (const auto& line : lines)
        clean.push_back(rt::withoutLineBreaks(line));
    rt::writeFileReplacing(path, rt::linesBytes(clean), rt::ownTempPrefix(KIND));
}

bool writeStoredSet(const std::string& path, const StoredSet& set, SetMove move)
{
    const std::array<std::string, 5> targets = targetsOf(path);
    if (storedFolder() + rt::fileNameOf(path) != path)
        throw rt::Error(rt::ERR_PATH, path + ": not a file of SYO_DATA");
    const std::array<std::string, 5> bytes = setBytes(set);
    // A folder in a file's place fails its move: found before anything moves.
    for (const std::string& target : targets)
        if (rt::folderExists(target))
            rt::throwFileError(EISDIR, target);

    // Written and synced beside their names before anything moves, and outside the hold: a
    // failure here leaves nothing but the temporary files, which go with the set.
    rt::FileSet files(storedFolder(), KIND, {movesLock()});
    for (size_t i = 0; i < targets.size(); ++i)
        files.move(targets[i], bytes[i], i == 0 && move == SetMove::New);
    const rt::FileLock hold(movesLock(), true);
    // Removed while held, so that no file of it stays among the companions: a terminal waiting
    // for it takes the next one made.
    const struct Dropped {
        ~Dropped() { ::unlink(movesLock().c_str()); }
    } dropped;
    return files.run();
}

void removeStaleSaveFiles()
{
    // The set files first: they name temporary files still to be moved in.
    const std::vector<std::string> kept = rt::settleSets(storedFolder(), KIND);
    for (const std::string& folder : {storedFolder(), companionFolder()})
        rt::removeEndedTemps(folder, KIND, kept);
}

} // namespace palvex
