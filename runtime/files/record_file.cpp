#include "runtime/files/record_file.h"

#include "runtime/error.h"
#include "runtime/files/file_error.h"
#include "runtime/seams.h"
#include "runtime/text/text.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace rt {

namespace {

// A terminal holds a record only for the moments of its update: wait that long before
// reporting the lock, so a momentary lock does not end the other terminal.
constexpr auto LOCK_PATIENCE = std::chrono::milliseconds(1000);
constexpr auto LOCK_POLL = std::chrono::milliseconds(50);

struct flock recordRange(short type, long long offset, int length)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    fl.l_pid = 0; // open-file-description locks: one opener's lock stops every other opener
    return fl;
}

// Takes a write lock on the range at once: true, or false while another opener holds it; any
// other failure throws.
bool takeNow(int fd, long long offset, int length, const std::string& path)
{
    struct flock fl = recordRange(F_WRLCK, offset, length);
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EAGAIN && errno != EACCES) throwFileError(errno, path);
    return false;
}

bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

} // namespace

RecordFile::RecordFile(const std::string& path, Mode mode, int recordLength)
    : path_(path), mode_(mode), length_(recordLength)
{
    if (recordLength < 1) throw Error(ERR_INVALID_CALL, "record length below 1");
    // Never through a link: a link planted at the name would have this write elsewhere (ELOOP).
    int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (mode == Mode::Create ? O_CREAT : 0);
    fd_ = ::open(path.c_str(), flags, 0666);
    if (fd_ < 0) throwFileError(errno, path);
}

RecordFile::~RecordFile() { close(); }

RecordFile::RecordFile(RecordFile&& other) noexcept
    : path_(std::move(other.path_)), mode_(other.mode_), length_(other.length_), fd_(other.fd_),
      locked_(std::move(other.locked_))
{
    other.fd_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept
{
    if (this != &other) {
        close();
        path_ = std::move(other.path_);
        mode_ = other.mode_;
        length_ = other.length_;
        fd_ = other.fd_;
        locked_ = std::move(other.locked_);
        other.fd_ = -1;
    }
    return *this;
}

void RecordFile::close()
{
    if (fd_ >= 0) ::close(fd_); // closing the description drops its locks
    fd_ = -1;
    locked_.clear();
}

long long RecordFile::size() const
{
    if (fd_ < 0) throw Error(ERR_INVALID_CALL, path_ + ": file is closed");
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throwFileError(errno, path_);
    return st.st_size;
}

long long RecordFile::recordCount() const { return (size() + length_ - 1) / length_; }

bool RecordFile::holdsRecord(long long n) const { return n >= 1 && size() >= n * length_; }

long long RecordFile::offset(long long n) const
{
    if (n < 1) throw Error(ERR_INVALID_CALL, path_ + ": record number below 1");
    return (n - 1) * length_;
}

void RecordFile::awaitRecord(long long n, bool takeLock)
{
    auto deadline = std::chrono::steady_clock::now() + LOCK_PATIENCE;
    for (;;) {
        if (takeLock) {
            if (takeNow(fd_, offset(n), length_, path_)) {
                locked_.insert(n);
                return;
            }
        } else {
            struct flock fl = recordRange(F_RDLCK, offset(n), length_);
            if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0) throwFileError(errno, path_);
            if (fl.l_type == F_UNLCK) return;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            throw Error(ERR_ACCESS, path_ + ": record " + std::to_string(n) + " is locked by another terminal");
        std::this_thread::sleep_for(LOCK_POLL);
    }
}

bool RecordFile::tryLock(long long n)
{
    if (fd_ < 0) throw Error(ERR_INVALID_CALL, path_ + ": file is closed");
    if (!takeNow(fd_, offset(n), length_, path_)) return false;
    locked_.insert(n);
    return true;
}

std::string RecordFile::read(long long n)
{
    long long at = offset(n);
    if (!holdsRecord(n))
        throw Error(ERR_BAD_FILE, path_ + ": record " + std::to_string(n) + " is not held in full");
    awaitRecord(n, mode_ == Mode::MustExist);
    std::string buf(length_, '\0');
    size_t got = 0;
    while (got < buf.size()) {
        ssize_t r = ::pread(fd_, buf.data() + got, buf.size() - got, at + static_cast<long long>(got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) throwFileError(errno, path_);
        if (r == 0) throw Error(ERR_BAD_FILE, path_ + ": record " + std::to_string(n) + " is not held in full");
        got += static_cast<size_t>(r);
    }
    return buf;
}

void RecordFile::write(long long n, std::string_view bytes)
{
    long long at = offset(n);
    if (fd_ < 0) throw Error(ERR_INVALID_CALL, path_ + ": file is closed");
    bool wasLocked = locked_.count(n) > 0;
    if (mode_ == Mode::MustExist && !wasLocked)
        throw Error(ERR_INVALID_CALL, path_ + ": record " + std::to_string(n) + " was not read for an update");
    std::string buf(bytes.substr(0, length_));
    buf.resize(length_, '\0');
    size_t done = 0;
    while (done < buf.size()) {
        ssize_t r = seam::roomedPwrite(fd_, buf.data() + done, buf.size() - done, at + static_cast<long long>(done));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) throwFileError(errno, path_);
        done += static_cast<size_t>(r);
    }
    // Released after the bytes are down, so no reader sees the record half written.
    if (wasLocked) {
        struct flock fl = recordRange(F_UNLCK, at, length_);
        ::fcntl(fd_, F_OFD_SETLK, &fl);
        locked_.erase(n);
    }
}

namespace {

// Whether `path` still names the file open as `fd`: a change that writes beside the name and
// renames over it leaves a holder of the old file holding nothing.
bool stillNamed(int fd, const std::string& path)
{
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

} // namespace

FileLock::FileLock(const std::string& path, bool createMissing)
{
    const auto deadline = std::chrono::steady_clock::now() + LOCK_PATIENCE;
    for (;;) {
        // Not through a link: a dangling one would have the file made where it points.
        constexpr int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW;
        fd_ = ::open(path.c_str(), flags);
        if (fd_ < 0 && errno == ENOENT && createMissing) {
            fd_ = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
            created_ = fd_ >= 0;
            if (fd_ < 0 && errno == EEXIST) // another terminal made it meanwhile
                fd_ = ::open(path.c_str(), flags);
        }
        if (fd_ < 0) throwFileError(errno, path);
        try {
            // Length 0: the whole file, however long.
            while (!takeNow(fd_, 0, 0, path)) {
                if (std::chrono::steady_clock::now() >= deadline)
                    throw Error(ERR_ACCESS, path + ": held by another terminal");
                std::this_thread::sleep_for(LOCK_POLL);
            }
        } catch (...) {
            ::close(fd_);
            throw;
        }
        if (stillNamed(fd_, path)) return;
        // Replaced (or removed) while this waited: the file under the name now is the one to hold.
        ::close(fd_);
        fd_ = -1;
        created_ = false;
    }
}

FileLock::~FileLock()
{
    if (fd_ >= 0) ::close(fd_); // closing the description lets the lock go
}

std::string freshRecord(int length) { return std::string(static_cast<size_t>(length), '\0'); }

std::string fieldValue(std::string_view record, Field f)
{
    std::string_view raw = record.substr(std::min<size_t>(f.offset, record.size()), f.width);
    raw = raw.substr(0, raw.find('\0'));
    size_t i = 0;
    while (i < raw.size()) i += isLeadByte(static_cast<unsigned char>(raw[i])) ? 2 : 1;
    if (i > raw.size()) raw.remove_suffix(1);
    return trimBlanks(fromSjis(raw));
}

void putField(std::string& record, Field f, std::string_view utf8)
{
    toSjis(utf8); // refuses what CP932 cannot hold before anything is cut
    std::string bytes = toSjis(padRightB(utf8, f.width));
    if (record.size() < static_cast<size_t>(f.offset + f.width)) record.resize(f.offset + f.width, '\0');
    record.replace(f.offset, f.width, bytes);
}

} // namespace rt
