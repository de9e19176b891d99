#include "runtime/files/replace.h"

#include "runtime/files/file_error.h"
#include "runtime/seams.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

namespace {

// A random name clashes with a taken one only when planted there; a few tries are plenty.
constexpr int NAME_TRIES = 100;

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string randomHex()
{
    unsigned char bytes[8];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t r = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) throwFileError(errno, "getrandom");
        got += static_cast<size_t>(r);
    }
    return hexOf(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The call itself is not known to the file system (NFS), the kernel or its C library.
bool flagRefused(int err)
{
    return err == EINVAL || err == ENOSYS || err == ENOTSUP || err == EOPNOTSUPP;
}

} // namespace

std::string hexOf(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string randomTempName(std::string_view prefix)
{
    return std::string(prefix) + randomHex() + ".tmp";
}

TempFile::TempFile(const std::string& beside, std::string_view prefix)
{
    const std::string folder = folderOf(beside);
    for (int i = 0; i < NAME_TRIES; ++i) {
        std::string path = (beside.find('/') == std::string::npos ? std::string() : folder + "/") + randomTempName(prefix);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST || errno == ELOOP) continue;
            throwFileError(errno, path);
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int err = errno;
            ::close(fd);
            ::unlink(path.c_str());
            throwFileError(err, path);
        }
        path_ = std::move(path);
        fd_ = fd;
        dev_ = st.st_dev;
        ino_ = st.st_ino;
        return;
    }
    throwFileError(EEXIST, folder);
}

TempFile::~TempFile() { discard(); }

TempFile::TempFile(TempFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_), dev_(other.dev_), ino_(other.ino_)
{
    other.path_.clear();
    other.fd_ = -1;
}

TempFile& TempFile::operator=(TempFile&& other) noexcept
{
    if (this != &other) {
        discard();
        path_ = std::move(other.path_);
        fd_ = other.fd_;
        dev_ = other.dev_;
        ino_ = other.ino_;
        other.path_.clear();
        other.fd_ = -1;
    }
    return *this;
}

void TempFile::closeFd()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void TempFile::write(std::string_view bytes)
{
    if (fd_ < 0) throwFileError(EBADF, path_);
    const auto fail = [&](int err) {
        closeFd();
        throwFileError(err, path_);
    };
    if (!seam::roomFor(bytes.size())) fail(errno);
    if (!bytes.empty() && ::fallocate(fd_, 0, 0, static_cast<off_t>(bytes.size())) != 0 &&
        (errno == ENOSPC || errno == EDQUOT || errno == EFBIG || errno == EIO))
        fail(errno);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t r = seam::roomedPwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) fail(errno);
        done += static_cast<size_t>(r);
    }
    if (::fsync(fd_) != 0) fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throwFileError(errno, path_);
}

void TempFile::keepModeOf(const std::string& target)
{
    if (fd_ < 0) throwFileError(EBADF, path_);
    struct stat old {};
    if (::lstat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
    struct stat own {};
    if (::fstat(fd_, &own) != 0) throwFileError(errno, path_);
    // The group first: a change of group may clear the set-group bit the mode then gives back.
    // A group this user is not in is refused, and the file keeps the folder's.
    if (own.st_gid != old.st_gid) (void)::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
    // A share that keeps no modes refuses; the file is written as it would have been.
    if ((own.st_mode & 07777) != (old.st_mode & 07777)) (void)::fchmod(fd_, old.st_mode & 07777);
}

void TempFile::replace(const std::string& target)
{
    closeFd();
    replaceFile(path_, target);
    path_.clear();
}

bool TempFile::moveInIfFree(const std::string& target)
{
    closeFd();
    if (!moveNoReplace(path_, target)) return false;
    path_.clear();
    return true;
}

void TempFile::discard()
{
    closeFd();
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
}

void TempFile::release()
{
    closeFd();
    path_.clear();
}

void replaceFile(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0) throwFileError(errno, to);
}

bool moveNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (!flagRefused(errno)) throwFileError(errno, to);

    if (::link(from.c_str(), to.c_str()) != 0) {
        const int err = errno;
        // A retried request may find the link its first try made.
        if (err != EEXIST || !sameFile(from, to)) {
            if (err == EEXIST) return false;
            throwFileError(err, to);
        }
    }
    // The file is in under its new name; a leftover old name is only a second name of it.
    ::unlink(from.c_str());
    return true;
}

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throwFileError(errno, folder);
    // Some file systems cannot sync a folder (EINVAL): their names are as safe as they get.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        const int err = errno;
        ::close(fd);
        throwFileError(err, folder);
    }
    ::close(fd);
}

void syncFolderOf(const std::string& path)
{
    syncFolder(folderOf(path));
}

void writeFileReplacing(const std::string& target, std::string_view bytes, std::string_view prefix)
{
    TempFile temp(target, prefix);
    temp.keepModeOf(target);
    temp.write(bytes);
    temp.replace(target);
    syncFolderOf(target);
}

} // namespace rt
