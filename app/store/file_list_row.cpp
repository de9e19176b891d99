#include "app/store/file_list_row.h"

#include <algorithm>
#include <ctime>
#include <sys/stat.h>
#include <unordered_map>

#include "app/core/module.h"
#include "app/store/open_lock.h"
#include "app/store/stored_file.h"
#include "runtime/error.h"
#include "runtime/files/folder.h"
#include "runtime/files/list_file.h"
#include "runtime/files/text_file.h"
#include "runtime/forms/events.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

std::string column(std::string_view value, int width)
{
    return rt::padRightB(rt::trimBlanks(value), width);
}

std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Line n (from 1) of the stored file's lines, empty when the file lacks it.
std::string lineOf(const std::vector<std::string_view>& lines, int n)
{
    return n >= 1 && static_cast<size_t>(n) <= lines.size() ? rt::fromSjis(lines[n - 1]) : std::string();
}

// A number far outside the list (a damaged line) names no doctor, as one just past it does.
std::string doctorName(const std::vector<std::string>& doctors, const std::string& line28)
{
    const double v = rt::val(line28);
    if (!(v >= 0.5 && v < static_cast<double>(doctors.size()) + 0.5))
        return {};
    return doctors[static_cast<size_t>(rt::roundHalfAway(v) - 1)];
}

// The status of a regular file at `path`; nothing for a missing file or anything else.
std::optional<struct stat> regularFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return st;
}

std::string localTimeText(std::time_t t)
{
    std::tm tm{};
    if (!::localtime_r(&t, &tm))
        return {};
    char text[32];
    return std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &tm) ? std::string(text) : std::string();
}

// The stored file's bytes and time, read through one opening; nothing when it is gone, no bytes
// and `readable` false when it is there but cannot be read.
std::optional<rt::FileContent> storedFileOf(const std::string& path, bool& readable)
{
    readable = true;
    try {
        return rt::readFileIfPresent(path);
    } catch (const rt::Error&) {
        const std::optional<struct stat> st = regularFile(path);
        if (!st)
            return std::nullopt;
        readable = false;
        return rt::FileContent{{}, st->st_mtim.tv_sec};
    }
}

} // namespace

std::string fileListRowText(const FileListRow& r)
{
    return column(std::to_string(r.number), 4) + " " + column(r.patientName, 16) + " " +
           column(r.fileTime, 19) + blanks(2) + column(r.age, 3) + blanks(3) + column(r.birthDate, 16) +
           blanks(2) + column(r.issueDate, 16) + blanks(2) + column(r.doctor, 16) + blanks(2) +
           column(r.remarks, 20) + blanks(4) + column(r.statusMark, 10) + blanks(20) + rt::trimBlanks(r.path);
}

std::string fileListRowPath(std::string_view row)
{
    if (rt::lenB(row) < kFileListPathByte)
        return {};
    return rt::trimBlanks(rt::midB(row, kFileListPathByte));
}

std::optional<std::string> storedStatusMark(const std::string& storedFilePath)
{
    const std::optional<ExtrasItems> items = readExtras(companionPaths(storedFilePath).extras);
    if (!items)
        return std::nullopt;
    const double status = rt::val((*items)[extras_item::STATUS - 1]);
    if (status == 1)
        return "済";
    if (status == 2)
        return "属";
    if (status == 0)
        return "＊";
    return "";
}


std::string fileTimeText(const std::string& path)
{
    const std::optional<struct stat> st = regularFile(path);
    return st ? localTimeText(st->st_mtim.tv_sec) : std::string();
}

std::vector<std::string> readDoctorNames()
{
    std::vector<std::string> names;
    const std::string path = dataPath("DEF_DATA\\HOKENNI");
    if (!rt::fileExists(path))
        return names;
    // A doctor list that cannot be read gives no names; the stored prescriptions still list.
    std::optional<std::vector<std::string>> items;
    rt::skipError([&] { items = rt::readListFile(path); });
    if (!items)
        return names;
    M.DOCTOR_COUNT = 0;
    for (size_t i = 0; i < items->size() && i + 1 < M.DOCTOR_LINES.size(); ++i) {
        M.DOCTOR_LINES[i + 1] = (*items)[i];
        const std::string name = rt::trimBlanks((*items)[i]);
        if (name.empty())
            continue;
        ++M.DOCTOR_COUNT;
        if (names.size() < kFileListMaxSources)
            names.push_back(name);
    }
    return names;
}

std::vector<std::string> otherOpenPaths()
{
    std::vector<std::string> paths;
    // A record its owner is writing right now, or a damaged one, marks nothing in this build;
    // the next refresh reads it again. The checks before an open still refuse on it.
    for (OpenLock& lock : otherOpenLocks(UnreadableLock::Skip)) {
        if (paths.size() >= kFileListMaxSources)
            break;
        paths.push_back(std::move(lock.path));
    }
    return paths;
}

bool openPathNames(const std::string& openPath, const std::string& storedFilePath)
{
    if (openPath.empty() || storedFilePath.empty())
        return false;
    return storedFilePath.find(openPath) != std::string::npos || openPath.find(storedFilePath) != std::string::npos;
}

namespace {

// How a file stands on disk: which file, its size and its write and change times.
struct Stamp {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long written = 0;   // ns
    long long changed = 0;   // ns
    bool operator==(const Stamp&) const = default;
};

long long nanoseconds(const timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }

Stamp stampOf(const std::string& path)
{
    const std::optional<struct stat> st = regularFile(path);
    if (!st)
        return {};
    return {true, st->st_dev, st->st_ino, st->st_size, nanoseconds(st->st_mtim), nanoseconds(st->st_ctim)};
}

// Whether what was read under this stamp may be kept: the file has not been written in the last
// two seconds (a missing file has nothing to write twice).
bool settled(const Stamp& s)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    constexpr long long kSettleNs = 2000000000LL;
    return !s.present || nanoseconds(now) - std::max(s.written, s.changed) >= kSettleNs;
}

} // namespace

// The cells a stored file gives, and the status its extras companion gives.
struct StoredCells {
    std::string patientName, age, birthDate, issueDate, doctorLine, remarks, fileTime;
};

struct FileListMemory::Kept {
    template <class T>
    struct Read {
        Stamp stamp;
        T value;
    };
    struct Entry {
        std::optional<Read<StoredCells>> cells;
        std::optional<Read<std::string>> status;
        bool asked = false;
    };
    std::unordered_map<std::string, Entry> files;
};

FileListMemory::FileListMemory() : kept_(std::make_unique<Kept>()) {}
FileListMemory::~FileListMemory() = default;

void FileListMemory::clear()
{
    kept_->files.clear();
}

void FileListMemory::forgetUnasked()
{
    std::erase_if(kept_->files, [](const auto& f) { return !f.second.asked; });
    for (auto& f : kept_->files)
        f.second.asked = false;
}

namespace {

using Entry = FileListMemory::Kept::Entry;

// The stored file's cells, from the memory while the file is as it was; nothing when it is gone.
std::optional<StoredCells> cellsOf(const std::string& path, Entry* kept)
{
    const Stamp stamp = kept ? stampOf(path) : Stamp{};
    if (kept && kept->cells && stamp.present && kept->cells->stamp == stamp)
        return kept->cells->value;
    bool readable = true;
    const std::optional<rt::FileContent> file = storedFileOf(path, readable);
    if (!file)
        return std::nullopt;
    const std::vector<std::string_view> lines = rt::sjisLines(file->bytes);
    StoredCells c;
    // A file that cannot be read is listed by its name, so the user sees which one it is.
    c.patientName = readable ? lineOf(lines, stored_line::PATIENT_NAME) : rt::fileNameOf(path);
    c.age = lineOf(lines, stored_line::AGE);
    c.birthDate = lineOf(lines, stored_line::BIRTH_TEXT);
    c.issueDate = lineOf(lines, stored_line::ISSUE_DATE);
    c.doctorLine = lineOf(lines, stored_line::DOCTOR);
    c.remarks = lineOf(lines, stored_line::REMARK_FIRST);
    c.fileTime = localTimeText(file->modified);
    if (kept) {
        // Kept under the stamp taken before the read: a write meanwhile changes the stamp, so
        // the next build reads the file again.
        if (readable && stamp.present && settled(stamp))
            kept->cells = FileListMemory::Kept::Read<StoredCells>{stamp, c};
        else
            kept->cells.reset();
    }
    return c;
}

std::string statusOf(const std::string& path, Entry* kept)
{
    const std::string extras = companionPaths(path).extras;
    const Stamp stamp = kept ? stampOf(extras) : Stamp{};
    if (kept && kept->status && kept->status->stamp == stamp)
        return kept->status->value;
    std::string mark;
    // An extras file that cannot be read gives no status mark.
    const bool read = rt::skipError([&] { mark = storedStatusMark(path).value_or(""); });
    if (kept) {
        if (read && settled(stamp))
            kept->status = FileListMemory::Kept::Read<std::string>{stamp, mark};
        else
            kept->status.reset();
    }
    return mark;
}

} // namespace

FileListBuild::FileListBuild(std::vector<std::string> doctors, std::vector<std::string> openPaths, double limit,
                             FileListMemory* memory)
    : doctors_(std::move(doctors)), openPaths_(std::move(openPaths)), limit_(limit), memory_(memory)
{
}

std::optional<std::string> FileListBuild::next(const std::string& path)
{
    if (full_ || path.empty())
        return std::nullopt;
    Entry* kept = nullptr;
    if (memory_) {
        kept = &memory_->kept_->files[path];
        kept->asked = true;
    }
    const std::optional<StoredCells> cells = cellsOf(path, kept);
    if (!cells)
        return std::nullopt;
    ++count_;

    FileListRow row;
    row.number = count_;
    row.patientName = cells->patientName;
    row.age = cells->age;
    row.birthDate = cells->birthDate;
    row.issueDate = cells->issueDate;
    row.doctor = doctorName(doctors_, cells->doctorLine);
    row.remarks = cells->remarks;
    row.fileTime = cells->fileTime;
    row.path = path;
    rt::pause(20);
    row.statusMark = statusOf(path, kept);
    for (const std::string& open : openPaths_)
        if (openPathNames(open, path))
            row.statusMark = "！";

    if (count_ > limit_) {
        full_ = true;
        return std::nullopt;
    }
    const std::string issueColumn = column(row.issueDate, 16);
    if (issueColumn == previousIssueDate_)
        row.issueDate.clear();
    previousIssueDate_ = issueColumn;
    return fileListRowText(row);
}

} // namespace palvex
