#include "app/store/file_list_row.h"

#include <ctime>
#include <sys/stat.h>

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

FileListBuild::FileListBuild(std::vector<std::string> doctors, std::vector<std::string> openPaths, double limit)
    : doctors_(std::move(doctors)), openPaths_(std::move(openPaths)), limit_(limit)
{
}

std::optional<std::string> FileListBuild::next(const std::string& path)
{
    if (full_ || path.empty())
        return std::nullopt;
    bool readable = true;
    const std::optional<rt::FileContent> file = storedFileOf(path, readable);
    if (!file)
        return std::nullopt;
    const std::vector<std::string_view> lines = rt::sjisLines(file->bytes);
    ++count_;

    FileListRow row;
    row.number = count_;
    // A file that cannot be read is listed by its name, so the user sees which one it is.
    row.patientName = readable ? lineOf(lines, stored_line::PATIENT_NAME) : rt::fileNameOf(path);
    row.age = lineOf(lines, stored_line::AGE);
    row.birthDate = lineOf(lines, stored_line::BIRTH_TEXT);
    row.issueDate = lineOf(lines, stored_line::ISSUE_DATE);
    row.doctor = doctorName(doctors_, lineOf(lines, stored_line::DOCTOR));
    row.remarks = lineOf(lines, stored_line::REMARK_FIRST);
    row.fileTime = localTimeText(file->modified);
    row.path = path;
    rt::pause(20);
    // An extras file that cannot be read gives no status mark.
    rt::skipError([&] { row.statusMark = storedStatusMark(path).value_or(""); });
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
