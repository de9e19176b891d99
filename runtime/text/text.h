#pragma once
// Text as the system counts it. Inside the program text is UTF-8; on disk and wherever a
// position or a width is counted, it is CP932 (Windows Shift-JIS) and counts bytes.
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// CP932 <-> UTF-8 as Windows code page 932 reads and writes it. Every byte string decodes, and
// its text encodes back to the same bytes (bytes Windows leaves unassigned become private code
// points; a pair Windows reads as a character it writes as another pair becomes that character
// and a pair mark, see text.cpp). Text CP932 cannot hold throws Error(ERR_INVALID_CALL) naming
// the character; it is never turned into "?".
std::string toSjis(std::string_view utf8);
std::string fromSjis(std::string_view sjis);

// A pair mark: invisible, part of the character before it, no character and no byte of its own.
bool isPairMark(char32_t cp);

// The text without pair marks: each character as Windows holds it, for what Windows keeps in
// Unicode (file names).
std::string withoutPairMarks(std::string_view utf8);

// The offset of the first byte that starts no CP932 character (0x80, 0xA0, 0xFD-0xFF, an
// unassigned pair, a lead byte without its trail); nullopt when every byte belongs to one.
// Control characters count as characters. The codec decodes such bytes all the same.
std::optional<size_t> firstUnassignedByte(std::string_view sjis);

// The first character of the text that CP932 cannot hold, nullopt when it holds them all.
std::optional<std::string> firstUnencodable(std::string_view utf8);

// How many bytes a character that decoding gave for bytes without a character of their own
// (a single byte Windows leaves unassigned or uses alone, a lead byte without its trail, an
// unassigned pair) stands for: 1 or 2. 0 for any other character.
int standInBytes(char32_t cp);
// What such a character is shown and printed as: the system's default character, as wide as
// its bytes ("･" for one, "・" for a pair); any other character is itself.
char32_t shownCharacter(char32_t cp);
// The text with every stand-in as shownCharacter() gives it.
std::string withStandInsShown(std::string_view utf8);

// Width in Shift-JIS bytes (a half-width character 1, a double-byte character 2).
int lenB(std::string_view utf8);

// Byte-counted views, 1-based like the system's own; they never split a double-byte
// character: a cut that would fall inside one stops before it.
std::string leftB(std::string_view utf8, int bytes);
std::string rightB(std::string_view utf8, int bytes);
std::string midB(std::string_view utf8, int start, int bytes = -1);

// Counted in characters, whatever their width: the number of characters, and the first `count`.
int lenChars(std::string_view utf8);
std::string leftChars(std::string_view utf8, int count);

// Exactly `width` bytes: cut (before a double-byte character that would be split, then a
// blank) or padded with half-width blanks on the right / on the left.
std::string padRightB(std::string_view utf8, int width);
std::string padLeftB(std::string_view utf8, int width);

// 1-based byte position of `needle` in `hay` from byte `start`, 0 when absent.
// instrB compares bytes at every byte position; instrChar matches only at character starts.
int instrB(std::string_view hay, std::string_view needle, int start = 1);
int instrChar(std::string_view hay, std::string_view needle, int start = 1);

// Every CR and LF taken out.
std::string withoutLineBreaks(std::string_view utf8);

// Trim half-width (0x20) and full-width (0x8140) blanks only.
std::string trimBlanks(std::string_view utf8);
std::string trimLeftBlanks(std::string_view utf8);
std::string trimRightBlanks(std::string_view utf8);

// The leading number of a text: blanks (half-width, tab, CR, LF) skipped, sign, digits, decimal
// point, exponent; empty, non-numeric or full-width digits give 0.
double val(std::string_view utf8);

// Rounding half away from zero.
long long roundHalfAway(double v);

// Full-width conversion of half-width characters (ASCII and half-width katakana, with voiced
// marks joined), and its narrow counterpart.
std::string toWide(std::string_view utf8);
std::string toNarrow(std::string_view utf8);

// Half-width digits 0-9 to full-width, other characters unchanged.
std::string digitsToWide(std::string_view utf8);

} // namespace rt
