#include "runtime/text/text.h"

#include "runtime/error.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <iconv.h>
#include <optional>
#include <unordered_map>
#include <vector>

namespace rt {

namespace {

// One iconv handle per direction and thread, reset before each use.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw Error(ERR_INVALID_CALL, std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of `in`; returns false at the first byte sequence it cannot convert,
    // with `failedAt` set to its offset in `in`.
    bool convert(std::string_view in, std::string& out, size_t& failedAt)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        out.clear();
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char buf[1024];
        while (srcLeft > 0) {
            char* dst = buf;
            size_t dstLeft = sizeof buf;
            size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buf, dst - buf);
            if (r == static_cast<size_t>(-1) && errno != E2BIG) {
                failedAt = in.size() - srcLeft;
                return false;
            }
        }
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(buf, dst - buf);
        return true;
    }

private:
    iconv_t cd_;
};

// Length of the UTF-8 sequence that starts with `b` (1 for a stray byte).
size_t utf8Length(unsigned char b)
{
    if (b < 0x80) return 1;
    if ((b & 0xE0) == 0xC0) return 2;
    if ((b & 0xF0) == 0xE0) return 3;
    if ((b & 0xF8) == 0xF0) return 4;
    return 1;
}

char32_t decodeUtf8(std::string_view ch)
{
    auto b = [&](size_t i) { return static_cast<unsigned char>(ch[i]); };
    switch (ch.size()) {
    case 1: return b(0);
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    }
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// CP932 as Windows code page 932 decodes it, every byte string kept. The assigned pairs, the
// half-width katakana, the user-defined rows (0xF040-0xF9FC to U+E000-U+E757) and the NEC and
// IBM extension rows come from iconv's CP932, which agrees with Windows both ways; Windows' own
// single bytes are added: 0x80 to U+0080, 0xA0 to U+F8F0, 0xFD-0xFF to U+F8F1-U+F8F3.
//
// Some characters have more than one pair: Windows reads them all to one character and writes it
// as the first in its order (JIS X 0208, then NEC row 13, then the IBM extensions 0xFA40-0xFC4B,
// then the NEC-selected IBM extensions 0xED40-0xEEFC): 0xEEE0 and 0xFBFC both read as U+9AD9,
// which is written 0xFBFC. A pair Windows does not write reads as its character followed by an
// invisible mark, an ideographic variation selector no registered sequence uses (VS256 for the
// character's first such pair in byte order, VS255 for its second): the text shows the character,
// and the mark writes the pair back. The character without the mark, as typed, writes Windows'
// pair. A mark after any other character (or none) writes nothing. The private point such a pair
// was read as before (below) still writes it.
//
// What Windows leaves unassigned goes to supplementary private use plane 15, so that it encodes
// back to its own bytes:
//   U+F0000 + b                 a lead byte b (0x81-0x9F, 0xE0-0xFC) with no trail byte after
//                               it: cut at the end of a line, a field or the text, or followed by
//                               a byte that cannot be a trail (below 0x40, 0x7F, 0xFD-0xFF);
//   U+F0000 + (lead << 8 | tr)  an unassigned pair (U+F8140-U+FFCFC).
// iconv's one-way forms (U+00A5 to 0x5C, U+301C to 0x8160, ...) still encode; nothing else does.
constexpr char32_t PRIVATE_BYTES = 0xF0000;

// The marks of the pairs Windows writes another way, by their rank among the character's pairs.
constexpr char32_t PAIR_MARKS[] = {0xE01EF, 0xE01EE};

// 1 or 2 when `cp` is the first or second pair mark, 0 otherwise.
int markRank(char32_t cp)
{
    for (int i = 0; i < 2; ++i)
        if (cp == PAIR_MARKS[i]) return i + 1;
    return 0;
}

// The byte length of the pair mark at the start of `utf8`, 0 when none is there.
size_t markLength(std::string_view utf8)
{
    if (utf8.size() < 4 || utf8Length(static_cast<unsigned char>(utf8[0])) != 4) return 0;
    // Only a whole sequence: a broken one would swallow the bytes after its first.
    for (size_t i = 1; i < 4; ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) return 0;
    return markRank(decodeUtf8(utf8.substr(0, 4))) != 0 ? 4 : 0;
}

// The bytes of one character from `i`: its code point and the pair marks right after it.
size_t unitLength(std::string_view utf8, size_t i)
{
    size_t n = std::min(utf8Length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    while (size_t m = markLength(utf8.substr(i + n))) n += m;
    return n;
}

bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

class Cp932Table {
public:
    // What a pair reads as: a code point, and the rank of its mark (0 for none).
    struct Read {
        char32_t cp = 0;
        int mark = 0;
    };

    Cp932Table() : pairs_(0x10000)
    {
        Converter dec("UTF-8", "CP932"), enc("CP932", "UTF-8");
        for (int b = 0; b < 0x100; ++b) single_[b] = singleByte(dec, static_cast<unsigned char>(b));
        std::unordered_map<char32_t, int> otherPairs;
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLeadByte(lead)) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail)
                if (isTrailByte(trail)) pairs_[lead << 8 | trail] = pair(dec, enc, lead, trail, otherPairs);
        }
        for (int b = 0; b < 0x100; ++b) encode_.emplace(key(single_[b], 0), std::string(1, static_cast<char>(b)));
        for (int p = 0; p < 0x10000; ++p) {
            if (pairs_[p].cp == 0) continue;
            const std::string bytes{static_cast<char>(p >> 8), static_cast<char>(p & 0xFF)};
            encode_.emplace(key(pairs_[p].cp, pairs_[p].mark), bytes);
            // Earlier readings gave such a pair its private point (file names may hold it).
            if (pairs_[p].mark != 0) encode_.emplace(key(PRIVATE_BYTES + p, 0), bytes);
        }
    }

    char32_t single(unsigned char b) const { return single_[b]; }
    Read pair(unsigned char lead, unsigned char trail) const { return pairs_[lead << 8 | trail]; }

    // The bytes of a character (with the rank of its mark) that decoding gives, empty for any other.
    std::string bytesOf(char32_t cp, int mark = 0) const
    {
        auto it = encode_.find(key(cp, mark));
        return it == encode_.end() ? std::string() : it->second;
    }

private:
    static uint64_t key(char32_t cp, int mark) { return static_cast<uint64_t>(cp) << 2 | static_cast<uint64_t>(mark); }

    static char32_t only(const std::string& utf8)
    {
        size_t n = utf8.empty() ? 0 : utf8Length(static_cast<unsigned char>(utf8[0]));
        return n != 0 && n == utf8.size() ? decodeUtf8(utf8) : 0;
    }

    static char32_t singleByte(Converter& dec, unsigned char b)
    {
        if (b == 0x80) return 0x80;
        if (b == 0xA0) return 0xF8F0;
        if (b >= 0xFD) return 0xF8F1 + (b - 0xFD);
        if (isLeadByte(b)) return PRIVATE_BYTES + b;
        std::string out;
        size_t failedAt = 0;
        char32_t cp = dec.convert(std::string(1, static_cast<char>(b)), out, failedAt) ? only(out) : 0;
        return cp != 0 || b == 0 ? cp : PRIVATE_BYTES + b;
    }

    // Pairs come in byte order, so `otherPairs` ranks a character's pairs Windows does not write.
    static Read pair(Converter& dec, Converter& enc, int lead, int trail, std::unordered_map<char32_t, int>& otherPairs)
    {
        const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
        const Read unassigned{PRIVATE_BYTES + (lead << 8 | trail), 0};
        std::string utf8, back, again;
        size_t failedAt = 0;
        if (!dec.convert(bytes, utf8, failedAt) || only(utf8) == 0 || !enc.convert(utf8, back, failedAt))
            return unassigned;
        const char32_t cp = only(utf8);
        if (back == bytes) return {cp, 0};
        // Windows writes the character as another pair, which must read back as it.
        if (back.size() != 2 || !dec.convert(back, again, failedAt) || again != utf8) return unassigned;
        int& rank = otherPairs[cp];
        if (rank == 2) return unassigned;
        return {cp, ++rank};
    }

    char32_t single_[0x100];
    std::vector<Read> pairs_;
    std::unordered_map<uint64_t, std::string> encode_;
};

const Cp932Table& cp932()
{
    static const Cp932Table table;
    return table;
}

// The CP932 bytes of one character, empty when CP932 cannot hold it: the table's, else
// iconv's one-way forms of one or two bytes.
std::string encodeChar(char32_t cp, std::string_view utf8)
{
    std::string out = cp932().bytesOf(cp);
    if (!out.empty() || (cp >= PRIVATE_BYTES && cp <= 0x10FFFF)) return out;
    thread_local Converter enc("CP932", "UTF-8");
    size_t failedAt = 0;
    if (!enc.convert(utf8, out, failedAt) || out.size() > 2) out.clear();
    return out;
}

// A character CP932 cannot hold counts as two bytes wide in the views; in byte searches it
// stands as 0xFF 0xFF, and a match is checked for it character by character.
constexpr char UNENCODABLE[] = "\xFF\xFF";

// The first code point of a character (which may carry pair marks).
char32_t leadingCodePoint(std::string_view ch)
{
    return decodeUtf8(ch.substr(0, std::min(utf8Length(static_cast<unsigned char>(ch[0])), ch.size())));
}

// The CP932 bytes of one character with its marks, nullopt when CP932 cannot hold it. A mark
// writes its pair, unless `asTyped`: then the character writes as Windows writes it.
std::optional<std::string> sjisOfChar(std::string_view ch, bool asTyped = false)
{
    const size_t n = std::min(utf8Length(static_cast<unsigned char>(ch[0])), ch.size());
    const std::string_view base = ch.substr(0, n);
    if (base.size() == 1 && static_cast<unsigned char>(base[0]) < 0x80) return std::string(base);
    if (base.size() == 1) return std::nullopt; // a stray byte, not UTF-8
    const char32_t cp = decodeUtf8(base);
    std::string canonical;
    appendUtf8(canonical, cp);
    if (canonical != base || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    if (markRank(cp) != 0) return std::string(); // a mark with no character before it
    if (n < ch.size() && !asTyped) {
        std::string own = cp932().bytesOf(cp, markRank(decodeUtf8(ch.substr(n, 4))));
        if (!own.empty()) return own;
    }
    std::string out = encodeChar(cp, base);
    if (out.empty()) return std::nullopt;
    return out;
}

// A text cut into characters, each with its UTF-8 and its CP932 place.
struct Segmented {
    struct Char {
        size_t u8Off, u8Len;
        size_t sjOff, sjLen;
        bool unencodable;
    };
    std::string sjis;
    std::vector<Char> chars;
};

// `asTyped` gives every character the pair Windows writes, as a search compares them.
Segmented segment(std::string_view utf8, bool asTyped = false)
{
    Segmented s;
    s.chars.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = unitLength(utf8, i);
        const std::optional<std::string> sj = sjisOfChar(utf8.substr(i, n), asTyped);
        const std::string_view bytes = sj ? std::string_view(*sj) : std::string_view(UNENCODABLE);
        s.chars.push_back({i, n, s.sjis.size(), bytes.size(), !sj});
        s.sjis += bytes;
        i += n;
    }
    return s;
}

// The characters lying wholly inside the 0-based byte window [from, to).
std::string window(std::string_view utf8, const Segmented& s, long long from, long long to)
{
    size_t first = std::string::npos, end = 0;
    for (const auto& c : s.chars) {
        long long a = static_cast<long long>(c.sjOff), b = a + static_cast<long long>(c.sjLen);
        if (a >= from && b <= to) {
            if (first == std::string::npos) first = c.u8Off;
            end = c.u8Off + c.u8Len;
        }
    }
    if (first == std::string::npos) return {};
    return std::string(utf8.substr(first, end - first));
}

void requireNonNegative(long long v, const char* what)
{
    if (v < 0) throw Error(ERR_INVALID_CALL, std::string("negative ") + what);
}

// Checks a byte match for characters CP932 cannot hold: in the matched bytes each must meet the
// same character on the other side (their stand-in bytes alone prove nothing).
bool placeholdersAgree(std::string_view hay, const Segmented& h, std::string_view needle, const Segmented& n,
                       size_t at)
{
    size_t needleBad = 0, met = 0;
    for (const auto& c : n.chars) needleBad += c.unencodable;
    size_t k = 0;
    for (const auto& hc : h.chars) {
        if (hc.sjOff < at || hc.sjOff >= at + n.sjis.size()) continue;
        while (k < n.chars.size() && n.chars[k].sjOff < hc.sjOff - at) ++k;
        const bool aligned = k < n.chars.size() && n.chars[k].sjOff == hc.sjOff - at;
        const bool needleIsBad = aligned && n.chars[k].unencodable;
        if (!hc.unencodable && !needleIsBad) continue;
        if (!hc.unencodable || !needleIsBad) return false;
        if (hay.substr(hc.u8Off, hc.u8Len) != needle.substr(n.chars[k].u8Off, n.chars[k].u8Len)) return false;
        ++met;
    }
    return met == needleBad;
}

int instrImpl(std::string_view hay, std::string_view needle, int start, bool charStartsOnly)
{
    if (start < 1) throw Error(ERR_INVALID_CALL, "search start before the text");
    // A character read from a pair Windows does not write is the same character as typed.
    Segmented h = segment(hay, true), n = segment(needle, true);
    if (static_cast<size_t>(start) > h.sjis.size()) return 0;
    if (n.sjis.empty()) return start;
    std::vector<bool> isStart(h.sjis.size() + 1, false);
    for (const auto& c : h.chars) isStart[c.sjOff] = true;
    for (size_t p = h.sjis.find(n.sjis, start - 1); p != std::string::npos; p = h.sjis.find(n.sjis, p + 1)) {
        if (charStartsOnly && !isStart[p]) continue;
        if (placeholdersAgree(hay, h, needle, n, p)) return static_cast<int>(p) + 1;
    }
    return 0;
}

constexpr char32_t FULL_BLANK = 0x3000;

// Half-width katakana and punctuation U+FF61..U+FF9F and their full-width forms.
constexpr char32_t HALF_KANA_WIDE[] = {
    U'。', U'「', U'」', U'、', U'・', U'ヲ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ャ', U'ュ', U'ョ', U'ッ', U'ー',
    U'ア', U'イ', U'ウ', U'エ', U'オ', U'カ', U'キ', U'ク', U'ケ', U'コ', U'サ', U'シ', U'ス', U'セ', U'ソ', U'タ',
    U'チ', U'ツ', U'テ', U'ト', U'ナ', U'ニ', U'ヌ', U'ネ', U'ノ', U'ハ', U'ヒ', U'フ', U'ヘ', U'ホ', U'マ', U'ミ',
    U'ム', U'メ', U'モ', U'ヤ', U'ユ', U'ヨ', U'ラ', U'リ', U'ル', U'レ', U'ロ', U'ワ', U'ン', U'゛', U'゜',
};
constexpr char32_t HALF_KANA_FIRST = 0xFF61;
constexpr char32_t HALF_VOICED = 0xFF9E, HALF_SEMI_VOICED = 0xFF9F;

bool takesVoicedMark(char32_t half) { return (half >= 0xFF76 && half <= 0xFF84) || (half >= 0xFF8A && half <= 0xFF8E); }
bool takesSemiVoicedMark(char32_t half) { return half >= 0xFF8A && half <= 0xFF8E; }

// The characters of a text, each with the pair marks that follow it.
std::vector<std::string_view> characters(std::string_view utf8)
{
    std::vector<std::string_view> out;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = unitLength(utf8, i);
        out.push_back(utf8.substr(i, n));
        i += n;
    }
    return out;
}

} // namespace

std::string toSjis(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (auto ch : characters(utf8)) {
        std::optional<std::string> sj = sjisOfChar(ch);
        if (!sj)
            throw Error(ERR_INVALID_CALL, "the character \"" + std::string(ch) + "\" cannot be written in Shift-JIS (CP932)");
        out += *sj;
    }
    return out;
}

std::string fromSjis(std::string_view sjis)
{
    const Cp932Table& t = cp932();
    std::string out;
    out.reserve(sjis.size() * 3 / 2);
    for (size_t i = 0; i < sjis.size(); ++i) {
        const auto b = static_cast<unsigned char>(sjis[i]);
        const auto next = i + 1 < sjis.size() ? static_cast<unsigned char>(sjis[i + 1]) : 0;
        if (b < 0x80) out += static_cast<char>(b);
        else if (isLeadByte(b) && isTrailByte(next)) {
            const Cp932Table::Read r = t.pair(b, next);
            appendUtf8(out, r.cp);
            if (r.mark != 0) appendUtf8(out, PAIR_MARKS[r.mark - 1]);
            ++i;
        }
        else appendUtf8(out, t.single(b));
    }
    return out;
}

std::optional<size_t> firstUnassignedByte(std::string_view sjis)
{
    const Cp932Table& t = cp932();
    for (size_t i = 0; i < sjis.size(); ++i) {
        const auto b = static_cast<unsigned char>(sjis[i]);
        const auto next = i + 1 < sjis.size() ? static_cast<unsigned char>(sjis[i + 1]) : 0;
        if (b < 0x80) continue;
        if (isLeadByte(b) && isTrailByte(next)) {
            if (standInBytes(t.pair(b, next).cp) != 0) return i;
            ++i;
        }
        else if (standInBytes(t.single(b)) != 0) return i;
    }
    return std::nullopt;
}

bool isPairMark(char32_t cp) { return markRank(cp) != 0; }

std::string withoutPairMarks(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = markLength(utf8.substr(i));
        if (n == 0) out += utf8[i++];
        else i += n;
    }
    return out;
}

std::optional<std::string> firstUnencodable(std::string_view utf8)
{
    for (auto ch : characters(utf8))
        if (!sjisOfChar(ch)) return std::string(ch);
    return std::nullopt;
}

int standInBytes(char32_t cp)
{
    if (cp == 0x80 || (cp >= 0xF8F0 && cp <= 0xF8F3)) return 1;
    if (cp >= PRIVATE_BYTES + 0x80 && cp <= PRIVATE_BYTES + 0xFF) return 1;
    if (cp >= PRIVATE_BYTES + 0x8140 && cp <= PRIVATE_BYTES + 0xFCFC) return 2;
    return 0;
}

char32_t shownCharacter(char32_t cp)
{
    switch (standInBytes(cp)) {
    case 1: return 0xFF65;
    case 2: return 0x30FB;
    default: return cp;
    }
}

std::string withStandInsShown(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::string_view ch : characters(utf8)) {
        const char32_t cp = leadingCodePoint(ch);
        if (shownCharacter(cp) == cp)
            out += ch;
        else
            appendUtf8(out, shownCharacter(cp));
    }
    return out;
}

namespace {

// A text of plain ASCII is its own CP932, a byte a character: no need to cut it into characters.
bool plainAscii(std::string_view utf8)
{
    return std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

int lenB(std::string_view utf8)
{
    if (plainAscii(utf8)) return static_cast<int>(utf8.size());
    return static_cast<int>(segment(utf8).sjis.size());
}

std::string leftB(std::string_view utf8, int bytes)
{
    requireNonNegative(bytes, "length");
    if (plainAscii(utf8)) return std::string(utf8.substr(0, static_cast<size_t>(bytes)));
    return window(utf8, segment(utf8), 0, bytes);
}

std::string rightB(std::string_view utf8, int bytes)
{
    requireNonNegative(bytes, "length");
    Segmented s = segment(utf8);
    long long len = static_cast<long long>(s.sjis.size());
    return window(utf8, s, len - bytes, len);
}

std::string midB(std::string_view utf8, int start, int bytes)
{
    if (start < 1) throw Error(ERR_INVALID_CALL, "start before the text");
    if (plainAscii(utf8)) {
        const size_t from = static_cast<size_t>(start - 1);
        if (from >= utf8.size()) return {};
        return std::string(utf8.substr(from, bytes < 0 ? std::string_view::npos : static_cast<size_t>(bytes)));
    }
    Segmented s = segment(utf8);
    long long from = start - 1;
    long long to = bytes < 0 ? static_cast<long long>(s.sjis.size()) : from + bytes;
    return window(utf8, s, from, to);
}

int lenChars(std::string_view utf8) { return static_cast<int>(characters(utf8).size()); }

std::string leftChars(std::string_view utf8, int count)
{
    requireNonNegative(count, "length");
    const std::vector<std::string_view> chars = characters(utf8);
    size_t end = 0;
    for (size_t i = 0; i < chars.size() && i < static_cast<size_t>(count); ++i)
        end += chars[i].size();
    return std::string(utf8.substr(0, end));
}

std::string padRightB(std::string_view utf8, int width)
{
    requireNonNegative(width, "width");
    std::string out = leftB(utf8, width);
    out.append(width - lenB(out), ' ');
    return out;
}

std::string padLeftB(std::string_view utf8, int width)
{
    requireNonNegative(width, "width");
    std::string kept = leftB(utf8, width);
    return std::string(width - lenB(kept), ' ') + kept;
}

int instrB(std::string_view hay, std::string_view needle, int start) { return instrImpl(hay, needle, start, false); }

int instrChar(std::string_view hay, std::string_view needle, int start) { return instrImpl(hay, needle, start, true); }

std::string withoutLineBreaks(std::string_view utf8)
{
    std::string out;
    for (char c : utf8)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

namespace {

std::string_view withoutLeftBlanks(std::string_view utf8)
{
    size_t i = 0;
    while (i < utf8.size()) {
        if (utf8[i] == ' ') ++i;
        else if (utf8.substr(i, 3) == "\u3000") i += 3;
        else break;
    }
    return utf8.substr(i);
}

std::string_view withoutRightBlanks(std::string_view utf8)
{
    size_t e = utf8.size();
    while (e > 0) {
        if (utf8[e - 1] == ' ') --e;
        else if (e >= 3 && utf8.substr(e - 3, 3) == "\u3000") e -= 3;
        else break;
    }
    return utf8.substr(0, e);
}

} // namespace

std::string trimLeftBlanks(std::string_view utf8) { return std::string(withoutLeftBlanks(utf8)); }

std::string trimRightBlanks(std::string_view utf8) { return std::string(withoutRightBlanks(utf8)); }

std::string trimBlanks(std::string_view utf8) { return std::string(withoutRightBlanks(withoutLeftBlanks(utf8))); }

double val(std::string_view utf8)
{
    size_t i = 0;
    auto at = [&](size_t k) -> char { return k < utf8.size() ? utf8[k] : '\0'; };
    while (at(i) == ' ' || at(i) == '\t' || at(i) == '\r' || at(i) == '\n') ++i;

    // &H and &O: hexadecimal and octal.
    if (at(i) == '&' && (at(i + 1) == 'H' || at(i + 1) == 'h' || at(i + 1) == 'O' || at(i + 1) == 'o')) {
        int base = (at(i + 1) == 'H' || at(i + 1) == 'h') ? 16 : 8;
        double v = 0;
        for (i += 2;; ++i) {
            char c = at(i);
            int d = (c >= '0' && c <= '9') ? c - '0'
                  : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                  : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                           : 99;
            if (d >= base) break;
            v = v * base + d;
        }
        return v;
    }

    std::string num;
    if (at(i) == '+' || at(i) == '-') num += at(i++);
    bool digits = false;
    while (at(i) >= '0' && at(i) <= '9') { num += at(i++); digits = true; }
    if (at(i) == '.') {
        num += at(i++);
        while (at(i) >= '0' && at(i) <= '9') { num += at(i++); digits = true; }
    }
    if (!digits) return 0;
    char e = at(i);
    if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
        size_t k = i + 1;
        std::string exp = "e";
        if (at(k) == '+' || at(k) == '-') exp += at(k++);
        if (at(k) >= '0' && at(k) <= '9') {
            while (at(k) >= '0' && at(k) <= '9') exp += at(k++);
            num += exp;
        }
    }
    return std::strtod(num.c_str(), nullptr);
}

long long roundHalfAway(double v)
{
    if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) throw Error(ERR_OVERFLOW, "number too large");
    return std::llround(v);
}

std::string toWide(std::string_view utf8)
{
    auto chars = characters(utf8);
    std::string out;
    for (size_t i = 0; i < chars.size(); ++i) {
        char32_t cp = leadingCodePoint(chars[i]);
        if (cp >= HALF_KANA_FIRST && cp <= HALF_SEMI_VOICED) {
            char32_t wide = HALF_KANA_WIDE[cp - HALF_KANA_FIRST];
            char32_t next = i + 1 < chars.size() ? leadingCodePoint(chars[i + 1]) : 0;
            if (next == HALF_VOICED && takesVoicedMark(cp)) { wide += 1; ++i; }
            else if (next == HALF_SEMI_VOICED && takesSemiVoicedMark(cp)) { wide += 2; ++i; }
            appendUtf8(out, wide);
            continue;
        }
        // Everything else goes by its CP932 bytes: a double-byte character (or one CP932 cannot
        // hold) stays, ASCII widens, any other single byte becomes "■".
        std::optional<std::string> sj = sjisOfChar(chars[i]);
        if (!sj || sj->size() != 1) { out += chars[i]; continue; }
        unsigned char b = static_cast<unsigned char>((*sj)[0]);
        if (b == ' ') appendUtf8(out, FULL_BLANK);
        else if (b == '\\') out += "￥";
        else if (b == '~') out += "￣";
        else if (b > 0x20 && b < 0x7F) appendUtf8(out, 0xFF00 + (b - 0x20));
        else out += "■";
    }
    return out;
}

std::string toNarrow(std::string_view utf8)
{
    thread_local std::unordered_map<char32_t, std::string> narrow = [] {
        std::unordered_map<char32_t, std::string> m;
        for (char32_t h = HALF_KANA_FIRST; h <= HALF_SEMI_VOICED; ++h) {
            std::string half;
            appendUtf8(half, h);
            char32_t wide = HALF_KANA_WIDE[h - HALF_KANA_FIRST];
            m[wide] = half;
            if (takesVoicedMark(h)) m[wide + 1] = half + "ﾞ";
            if (takesSemiVoicedMark(h)) m[wide + 2] = half + "ﾟ";
        }
        m[U'ヴ'] = "ｳﾞ";
        m[FULL_BLANK] = " ";
        m[U'￥'] = "\\";
        m[U'￣'] = "~";
        for (char32_t c = 0xFF01; c <= 0xFF5E; ++c) m[c] = std::string(1, static_cast<char>(c - 0xFF00 + 0x20));
        return m;
    }();
    std::string out;
    for (auto ch : characters(utf8)) {
        auto it = narrow.find(leadingCodePoint(ch));
        out += it == narrow.end() ? std::string(ch) : it->second;
    }
    return out;
}

std::string digitsToWide(std::string_view utf8)
{
    std::string out;
    for (char c : utf8) {
        if (c >= '0' && c <= '9') appendUtf8(out, 0xFF10 + (c - '0'));
        else out += c;
    }
    return out;
}

} // namespace rt
