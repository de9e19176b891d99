#include "runtime/files/text_file.h"

#include "runtime/files/file_set.h"

#include "runtime/files/file_error.h"
#include "runtime/files/folder.h"
#include "runtime/files/replace.h"
#include "runtime/seams.h"
#include "runtime/text/text.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

namespace {

[[noreturn]] void failRead(const std::string& path, int err)
{
    noteReadFailure(path, errorNumberForErrno(err));
    throwFileError(err, path);
}

// The rest of an open file, closed afterwards.
std::string readOpen(int fd, const std::string& path)
{
    std::string bytes;
    char buf[65536];
    for (;;) {
        ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            int err = errno;
            ::close(fd);
            failRead(path, err);
        }
        if (r == 0) break;
        bytes.append(buf, static_cast<size_t>(r));
    }
    ::close(fd);
    noteReadSuccess(path);
    return bytes;
}

} // namespace

std::string readFileBytes(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) failRead(path, errno);
    return readOpen(fd, path);
}

std::optional<FileContent> readFileIfPresent(const std::string& path)
{
    // Not blocking, so that a pipe or device under the name is passed over, not waited on.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        const int err = errno;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
        failRead(path, err);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    FileContent content;
    content.modified = st.st_mtim.tv_sec;
    content.bytes = readOpen(fd, path);
    return content;
}

void writeFileBytes(const std::string& path, std::string_view bytes)
{
    refuseRewriteOfUnread(path);
    // Not through a link planted at the name (ELOOP, refused access).
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) throwFileError(errno, path);
    const auto fail = [&](int err) {
        ::close(fd);
        throwFileError(err, path);
    };
    // Room for the new text before the old is touched: on a full disk the file keeps what it held.
    // (A file system without the call, or a file that is no regular one, is written as before.)
    if (!seam::roomFor(bytes.size())) fail(errno);
    if (!bytes.empty() && ::fallocate(fd, 0, 0, static_cast<off_t>(bytes.size())) != 0 &&
        (errno == ENOSPC || errno == EDQUOT || errno == EFBIG || errno == EIO))
        fail(errno);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t r = seam::roomedPwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) fail(errno);
        done += static_cast<size_t>(r);
    }
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 && errno != EINVAL) fail(errno);
    if (::close(fd) != 0) throwFileError(errno, path);
}

std::vector<std::string> readLines(const std::string& path)
{
    const std::string bytes = readFileBytes(path);
    std::vector<std::string> lines;
    for (std::string_view line : sjisLines(bytes)) lines.push_back(fromSjis(line));
    return lines;
}

std::vector<std::string_view> sjisLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    size_t from = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        lines.push_back(bytes.substr(from, i - from));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        from = i + 1;
    }
    if (from < bytes.size()) lines.push_back(bytes.substr(from));
    return lines;
}

std::string linesBytes(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& l : lines) bytes += toSjis(l) + "\r\n";
    return bytes;
}

void writeLines(const std::string& path, const std::vector<std::string>& lines)
{
    writeFileBytes(path, linesBytes(lines)); // all encoded before the file is emptied
}

std::vector<std::string> parseItems(std::string_view sjis, bool colonSeparates, LoneLf loneLf)
{
    std::string s;
    s.reserve(sjis.size());
    for (char c : sjis)
        if (c != '\0') s += c;
    if (!s.empty() && s.back() == '\x1A') s.pop_back();

    const bool lfEnds = loneLf == LoneLf::EndsLine;
    auto isSeparator = [&](char c) {
        return c == ',' || c == '\r' || (colonSeparates && c == ':') || (lfEnds && c == '\n');
    };
    std::vector<std::string> items;
    size_t i = 0, n = s.size();
    bool owed = false; // a comma promises one more item, even an empty one at the end
    for (;;) {
        while (i < n && s[i] == ' ') ++i;
        if (i >= n) {
            if (owed) items.emplace_back();
            break;
        }
        std::string_view item;
        bool quoted = s[i] == '"';
        if (quoted) {
            size_t close = s.find('"', i + 1);
            if (close == std::string::npos) close = n;
            item = std::string_view(s).substr(i + 1, close - i - 1);
            i = std::min(close + 1, n);
            // A bare LF after the closing quote still ends the item: the text is in the quotes.
            while (i < n && !isSeparator(s[i]) && s[i] != '\n') ++i;
        } else {
            size_t start = i;
            while (i < n && !isSeparator(s[i])) ++i;
            item = std::string_view(s).substr(start, i - start);
        }
        items.push_back(fromSjis(item));
        owed = false;
        if (i >= n) break;
        char sep = s[i++];
        if (sep == '\r' && i < n && s[i] == '\n') ++i;
        owed = sep == ',' || sep == ':';
    }
    return items;
}

std::vector<std::string> readItems(const std::string& path, bool colonSeparates, LoneLf loneLf)
{
    return parseItems(readFileBytes(path), colonSeparates, loneLf);
}

std::string itemLine(const std::vector<std::string>& items)
{
    std::string line;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) line += ',';
        line += '"' + items[i] + '"';
    }
    return line;
}

std::string itemLinesBytes(const std::vector<std::vector<std::string>>& rows)
{
    std::string bytes;
    for (const auto& row : rows) bytes += toSjis(itemLine(row)) + "\r\n";
    return bytes;
}

void writeItemLines(const std::string& path, const std::vector<std::vector<std::string>>& rows)
{
    writeFileBytes(path, itemLinesBytes(rows));
}

void writeFileBytesReplacing(const std::string& path, std::string_view bytes)
{
    refuseRewriteOfUnread(path);
    // Named by its writer, so that the start removes what a killed one left.
    writeFileReplacing(path, bytes, ownTempPrefix("." + fileNameOf(path)));
}

} // namespace rt
