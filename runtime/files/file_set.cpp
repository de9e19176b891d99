#include "runtime/files/file_set.h"

#include "runtime/error.h"
#include "runtime/files/file_error.h"
#include "runtime/files/record_file.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <signal.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

namespace {

constexpr const char* HEADING = "PALVEX SET 2";
constexpr const char* SET_MARK = "set-";

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); }
bool isAlnum(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool all(std::string_view s, bool (*test)(char), size_t most)
{
    if (s.empty() || s.size() > most) return false;
    for (char c : s)
        if (!test(c)) return false;
    return true;
}

std::string readSmallFile(const std::string& path)
{
    std::string text;
    FILE* f = std::fopen(path.c_str(), "re");
    if (!f) return text;
    char buf[256];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    return text;
}

std::string bootId()
{
    static const std::string id = [] {
        std::string out;
        for (char c : readSmallFile("/proc/sys/kernel/random/boot_id"))
            if (isHex(c)) out += c;
        return out;
    }();
    return id;
}

// Field 22 of /proc/<pid>/stat, the process's start in clock ticks after boot; 0 when no such
// process runs (or it is a zombie, whose run has ended).
unsigned long long processStart(long long pid)
{
    const std::string stat = readSmallFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::vector<std::string> fields;
    size_t at = close + 1;
    while (at < stat.size() && fields.size() < 20) {
        while (at < stat.size() && stat[at] == ' ') ++at;
        const size_t end = stat.find(' ', at);
        fields.push_back(stat.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? stat.size() : end;
    }
    if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X" || !all(fields[19], isDigit, 20)) return 0;
    return std::stoull(fields[19]);
}

unsigned long long fnv1a(std::string_view bytes)
{
    unsigned long long h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// ---- The set file ------------------------------------------------------------------------------

struct PlannedStep {
    bool isMove = true;
    std::string temp, target;   // full paths
    FileIdentity identity;
    bool inPlace = false;       // others write records of the file in place
    int recordLength = 0;       // a put's record
    long long record = 0;
    std::string bytes, old;     // a put's new record and the one it replaces ("" for none)
};

struct Plan {
    std::vector<std::string> locks;   // full paths
    std::vector<PlannedStep> steps;
};

std::optional<std::string> bytesOfHex(std::string_view hex)
{
    if (hex.size() % 2) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        if (!isHex(hex[i]) || !isHex(hex[i + 1])) return std::nullopt;
        const auto v = [](char c) { return isDigit(c) ? c - '0' : c - 'a' + 10; };
        out += char(v(hex[i]) * 16 + v(hex[i + 1]));
    }
    return out;
}

std::string folderNoSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// A path below `folder` as the set file names it; empty when it is not below it.
std::string relativeTo(const std::string& folder, const std::string& path)
{
    if (path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 || path[folder.size()] != '/')
        return {};
    return path.substr(folder.size() + 1);
}

// A relative path of bare names: nothing above the folder, no line break.
bool safeRelative(std::string_view rel)
{
    if (rel.empty() || rel.size() > 4096) return false;
    size_t from = 0;
    for (;;) {
        const size_t slash = rel.find('/', from);
        const std::string_view part = rel.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from);
        if (part.empty() || part == "." || part == ".." || part.find_first_of("\\\n\r") != std::string_view::npos) return false;
        if (slash == std::string_view::npos) return true;
        from = slash + 1;
    }
}

std::string lastName(std::string_view rel)
{
    const size_t slash = rel.rfind('/');
    return std::string(slash == std::string_view::npos ? rel : rel.substr(slash + 1));
}

std::string identityText(const FileIdentity& i)
{
    return std::to_string(i.device) + " " + std::to_string(i.inode) + " " + std::to_string(i.birth) + " " +
           std::to_string(i.modified) + " " + std::to_string(i.size) + " " + std::to_string(i.hash);
}

std::string planText(const std::string& folder, const Plan& plan)
{
    std::string text = std::string(HEADING) + "\n" + std::to_string(plan.locks.size()) + "\n";
    for (const std::string& lock : plan.locks) text += relativeTo(folder, lock) + "\n";
    text += std::to_string(plan.steps.size()) + "\n";
    for (const PlannedStep& s : plan.steps) {
        if (s.isMove)
            text += "M\n" + relativeTo(folder, s.temp) + "\n" + relativeTo(folder, s.target) + "\n" +
                    identityText(s.identity) + " " + (s.inPlace ? "1" : "0") + "\n";
        else
            text += "P\n" + relativeTo(folder, s.target) + "\n" + std::to_string(s.recordLength) + " " +
                    std::to_string(s.record) + " " + hexOf(s.bytes) + " -" + hexOf(s.old) + "\n";
    }
    return text + "END\n";
}

// Only a whole record of bare paths below the folder is acted on; a move's temporary file is
// one of this kind's dot names.
std::optional<Plan> parsePlan(const std::string& folder, std::string_view kind, const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1) lines.push_back(text.substr(from, nl - from));
    if (from != text.size() || lines.size() < 4 || lines[0] != HEADING || lines.back() != "END") return std::nullopt;
    size_t at = 1;
    const auto next = [&]() -> const std::string* { return at + 1 < lines.size() ? &lines[at++] : nullptr; };
    const auto count = [&](size_t most) -> std::optional<size_t> {
        const std::string* l = next();
        if (!l || !all(*l, isDigit, 4) || std::stoul(*l) > most) return std::nullopt;
        return std::stoul(*l);
    };
    const auto path = [&]() -> std::optional<std::string> {
        const std::string* l = next();
        if (!l || !safeRelative(*l)) return std::nullopt;
        return folder + "/" + *l;
    };
    Plan plan;
    const auto locks = count(8);
    if (!locks) return std::nullopt;
    for (size_t i = 0; i < *locks; ++i) {
        const auto p = path();
        if (!p) return std::nullopt;
        plan.locks.push_back(*p);
    }
    const auto steps = count(64);
    if (!steps || *steps == 0) return std::nullopt;
    for (size_t i = 0; i < *steps; ++i) {
        const std::string* type = next();
        PlannedStep s;
        if (!type || (*type != "M" && *type != "P")) return std::nullopt;
        s.isMove = *type == "M";
        if (s.isMove) {
            const auto temp = path();
            if (!temp) return std::nullopt;
            const std::string name = lastName(*temp);
            if (name.rfind(std::string(kind) + "-", 0) != 0 || name.size() < 4 || name.compare(name.size() - 4, 4, ".tmp") != 0)
                return std::nullopt;
            s.temp = *temp;
        }
        const auto target = path();
        const std::string* values = next();
        if (!target || !values) return std::nullopt;
        s.target = *target;
        try {
            if (s.isMove) {
                FileIdentity& id = s.identity;
                int inPlace = 0;
                char extra = 0;
                if (std::sscanf(values->c_str(), "%llu %llu %lld %lld %llu %llu %d%c", &id.device, &id.inode, &id.birth,
                                &id.modified, &id.size, &id.hash, &inPlace, &extra) != 7)
                    return std::nullopt;
                s.inPlace = inPlace == 1;
            } else {
                char extra = 0;
                if (std::sscanf(values->c_str(), "%d %lld %c", &s.recordLength, &s.record, &extra) != 3 ||
                    s.recordLength < 1 || s.recordLength > 65536 || s.record < 1)
                    return std::nullopt;
                const size_t hexAt = values->find(' ', values->find(' ') + 1) + 1;
                const size_t dash = values->find(" -", hexAt);
                if (dash == std::string::npos) return std::nullopt;
                const auto bytes = bytesOfHex(std::string_view(*values).substr(hexAt, dash - hexAt));
                const auto old = bytesOfHex(std::string_view(*values).substr(dash + 2));
                if (!bytes || !old || bytes->size() != size_t(s.recordLength) ||
                    !(old->empty() || old->size() == size_t(s.recordLength)))
                    return std::nullopt;
                s.bytes = *bytes;
                s.old = *old;
            }
        } catch (const std::exception&) {
            return std::nullopt;
        }
        plan.steps.push_back(std::move(s));
    }
    if (at + 1 != lines.size()) return std::nullopt;
    bool moves = false;
    for (const PlannedStep& s : plan.steps) moves = moves || s.isMove;
    if (!moves) return std::nullopt;
    return plan;
}

// ---- Settling ----------------------------------------------------------------------------------

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool present(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A temporary file of the set, or a link planted at its name, removed; a folder never.
void removeTemp(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) ::unlink(path.c_str());
}

// The record as the file holds it now; "" when it holds none in full.
std::string recordNow(const std::string& target, int length, long long n)
{
    try {
        RecordFile file(target, RecordFile::Mode::Create, length);
        return file.holdsRecord(n) ? file.read(n) : std::string();
    } catch (const Error&) {
        return {};
    }
}

// Written under the record's lock, as every other writer of the record writes it.
bool putRecord(const std::string& target, int length, long long n, const std::string& bytes)
{
    try {
        RecordFile file(target, RecordFile::Mode::Create, length);
        file.write(n, bytes);
        return true;
    } catch (const Error&) {
        return false;
    }
}

const PlannedStep& firstMove(const Plan& plan)
{
    for (const PlannedStep& s : plan.steps)
        if (s.isMove) return s;
    throw std::logic_error("a set without a move");
}

// The set's first move is in when its name holds the file the set wrote. A file whose records
// others write in place keeps its device, inode and birth, where the file system keeps a birth.
bool moveIn(const PlannedStep& s)
{
    const std::optional<FileIdentity> now = identityOf(s.target);
    if (!now) return false;
    if (s.inPlace && s.identity.birth != 0)
        return now->device == s.identity.device && now->inode == s.identity.inode && now->birth == s.identity.birth;
    return *now == s.identity;
}

long long modifiedNs(const struct stat& st) { return st.st_mtim.tv_sec * 1000000000ll + st.st_mtim.tv_nsec; }

// Written in place (a status change, a record) after the set was decided: a file holding
// something, modified later than the set file. An empty one a reader made holds nothing.
bool changedSince(const std::string& target, const std::string& setFile)
{
    struct stat set {}, now {};
    return ::lstat(setFile.c_str(), &set) == 0 && ::lstat(target.c_str(), &now) == 0 && S_ISREG(now.st_mode) &&
           now.st_size > 0 && modifiedNs(now) > modifiedNs(set);
}

// Rolled forward when the first move's name holds the very file the set wrote, else undone.
// Undone, a record put before the first move is put back (where it still holds what the set
// put); rolled forward, every record is put again, since whoever changes these files settles
// the set first, under the same holds; but a move is not made over a file written in place
// since the set file was (by a writer outside the holds). True when nothing is left to do.
bool settlePlan(const Plan& plan, const std::string& setFile)
{
    if (!moveIn(firstMove(plan))) {
        bool done = true;
        for (const PlannedStep& s : plan.steps) {
            if (s.isMove)
                removeTemp(s.temp);
            else if (!s.old.empty() && recordNow(s.target, s.recordLength, s.record) == s.bytes)
                done = putRecord(s.target, s.recordLength, s.record, s.old) && done;
        }
        return done;
    }
    for (const PlannedStep& s : plan.steps) {
        if (!s.isMove) {
            if (!putRecord(s.target, s.recordLength, s.record, s.bytes)) return false;
            continue;
        }
        struct stat st {};
        if (::lstat(s.temp.c_str(), &st) != 0) continue;   // moved in already
        // Moved in through a link, the temporary name is a second name of the file in; a name
        // written since keeps the later change.
        if (!S_ISREG(st.st_mode) || sameFile(s.temp, s.target) || changedSince(s.target, setFile)) {
            removeTemp(s.temp);
            continue;
        }
        if (::rename(s.temp.c_str(), s.target.c_str()) != 0) return false;
    }
    return true;
}

template <typename F>
void quietly(F&& step)
{
    try {
        step();
    } catch (const Error&) {
    }
}

void syncFolders(const std::string& folder, const Plan& plan)
{
    std::set<std::string> folders;
    for (const PlannedStep& s : plan.steps) {
        const size_t slash = s.target.find_last_of('/');
        folders.insert(slash == std::string::npos ? "." : s.target.substr(0, slash));
    }
    folders.insert(folder);
    for (const std::string& f : folders) quietly([&] { syncFolder(f); });
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) names.emplace_back(e->d_name);
    ::closedir(dir);
    return names;
}

bool isSetName(const std::string& name, std::string_view kind)
{
    return name.rfind(std::string(kind) + "-", 0) == 0 && name.find(std::string("-") + SET_MARK) != std::string::npos &&
           name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

} // namespace

// ---- Writers -----------------------------------------------------------------------------------

std::string hostTag()
{
    char buf[256] = {};
    std::string host = ::gethostname(buf, sizeof buf - 1) == 0 ? buf : "";
    for (char& c : host)
        if (!isAlnum(c) && c != '-') c = '_';
    return host.empty() ? "_" : host;
}

std::string writerTag()
{
    // Asked again after a fork: the child is a writer of its own.
    static pid_t pid = 0;
    static unsigned long long start = 0;
    if (pid != ::getpid()) {
        pid = ::getpid();
        start = processStart(pid);
    }
    return std::to_string(pid) + "_" + std::to_string(start) + "_" + bootId();
}

std::string ownTempPrefix(std::string_view kind)
{
    return std::string(kind) + "-" + hostTag() + "-" + writerTag() + "-";
}

std::optional<TempOwner> parseOwnTempName(std::string_view name, std::string_view kind)
{
    const std::string start = std::string(kind) + "-" + hostTag() + "-";
    if (name.substr(0, start.size()) != start || name.size() < start.size() + 4 || name.substr(name.size() - 4) != ".tmp")
        return std::nullopt;
    std::string_view rest = name.substr(start.size(), name.size() - start.size() - 4);
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view writer = rest.substr(0, dash);
    std::string_view tail = rest.substr(dash + 1);
    TempOwner owner;
    owner.setFile = tail.substr(0, 4) == SET_MARK;
    if (owner.setFile) tail.remove_prefix(4);
    if (!all(tail, isAlnum, 32)) return std::nullopt;
    const size_t u1 = writer.find('_');
    const std::string_view pid = writer.substr(0, u1);
    if (!all(pid, isDigit, 9)) return std::nullopt;
    owner.pid = std::stoll(std::string(pid));
    if (u1 == std::string_view::npos) return owner;   // an earlier version's: the pid only
    const std::string_view more = writer.substr(u1 + 1);
    const size_t u2 = more.find('_');
    if (u2 == std::string_view::npos || !all(more.substr(0, u2), isDigit, 20)) return std::nullopt;
    owner.start = std::stoull(std::string(more.substr(0, u2)));
    owner.boot = std::string(more.substr(u2 + 1));
    for (char c : owner.boot)
        if (!isHex(c)) return std::nullopt;
    return owner;
}

bool writerEnded(const TempOwner& owner)
{
    if (owner.start == 0) {
        if (owner.pid == ::getpid()) return false;
        if (present("/proc/self/stat")) return processStart(owner.pid) == 0;
        return !(::kill(static_cast<pid_t>(owner.pid), 0) == 0 || errno == EPERM);
    }
    if (!bootId().empty() && owner.boot != bootId()) return true;
    return processStart(owner.pid) != owner.start;
}

std::optional<FileIdentity> identityOf(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct statx sx {};
    FileIdentity id;
    bool ok = ::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0 && S_ISREG(sx.stx_mode);
    if (ok) {
        id.device = (static_cast<unsigned long long>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
        id.inode = sx.stx_ino;
        if (sx.stx_mask & STATX_BTIME) id.birth = sx.stx_btime.tv_sec * 1000000000ll + sx.stx_btime.tv_nsec;
        id.modified = sx.stx_mtime.tv_sec * 1000000000ll + sx.stx_mtime.tv_nsec;
        id.size = sx.stx_size;
        std::string bytes;
        char buf[65536];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ok = false;
                break;
            }
            bytes.append(buf, static_cast<size_t>(n));
        }
        id.hash = fnv1a(bytes);
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return id;
}

// ---- The set -----------------------------------------------------------------------------------

FileSet::FileSet(std::string folder, std::string kind, std::vector<std::string> locks)
    : folder_(folderNoSlash(std::move(folder))), kind_(std::move(kind)), locks_(std::move(locks))
{
}

void FileSet::move(const std::string& target, std::string_view bytes, bool onlyIfFree, bool inPlace)
{
    Step s;
    s.temp.emplace(target, ownTempPrefix(kind_));
    s.temp->keepModeOf(target);   // a file moved in over another stays as shared as it was
    s.temp->write(bytes);
    const std::optional<FileIdentity> id = identityOf(s.temp->path());
    if (!id) throwFileError(EIO, s.temp->path());
    s.identity = *id;
    s.target = target;
    s.inPlace = inPlace;
    s.onlyIfFree = onlyIfFree;
    steps_.push_back(std::move(s));
}

void FileSet::put(const std::string& target, int recordLength, long long record, std::string bytes)
{
    Step s;
    s.target = target;
    s.recordLength = recordLength;
    s.record = record;
    s.bytes = std::move(bytes);
    s.bytes.resize(static_cast<size_t>(recordLength), '\0');
    steps_.push_back(std::move(s));
}

bool FileSet::run()
{
    Plan plan;
    plan.locks = locks_;
    bool moves = false;
    for (Step& s : steps_) {
        PlannedStep p;
        p.isMove = s.temp.has_value();
        if (s.onlyIfFree && moves) throw std::logic_error("only the first move waits for a free name");
        moves = moves || p.isMove;
        p.temp = p.isMove ? s.temp->path() : std::string();
        p.target = s.target;
        p.identity = s.identity;
        p.inPlace = s.inPlace;
        p.recordLength = s.recordLength;
        p.record = s.record;
        p.bytes = s.bytes;
        if (!p.isMove) p.old = recordNow(s.target, s.recordLength, s.record);
        if ((p.isMove && relativeTo(folder_, p.temp).empty()) || relativeTo(folder_, p.target).empty())
            throw Error(ERR_PATH, p.target + ": not in " + folder_);
        plan.steps.push_back(std::move(p));
    }
    if (!moves) throw std::logic_error("a set without a move");
    for (const PlannedStep& p : plan.steps)
        if (p.isMove) syncFolderOf(p.temp);
    TempFile setFile(folder_ + "/", ownTempPrefix(kind_) + SET_MARK);
    setFile.write(planText(folder_, plan));
    syncFolder(folder_);

    const auto release = [&] {
        for (Step& s : steps_)
            if (s.temp) s.temp->release();
    };
    bool committed = false;
    try {
        for (size_t i = 0; i < steps_.size(); ++i) {
            Step& s = steps_[i];
            if (!s.temp) {
                if (!putRecord(s.target, s.recordLength, s.record, s.bytes)) throwFileError(EIO, s.target);
            } else if (!committed && s.onlyIfFree) {
                if (!s.temp->moveInIfFree(s.target)) {
                    // Taken: what was put before goes back, and nothing of the set stays.
                    release();
                    if (!settlePlan(plan, setFile.path())) setFile.release();
                    return false;
                }
            } else {
                s.temp->replace(s.target);
            }
            committed = committed || s.temp.has_value();
        }
    } catch (...) {
        // The set file decides what becomes of the rest: now, or at the next settling.
        release();
        if (!settlePlan(plan, setFile.path())) {
            setFile.release();
            throw;
        }
        if (!committed) throw;   // undone: what was there stays
    }
    // Everything is in: a folder that cannot be synced now does not undo that.
    syncFolders(folder_, plan);
    setFile.discard();
    quietly([&] { syncFolder(folder_); });
    return true;
}

std::vector<std::string> settleSets(const std::string& folderIn, std::string_view kind, const std::string& held)
{
    const std::string folder = folderNoSlash(folderIn);
    std::vector<std::string> kept;
    for (const std::string& name : namesIn(folder)) {
        if (!isSetName(name, kind)) continue;
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        std::optional<Plan> plan = parsePlan(folder, kind, readSmallFile(path));
        if (!plan) {
            // Cut short while it was written (nothing had moved), damaged, or an earlier
            // version's: its writer's temporary files go with the writer's other ones.
            const std::optional<TempOwner> owner = parseOwnTempName(name, kind);
            if (owner && owner->setFile && writerEnded(*owner)) ::unlink(path.c_str());
            continue;
        }
        std::vector<std::unique_ptr<FileLock>> holds;
        std::vector<std::string> madeLocks;
        bool held_all = true;
        for (const std::string& lock : plan->locks) {
            if (lock == held) continue;
            const bool made = lastName(lock).front() == '.';
            try {
                holds.push_back(std::make_unique<FileLock>(lock, made));
                if (made) madeLocks.push_back(lock);
            } catch (const Error& e) {
                if (e.number() != ERR_PATH) held_all = false;   // a missing file holds nothing
            }
        }
        // A file made only for the hold is removed while still held.
        const struct Dropped {
            const std::vector<std::string>& paths;
            ~Dropped()
            {
                for (const std::string& p : paths) ::unlink(p.c_str());
            }
        } dropped{madeLocks};
        // Settled meanwhile by another terminal that held the locks first.
        if (held_all && !present(path)) continue;
        const bool done = held_all && settlePlan(*plan, path);
        if (!held_all || !done) {
            for (const PlannedStep& s : plan->steps)
                if (s.isMove) kept.push_back(s.temp);
            continue;
        }
        syncFolders(folder, *plan);
        ::unlink(path.c_str());
        quietly([&] { syncFolder(folder); });
    }
    return kept;
}

void removeEndedTemps(const std::string& folderIn, std::string_view kind, const std::vector<std::string>& kept)
{
    const std::string folder = folderNoSlash(folderIn);
    const std::set<std::string> keep(kept.begin(), kept.end());
    for (const std::string& name : namesIn(folder)) {
        const std::string ownKind = !kind.empty() ? std::string(kind) : name.front() == '.' ? name.substr(0, name.find('-')) : "";
        if (ownKind.empty()) continue;
        const std::optional<TempOwner> owner = parseOwnTempName(name, ownKind);
        const std::string path = folder + "/" + name;
        if (!owner || owner->setFile || keep.count(path) || !writerEnded(*owner)) continue;
        removeTemp(path);   // another terminal of this host may have taken it
    }
}

} // namespace rt
