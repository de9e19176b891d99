#pragma once
// Files that other terminals read are written beside their names and moved in whole: a crash
// leaves the old file or the new one, never a mix, and nothing is written through a link.
#include <string>
#include <string_view>
#include <sys/types.h>

namespace rt {

// A new file in the folder of `beside`, named `prefix` + 16 random hexadecimal digits + ".tmp".
// Created exclusively and never through a link (O_CREAT | O_EXCL | O_NOFOLLOW): a name that is
// taken, a planted link included, is passed over for another. Mode 0666 less the umask, or what
// the share gives. Removed when destroyed unless moved in.
class TempFile {
public:
    TempFile(const std::string& beside, std::string_view prefix);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;

    const std::string& path() const { return path_; }
    // Its device and inode, which its name keeps after a move or a link.
    dev_t device() const { return dev_; }
    ino_t inode() const { return ino_; }

    // Takes the mode of the plain file at `target`, and its group where this process may give
    // it (the owner's group or one the user is in), so that a rewrite leaves the accounts that
    // share the folder by group their access. Nothing when `target` is missing or no plain file
    // (a link is not followed). Called before write().
    void keepModeOf(const std::string& target);

    // Writes the bytes as the whole content, syncs them to the disk and closes the file. The
    // room is taken first: a full disk fails here (61) before any target is touched.
    void write(std::string_view bytes);

    // Renamed over `target`, replacing what is there. The folder is not synced (see syncFolder).
    void replace(const std::string& target);
    // Moved to `target` only when nothing has that name: false when it is taken, and then this
    // file stays as it was. See moveNoReplace.
    bool moveInIfFree(const std::string& target);

    // Removes the file now (when not moved in); no error.
    void discard();
    // Leaves the file where it is, no longer removed on destruction.
    void release();

private:
    void closeFd();

    std::string path_;
    int fd_ = -1;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
};

// `prefix` + 16 random hexadecimal digits + ".tmp".
std::string randomTempName(std::string_view prefix);
// Two lower-case hexadecimal digits a byte.
std::string hexOf(std::string_view bytes);

// rename(2): `to` is replaced, a link at `to` as the link itself.
void replaceFile(const std::string& from, const std::string& to);

// Moves `from` to `to` only when nothing has the name `to`, in one step of the file system:
// renameat2 with RENAME_NOREPLACE, or, where the file system refuses that call (EINVAL,
// ENOSYS, ENOTSUP), link + unlink, whose link fails on a taken name as well. A link the
// server made although it answered with an error (a retried request) counts as made. False
// when the name is taken; other failures throw.
bool moveNoReplace(const std::string& from, const std::string& to);

// fsync of a folder, so that the names moved in or removed there outlast a power cut.
void syncFolder(const std::string& folder);
// The folder that holds `path`.
void syncFolderOf(const std::string& path);

// The whole step: the bytes written into a TempFile beside `target` with its mode and group,
// synced, renamed over it, and the folder synced. A failure leaves `target` as it was and no
// temporary file.
void writeFileReplacing(const std::string& target, std::string_view bytes, std::string_view prefix);

} // namespace rt
