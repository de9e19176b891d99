#pragma once
// The row of the stored-prescription lists (the file-open list and the batch-print list):
// fixed columns counted in Shift-JIS bytes, then the stored file's full path from byte 158 to
// the end of the row. Built one stored file at a time by FileListBuild; every reader takes
// the path back with fileListRowPath.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvex {

inline constexpr int kFileListPathByte = 158;
inline constexpr int kFileListMaxSources = 200;   // doctor names and open paths a build takes

// The columns of one row, as read from the stored file and its companions.
struct FileListRow {
    int number = 0;
    std::string patientName;  // stored line 5
    std::string fileTime;     // "yyyy/mm/dd hh:mm:ss", empty when the file is not found
    std::string age;          // line 6
    std::string birthDate;    // line 12
    std::string issueDate;    // line 30; empty when the row above has the same date
    std::string doctor;       // the name of the doctor number in line 28
    std::string remarks;      // line 41
    std::string statusMark;   // "済", "属", "＊", "！" or empty
    std::string path;         // DATA_ROOT + "SYO_DATA\" + file name
};

// The row text: every column trimmed, padded with blanks and cut to its width in bytes (a cut
// never splits a double-byte character: a blank takes its place), so no column moves another.
std::string fileListRowText(const FileListRow& row);

// The path of a row, from byte 158, trimmed; empty for a row shorter than its fixed part.
std::string fileListRowPath(std::string_view row);

// The status mark of a stored file by its extras companion (.talv): nullopt when the
// companion is missing; "済" for 1, "属" for 2, "＊" for 0 (also empty, no number or an item
// the line lacks), "" for any other value.
std::optional<std::string> storedStatusMark(const std::string& storedFilePath);

// "yyyy/mm/dd hh:mm:ss" of the file's last write in local time; empty when it is not found.
std::string fileTimeText(const std::string& path);

// The trimmed non-empty doctor names of DEF_DATA\HOKENNI in file order (the first 200), none
// when the file is missing or cannot be read. Reloads DOCTOR_LINES and DOCTOR_COUNT as it reads.
std::vector<std::string> readDoctorNames();

// The non-empty paths in the other terminals' lock records (the first 200), in folder order;
// the record named by this terminal's own key is passed over, and so is one that cannot be
// read at the moment.
std::vector<std::string> otherOpenPaths();

// Whether a recorded open path and a stored file's path name the same file: one contains the
// other, so a terminal working on the program folder ("SYO_DATA\...") and one reaching the
// same folder through a shared root see each other's open prescriptions both ways.
bool openPathNames(const std::string& openPath, const std::string& storedFilePath);

// What the builds of one list read of each stored file and its extras companion, so that a
// later build reads only what changed: a file found on disk as it was when read (same file,
// size, write and change times) is taken from here. A file changed in the two seconds before it
// was read is read again next time, as a second write within one tick of the clock would leave
// its times as they were; so is a file that could not be read.
class FileListMemory {
public:
    FileListMemory();
    ~FileListMemory();
    void clear();
    // Drops the files no build has asked for since the last call.
    void forgetUnasked();

    struct Kept;   // known to the build only

private:
    friend class FileListBuild;
    std::unique_ptr<Kept> kept_;
};

// One build of a list: rows numbered from 1 in the order the files are given, an issue date
// blanked under the same date, and no more rows than the limit. With a memory, a file that has
// not changed since a build read it is not read again.
class FileListBuild {
public:
    FileListBuild(std::vector<std::string> doctors, std::vector<std::string> openPaths, double limit,
                  FileListMemory* memory = nullptr);

    // The row of the stored file at `path`. Nothing for a file that is gone (it takes no
    // number) and once the limit is passed (full() is then true). A file that cannot be read
    // is listed with its file name in the name column and its file time.
    std::optional<std::string> next(const std::string& path);
    bool full() const { return full_; }

private:
    std::vector<std::string> doctors_;
    std::vector<std::string> openPaths_;
    double limit_;
    FileListMemory* memory_;
    int count_ = 0;
    bool full_ = false;
    std::string previousIssueDate_;
};

} // namespace palvex
