#pragma once
// Sequential text files: CP932 on disk, CR LF line ends, always read and written whole.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Every line of the file. A line ends at CR LF, at a lone CR or at a bare LF; a last line
// without an end counts. A missing file is error 63.
std::vector<std::string> readLines(const std::string& path);
// The lines of bytes read from a file, by the same rules, still in CP932.
std::vector<std::string_view> sjisLines(std::string_view bytes);

// Rewrites the file whole (created when missing), each line followed by CR LF. The room for the
// new text is taken first: a full disk leaves the file as it was.
void writeLines(const std::string& path, const std::vector<std::string>& lines);

// How a lone LF reads in item input: as a character of the item, as Windows reads it (the
// list files other terminals number alike), or as a line end (a file a Linux editor wrote).
enum class LoneLf { InItem, EndsLine };

// The items of the file as one stream. An item ends at a comma (and a colon when
// `colonSeparates`) outside double quotes, at CR or CR LF, or at the end; a lone LF belongs
// to an unquoted item unless `loneLf` makes it a line end. Half-width blanks before an item are skipped; a quoted item keeps
// everything up to the next double quote, without the quotes, and what follows its closing
// quote up to the next separator is dropped. NUL bytes are ignored; a Ctrl-Z as the last
// byte ends the file. A line end yields an empty item for an empty line. Items are not
// trimmed. A missing file is error 63.
std::vector<std::string> readItems(const std::string& path, bool colonSeparates = true,
                                   LoneLf loneLf = LoneLf::InItem);
std::vector<std::string> parseItems(std::string_view sjis, bool colonSeparates = true,
                                    LoneLf loneLf = LoneLf::InItem);

// One item line without its line end: each item in double quotes, without escaping, joined by commas.
std::string itemLine(const std::vector<std::string>& items);

// Rewrites the file whole with one item line, CR LF, per row.
void writeItemLines(const std::string& path, const std::vector<std::vector<std::string>>& rows);

// The bytes writeLines and writeItemLines write, for a file written another way.
std::string linesBytes(const std::vector<std::string>& lines);
std::string itemLinesBytes(const std::vector<std::vector<std::string>>& rows);

// The file's raw bytes, error 63 when missing; and a whole rewrite of raw bytes.
std::string readFileBytes(const std::string& path);

// A regular file read through one opening, with the time of its last write. Nothing when no
// regular file is there (missing, a folder, a device); other failures throw as readFileBytes.
struct FileContent {
    std::string bytes;
    std::time_t modified = 0;
};
std::optional<FileContent> readFileIfPresent(const std::string& path);
// In place; a link at the name is refused (75), never written through.
void writeFileBytes(const std::string& path, std::string_view bytes);

// A whole rewrite of a file that other terminals read: the bytes written beside it under a dot
// name made from its own and renamed over it (writeFileReplacing), so a crash leaves the old
// file or the new one. Refused, touching nothing, as writeFileBytes is for a file whose last
// read failed.
void writeFileBytesReplacing(const std::string& path, std::string_view bytes);

} // namespace rt
