// The five files of a save moved in as one set, and the start's settling of sets that a
// crash left half moved.
#include <array>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/core/module.h"
#include "app/store/stored_file.h"
#include "runtime/error.h"
#include "runtime/files/file_error.h"
#include "runtime/files/folder.h"
#include "runtime/files/replace.h"
#include "runtime/files/text_file.h"
#include "runtime/system/system.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

constexpr const char* SET_MARK = "set-";
constexpr const char* SET_HEADING = "PALVEX SET 1";

// The start of this host's temporary save files: the process ids of two hosts sharing one
// SYO_DATA may be equal, their host names are not. Letters, digits and "-" stand as they
// are, the rest as "_". Dot names: no folder listing shows them.
std::string tempPrefix()
{
    std::string host = rt::computerName();
    for (char& c : host) {
        const bool safe = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
        if (!safe)
            c = '_';
    }
    return ".palv-" + (host.empty() ? std::string("_") : host) + "-";
}

std::string ownPrefix()
{
    return tempPrefix() + std::to_string(::getpid()) + "-";
}

struct TempName {
    pid_t pid = 0;
    bool setFile = false;
};

// "<pid>-<letters and digits>.tmp" after this host's prefix; "<pid>-set-<...>.tmp" for a set file.
std::optional<TempName> parseTempName(const std::string& rest)
{
    const auto alnum = [](std::string_view s, size_t most) {
        if (s.empty() || s.size() > most)
            return false;
        for (char c : s)
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                return false;
        return true;
    };
    const size_t dash = rest.find('-');
    if (dash == std::string::npos || rest.size() < 4 || rest.compare(rest.size() - 4, 4, ".tmp") != 0)
        return std::nullopt;
    const std::string_view pid = std::string_view(rest).substr(0, dash);
    std::string_view tail = std::string_view(rest).substr(dash + 1, rest.size() - 4 - dash - 1);
    const bool setFile = tail.substr(0, 4) == SET_MARK;
    if (setFile)
        tail.remove_prefix(4);
    if (!alnum(pid, 9) || pid.find_first_not_of("0123456789") != std::string_view::npos || !alnum(tail, 32))
        return std::nullopt;
    return TempName{static_cast<pid_t>(std::stol(std::string(pid))), setFile};
}

// A step whose failure changes nothing of what follows.
template <typename F>
void quietly(F&& step)
{
    try {
        step();
    } catch (const rt::Error&) {
    }
}

bool processAlive(pid_t pid)
{
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

bool plainFile(const std::string& path, ino_t* inode = nullptr)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (inode)
        *inode = st.st_ino;
    return true;
}

std::string storedFolder() { return dataPath("SYO_DATA\\"); }
std::string companionFolder() { return dataPath("SYO_DATA\\TUIK_DATA\\"); }

// What a set file holds: the inode of the prescription's temporary file (it keeps it when
// moved in), the prescription's name, and the five temporary names: the prescription's in
// SYO_DATA, then those of .talv, .galv, .kalv and .salv in TUIK_DATA. Bare names, one a line.
struct SetRecord {
    unsigned long long inode = 0;
    std::string stored;
    std::array<std::string, 5> temps;

    std::array<std::string, 5> tempPaths() const
    {
        std::array<std::string, 5> paths;
        for (size_t i = 0; i < temps.size(); ++i)
            paths[i] = (i == 0 ? storedFolder() : companionFolder()) + temps[i];
        return paths;
    }
    std::array<std::string, 5> targets() const
    {
        const std::string path = storedFolder() + stored;
        const CompanionPaths c = companionPaths(path);
        return {path, c.extras, c.noChange, c.patientWish, c.refill};
    }
};

std::string recordText(const SetRecord& r)
{
    std::string text = std::string(SET_HEADING) + "\n" + std::to_string(r.inode) + "\n" + r.stored + "\n";
    for (const std::string& t : r.temps)
        text += t + "\n";
    return text;
}

// A bare name in its folder: no separator, not "." or "..".
bool bareName(const std::string& name)
{
    return !name.empty() && name.find_first_of("/\\\n") == std::string::npos && name != "." && name != "..";
}

// Only a whole record of this host's own names is acted on; anything else is dropped.
std::optional<SetRecord> parseRecord(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
        lines.push_back(text.substr(from, nl - from));
    if (from != text.size() || lines.size() != 8 || lines[0] != SET_HEADING ||
        lines[1].empty() || lines[1].find_first_not_of("0123456789") != std::string::npos || lines[1].size() > 20)
        return std::nullopt;
    SetRecord r;
    try {
        r.inode = std::stoull(lines[1]);
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
    r.stored = lines[2];
    const std::string prefix = tempPrefix();
    if (!bareName(r.stored) || r.stored.size() < 6 || r.stored.compare(r.stored.size() - 5, 5, ".palv") != 0)
        return std::nullopt;
    for (size_t i = 0; i < r.temps.size(); ++i) {
        r.temps[i] = lines[3 + i];
        const bool own = r.temps[i].rfind(prefix, 0) == 0 && parseTempName(r.temps[i].substr(prefix.size())) &&
                         !parseTempName(r.temps[i].substr(prefix.size()))->setFile;
        if (!bareName(r.temps[i]) || !own)
            return std::nullopt;
    }
    return r;
}

// Finishes the set when its prescription is in (its name holds the recorded file), else
// undoes it; either way its temporary files go. A prescription another terminal has put in
// since is left with its own companions. True when nothing is left to do.
bool settle(const SetRecord& r)
{
    const std::array<std::string, 5> temps = r.tempPaths();
    const std::array<std::string, 5> targets = r.targets();
    ino_t inode = 0;
    const bool in = plainFile(targets[0], &inode) && inode == r.inode;
    bool done = true;
    for (size_t i = 1; i < temps.size(); ++i) {
        if (!plainFile(temps[i]))
            continue;
        if (!in)
            ::unlink(temps[i].c_str());
        else if (::rename(temps[i].c_str(), targets[i].c_str()) != 0)
            done = false;
    }
    // Moved in through a link, this is the prescription's second name; else its unused copy.
    ::unlink(temps[0].c_str());
    quietly([] { rt::syncFolder(companionFolder()); });
    quietly([] { rt::syncFolder(storedFolder()); });
    return done;
}

void settleSetFile(const std::string& path)
{
    std::optional<rt::FileContent> content;
    quietly([&] { content = rt::readFileIfPresent(path); });
    if (!content)
        return;
    const std::optional<SetRecord> record = parseRecord(content->bytes);
    // A record cut short was still being written: nothing had moved yet.
    if (record && !settle(*record))
        return;
    ::unlink(path.c_str());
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
    rt::writeFileReplacing(path, rt::linesBytes(clean), ownPrefix());
}

bool writeStoredSet(const std::string& path, const StoredSet& set, SetMove move)
{
    SetRecord record;
    record.stored = rt::fileNameOf(path);
    const std::array<std::string, 5> targets = record.targets();
    if (targets[0] != path)
        throw rt::Error(rt::ERR_PATH, path + ": not a file of SYO_DATA");
    const std::array<std::string, 5> bytes = setBytes(set);
    // A folder in a file's place fails its move: found before anything moves.
    for (const std::string& target : targets)
        if (rt::folderExists(target))
            rt::throwFileError(EISDIR, target);

    // Written and synced, with their names, before anything moves: a failure here leaves
    // nothing but the temporary files, which their destructors remove.
    std::vector<rt::TempFile> temps;
    for (size_t i = 0; i < targets.size(); ++i) {
        temps.emplace_back(targets[i], ownPrefix());
        temps.back().keepModeOf(targets[i]);   // an overwrite leaves the file as shared as it was
        temps.back().write(bytes[i]);
        record.temps[i] = rt::fileNameOf(temps.back().path());
    }
    record.inode = temps[0].inode();
    rt::syncFolder(companionFolder());
    rt::TempFile setFile(path, ownPrefix() + SET_MARK);
    setFile.write(recordText(record));
    rt::syncFolder(storedFolder());

    try {
        if (move == SetMove::New) {
            if (!temps[0].moveInIfFree(path))
                return false;   // the temporary files and the set file go with their owners
        } else {
            temps[0].replace(path);
        }
        for (size_t i = 1; i < temps.size(); ++i)
            temps[i].replace(targets[i]);
        rt::syncFolder(companionFolder());
        rt::syncFolder(storedFolder());
    } catch (...) {
        // The set file decides what becomes of the rest: now, or at the next start.
        for (rt::TempFile& t : temps)
            t.release();
        if (!settle(record))
            setFile.release();
        throw;
    }
    return true;
}

void removeStaleSaveFiles()
{
    namespace fs = std::filesystem;
    const std::string prefix = tempPrefix();
    // The set files of SYO_DATA first: they name temporary files still to be moved in.
    for (const bool settling : {true, false}) {
        for (const std::string& folder : {storedFolder(), companionFolder()}) {
            const bool setFolder = folder == storedFolder();
            std::error_code ec;
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
                const std::string name = it->path().filename().string();
                if (name.rfind(prefix, 0) != 0)
                    continue;
                const std::optional<TempName> temp = parseTempName(name.substr(prefix.size()));
                if (!temp || (temp->setFile && setFolder) != settling || processAlive(temp->pid))
                    continue;
                const std::string path = it->path().string();
                struct stat st {};
                // A link is removed as the link; a folder of that name is not ours.
                if (::lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
                    continue;
                if (settling && S_ISREG(st.st_mode))
                    settleSetFile(path);
                else
                    ::unlink(path.c_str());   // another terminal of this host may have taken it
            }
        }
    }
}

} // namespace palvex
