#pragma once
// Fixed-record files: raw bytes in records of one length, numbered from 1, record n at
// offset (n - 1) * length. Opened shared for reading and writing by every terminal; a link at
// the name is refused (75), never followed, as is one at the name a FileLock holds.
#include <set>
#include <string>
#include <string_view>

namespace rt {

class RecordFile {
public:
    enum class Mode {
        Create,    // a missing file is created empty; records are read and written without locks
        MustExist, // the file must exist (63); a read locks its record until it is written back or closed
    };
    static constexpr int DEFAULT_RECORD_LENGTH = 256;

    RecordFile(const std::string& path, Mode mode, int recordLength = DEFAULT_RECORD_LENGTH);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;

    int recordLength() const { return length_; }
    long long size() const;
    // ceil(size / length): a short last record counts, although reading it is error 54.
    long long recordCount() const;
    bool holdsRecord(long long n) const;

    // Record n, exactly recordLength() bytes. Error 54 when the file does not hold it in full
    // (tested before any lock), 75 when another opener keeps it locked for about a second.
    std::string read(long long n);

    // Writes exactly recordLength() bytes at the record's offset (shorter data is filled with
    // zero bytes) and nothing else. In the must-exist mode only a record read (and so locked)
    // through this opener can be written back, else error 5; its lock is released once the
    // bytes are written.
    void write(long long n, std::string_view bytes);

    // Locks record n for this opener when no other opener holds a lock on it, at once, without
    // reading it (the file need not hold it); false when another does. Held until close(),
    // and never longer than the process.
    bool tryLock(long long n);

    // Releases every lock of this opener and closes the file.
    void close();

private:
    long long offset(long long n) const;
    void awaitRecord(long long n, bool takeLock);

    std::string path_;
    Mode mode_;
    int length_;
    int fd_ = -1;
    std::set<long long> locked_;
};

// An existing file held whole against every other opener's lock for the moments of a change
// that reads it and rewrites it, waited for as a record lock is (75 when it stays held).
// Readers that take no lock are not held up. With `createMissing` a missing file is created
// empty first (`created()` says so); otherwise a missing file is error 63. Let go at the end.
// The hold is on the file the name stands for once it is taken: a change that renames a new
// file over the name while this waits is waited for, and the new file is held. So a holder
// that replaces the file renames it in as its last step.
class FileLock {
public:
    explicit FileLock(const std::string& path, bool createMissing = false);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool created() const { return created_; }

private:
    int fd_ = -1;
    bool created_ = false;
};

// A field: `width` bytes from the 0-based byte `offset` of a record.
struct Field {
    int offset;
    int width;
};

// A new record buffer: every byte zero.
std::string freshRecord(int length);

// The field's value: its bytes up to the first zero byte, trimmed of half-width and
// full-width blanks. A double-byte character cut at the field's end is dropped.
std::string fieldValue(std::string_view record, Field f);

// Puts the text left-aligned into the field, padded with blanks and cut to the width before a
// double-byte character that would be split. Bytes outside the field stay. Text that CP932
// cannot hold is error 5.
void putField(std::string& record, Field f, std::string_view utf8);

} // namespace rt
