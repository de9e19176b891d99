#include "runtime/error.h"
#include "runtime/text/text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace {

std::string fixtureBytes(const std::string& name)
{
    std::ifstream in(std::string(PALVEX_FIXTURES) + "/text/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> crlfLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t p; (p = bytes.find("\r\n", from)) != std::string::npos; from = p + 2)
        lines.push_back(bytes.substr(from, p - from));
    return lines;
}

int errorOf(auto&& f)
{
    try {
        f();
    } catch (const rt::Error& e) {
        return e.number();
    }
    return 0;
}

} // namespace

TEST(Cp932, DecodesWindowsFormsAndRoundTrips)
{
    auto lines = crlfLines(fixtureBytes("words.txt"));
    ASSERT_EQ(lines.size(), 2u);
    // 0x817C and 0x8160 are the CP932 dash and wave, not the JIS minus and wave dash.
    EXPECT_EQ(rt::fromSjis(lines[0]), "ソフト表示－～");
    EXPECT_EQ(rt::fromSjis(lines[1]), "薬剤名ｶﾞｯｺｳ");
    for (const auto& l : lines) EXPECT_EQ(rt::toSjis(rt::fromSjis(l)), l);
    EXPECT_EQ(rt::toSjis("－～"), "\x81\x7C\x81\x60");
}

TEST(Cp932, RefusesWhatItCannotHoldAndNamesIt)
{
    for (const char* s : {"한글", "a😀", "€", "José", "\xC3(", "\xC0\x80", "\xF3\xB0\x81\x80"}) {
        EXPECT_EQ(errorOf([&] { rt::toSjis(s); }), rt::ERR_INVALID_CALL) << s;
    }
    try {
        rt::toSjis("薬한");
        FAIL();
    } catch (const rt::Error& e) {
        EXPECT_NE(std::string(e.what()).find("한"), std::string::npos) << e.what();
    }
    EXPECT_EQ(rt::firstUnencodable("Joséé山田"), "é");
    EXPECT_EQ(rt::firstUnencodable("山田①髙¥〜"), std::nullopt);
}

namespace {

std::string utf8Of(char32_t cp)
{
    std::u32string s(1, cp);
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) out += char(c);
        else if (c < 0x800) out += {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
        else if (c < 0x10000) out += {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
        else out += {char(0xF0 | c >> 18), char(0x80 | (c >> 12 & 0x3F)), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
    }
    return out;
}

bool isLead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

} // namespace

TEST(Cp932, EveryByteAndEveryPairReadsAndWritesBack)
{
    for (int b = 0; b < 0x100; ++b) {
        const std::string bytes(1, char(b));
        const std::string text = rt::fromSjis(bytes);
        EXPECT_EQ(rt::lenChars(text), 1) << std::hex << b;
        EXPECT_EQ(rt::toSjis(text), bytes) << std::hex << b;
        EXPECT_EQ(rt::lenB(text), 1) << std::hex << b;
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isLead(lead)) continue;
        for (int trail = 0; trail < 0x100; ++trail) {
            const std::string bytes{char(lead), char(trail)};
            const std::string text = rt::fromSjis(bytes);
            const bool pair = trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
            ASSERT_EQ(rt::toSjis(text), bytes) << std::hex << lead << ' ' << trail;
            EXPECT_EQ(rt::lenChars(text), pair ? 1 : 2) << std::hex << lead << ' ' << trail;
            // Between other text, at the end of a line and cut off before it.
            const std::string line = "内" + text + "科\r\n";
            EXPECT_EQ(rt::toSjis(rt::fromSjis(rt::toSjis(line))), rt::toSjis(line));
        }
    }
}

TEST(Cp932, FollowsTheWindowsTable)
{
    struct {
        std::string bytes;
        char32_t cp;
    } cases[] = {
        {"\x80", 0x0080},       {"\xA0", 0xF8F0},       {"\xFD", 0xF8F1},       {"\xFE", 0xF8F2},
        {"\xFF", 0xF8F3},       {"\xA1", 0xFF61},       {"\xDF", 0xFF9F},       {"\x5C", 0x5C},
        {"\xF0\x40", 0xE000},   {"\xF0\x41", 0xE001},   {"\xF1\x40", 0xE0BC},   {"\xF9\xFC", 0xE757},
        {"\x8E\x52", U'山'},    {"\x93\x63", U'田'},    {"\x87\x40", U'①'},    {"\x87\x8A", U'㈱'},
        {"\xFB\xFC", U'髙'},    {"\x87\x54", U'Ⅰ'},    {"\x87\x82", U'№'},    {"\xFA\x40", U'ⅰ'},
        {"\xFA\x5C", U'纊'},    {"\xFC\x4B", U'黑'},    {"\x81\x5F", 0xFF3C},   {"\x81\x60", 0xFF5E},
        {"\x81\x61", 0x2225},   {"\x81\x7C", 0xFF0D},   {"\x81\xCA", 0xFFE2},   {"\x81\xE0", U'≒'},
        // Unassigned: a private point holding the bytes.
        {"\x85\x40", 0xF8540},  {"\xEB\x40", 0xFEB40},  {"\xFC\xFC", 0xFFCFC},  {"\x81", 0xF0081},
        {"\xFC", 0xF00FC},       {"\xEE\xED", 0xFEEED},  {"\xEE\xEE", 0xFEEEE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::fromSjis(c.bytes), utf8Of(c.cp)) << std::hex << static_cast<unsigned>(c.cp);
        EXPECT_EQ(rt::toSjis(utf8Of(c.cp)), c.bytes) << std::hex << static_cast<unsigned>(c.cp);
    }
    // One-way forms stay accepted; private points that decoding never gives stay refused.
    EXPECT_EQ(rt::toSjis("¥〜−"), "\x5C\x81\x60\x81\x7C");
    for (char32_t cp : {U'\U000F8140', U'\U000F0041', U'\U000F0000', U'\U0010FFFD'})
        EXPECT_EQ(errorOf([&] { rt::toSjis(utf8Of(cp)); }), rt::ERR_INVALID_CALL) << std::hex << static_cast<unsigned>(cp);
}

namespace {

const std::string VS256 = utf8Of(0xE01EF), VS255 = utf8Of(0xE01EE);

} // namespace

// Windows reads these pairs as the character and writes the character as another pair
// (JIS X 0208 first, then NEC row 13, then the IBM rows 0xFA-0xFC, then 0xED-0xEE).
TEST(Cp932, PairsWindowsWritesAnotherWayShowTheirCharacterAndKeepTheirBytes)
{
    struct {
        std::string bytes, text, typed;
    } cases[] = {
        {"\xEE\xE0", "髙" + VS256, "\xFB\xFC"}, {"\xED\x95", "﨑" + VS256, "\xFA\xB1"},
        {"\xED\x40", "纊" + VS256, "\xFA\x5C"}, {"\xEE\xEC", "黑" + VS256, "\xFC\x4B"},
        {"\xEE\xEF", "ⅰ" + VS256, "\xFA\x40"}, {"\xEE\xFB", "＇" + VS256, "\xFA\x56"},
        {"\xEE\xF9", "￢" + VS256, "\x81\xCA"}, {"\xFA\x54", "￢" + VS255, "\x81\xCA"},
        {"\x87\x9A", "∵" + VS256, "\x81\xE6"}, {"\xFA\x5B", "∵" + VS255, "\x81\xE6"},
        {"\x87\x90", "≒" + VS256, "\x81\xE0"}, {"\xFA\x4A", "Ⅰ" + VS256, "\x87\x54"},
        {"\xFA\x58", "㈱" + VS256, "\x87\x8A"}, {"\xFA\x59", "№" + VS256, "\x87\x82"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::fromSjis(c.bytes), c.text) << c.text;
        EXPECT_EQ(rt::toSjis(c.text), c.bytes) << c.text;
        const std::string bare = rt::withoutPairMarks(c.text);
        EXPECT_EQ(rt::toSjis(bare), c.typed) << c.text;
        EXPECT_EQ(rt::fromSjis(c.typed), bare) << c.text;
        // One character of two bytes, found by the same character typed, and the other way.
        EXPECT_EQ(rt::lenChars(c.text), 1) << c.text;
        EXPECT_EQ(rt::lenB("a" + c.text + "b"), 4) << c.text;
        EXPECT_EQ(rt::instrB("ab" + c.text, bare), 3) << c.text;
        EXPECT_EQ(rt::instrChar("ab" + bare, c.text), 3) << c.text;
        EXPECT_EQ(rt::firstUnencodable(c.text), std::nullopt) << c.text;
    }

    // As many such pairs on each lead byte as Windows has.
    std::map<int, int> perLead;
    for (int lead = 0x81; lead <= 0xFC; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string text = rt::fromSjis(std::string{char(lead), char(trail)});
            if (text != rt::withoutPairMarks(text)) ++perLead[lead];
        }
    EXPECT_EQ(perLead, (std::map<int, int>{{0x87, 9}, {0xED, 188}, {0xEE, 186}, {0xFA, 15}}));

    // The private points those pairs were read as before (names saved then hold them) still
    // write the pair; no other private pair point does.
    EXPECT_EQ(rt::toSjis(utf8Of(0xFEEE0) + utf8Of(0xF8790) + utf8Of(0xFFA54)), "\xEE\xE0\x87\x90\xFA\x54");
    EXPECT_EQ(errorOf([] { rt::toSjis(utf8Of(0xFFBFC)); }), rt::ERR_INVALID_CALL);
}

TEST(Cp932, AMarkedCharacterIsCutAndTrimmedWhole)
{
    const std::string name = rt::fromSjis("\x81\x40\xEE\xE0\x8B\xB4\xED\x95\x8E\x71"); // "　髙橋﨑子"
    EXPECT_EQ(rt::lenB(name), 10);
    EXPECT_EQ(rt::lenChars(name), 5);
    EXPECT_EQ(rt::leftB(name, 4), "\u3000髙" + VS256);
    EXPECT_EQ(rt::leftB(name, 3), "\u3000");
    EXPECT_EQ(rt::midB(name, 5, 4), "橋﨑" + VS256);
    EXPECT_EQ(rt::rightB(name, 4), "﨑" + VS256 + "子");
    EXPECT_EQ(rt::padRightB(name, 9), rt::leftB(name, 8) + " ");
    EXPECT_EQ(rt::leftChars(name, 2), rt::leftB(name, 4));
    EXPECT_EQ(rt::trimBlanks(name), rt::midB(name, 3));
    EXPECT_EQ(rt::toWide(name), name);
    EXPECT_EQ(rt::toNarrow(name), " " + rt::midB(name, 3));
    EXPECT_EQ(rt::instrB(name, "﨑子"), 7);
    // A mark with no character of its own before it writes nothing; other selectors stay refused.
    EXPECT_EQ(rt::toSjis(VS256 + "a" + VS255 + "山" + VS256), "a\x8E\x52");
    EXPECT_EQ(rt::lenB(VS256 + "a" + VS255), 1);
    EXPECT_EQ(errorOf([] { rt::toSjis("髙" + utf8Of(0xE0100)); }), rt::ERR_INVALID_CALL);
}

// Only a whole UTF-8 sequence is a mark: a broken one joins no character and takes no byte
// after its first with it.
TEST(Cp932, ABrokenSequenceIsNoMark)
{
    const char* broken[] = {
        "\xF3\x20\x87\xAF",   // a blank where the second byte belongs
        "\xF3\xE0\x87\xAF",   // a lead byte there
        "\xF3\xA0\x07\xAF",   // a control character third
        "\xF3\xA0\x87\x2F",   // "/" last
        "\xF3\xA0\x87",        // cut at the end
    };
    for (const char* b : broken) {
        SCOPED_TRACE(::testing::PrintToString(std::string(b)));
        const std::string text = "髙" + std::string(b);
        EXPECT_EQ(rt::withoutPairMarks(text), text);
        EXPECT_EQ(rt::leftChars(text, 1), "髙");
        EXPECT_NE(rt::firstUnencodable(text), std::nullopt);   // refused, not written as 0xEEE0
    }
    EXPECT_EQ(rt::withoutPairMarks("髙" + VS256 + " "), "髙 ");
    EXPECT_EQ(rt::leftChars("髙" + VS256 + " ", 1), "髙" + VS256);
}

TEST(Cp932, OddBytesOfARealFileReadBackUnchanged)
{
    const std::string bytes = fixtureBytes("odd_bytes.txt");
    const auto lines = crlfLines(bytes);
    ASSERT_EQ(lines.size(), 5u);
    std::string back;
    for (const auto& l : lines) back += rt::toSjis(rt::fromSjis(l)) + "\r\n";
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(rt::leftB(rt::fromSjis(lines[0]), 4), "山田");
    EXPECT_EQ(rt::leftChars(rt::fromSjis(lines[1]), 3), "①㈱髙");
    EXPECT_EQ(rt::midB(rt::fromSjis(lines[2]), 3, 6), "小児科");
    EXPECT_EQ(rt::lenB(rt::fromSjis(lines[3])), 5);
    EXPECT_EQ(rt::leftB(rt::fromSjis(lines[3]), 4), "内科");
    // A stand-in byte pair is not a character it cannot hold.
    EXPECT_EQ(rt::instrB(rt::fromSjis("\xFF\xFF"), "한"), 0);
    EXPECT_EQ(rt::instrB("a한", rt::fromSjis("\xFF\xFF")), 0);
}

TEST(ByteViews, CountAndCutByShiftJisBytes)
{
    EXPECT_EQ(rt::lenB(""), 0);
    EXPECT_EQ(rt::lenB("abc"), 3);
    EXPECT_EQ(rt::lenB("薬剤名ｶﾞｯｺｳ"), 11);
    EXPECT_EQ(rt::lenB("－～ \u3000"), 7);
    EXPECT_EQ(rt::lenB("a한b"), 4); // what CP932 cannot hold counts as double-byte

    struct Case {
        const char* what;
        std::string got, want;
    } cases[] = {
        {"left whole", rt::leftB("薬剤ab", 4), "薬剤"},
        {"left splits", rt::leftB("薬剤ab", 3), "薬"},
        {"left over", rt::leftB("薬a", 10), "薬a"},
        {"right splits", rt::rightB("a薬剤", 3), "剤"},
        {"right whole", rt::rightB("a薬剤", 5), "a薬剤"},
        {"mid whole", rt::midB("ab薬剤名", 3, 4), "薬剤"},
        {"mid trail start", rt::midB("ab薬剤名", 4, 4), "剤"},
        {"mid to end", rt::midB("ab薬剤名", 5), "剤名"},
        {"mid past end", rt::midB("ab", 5, 2), ""},
        {"mid half-width kana", rt::midB("ｶﾞｯｺｳ", 2, 2), "ﾞｯ"},
        {"pad right", rt::padRightB("薬a", 6), "薬a   "},
        {"pad right cut", rt::padRightB("ab薬剤", 5), "ab薬 "},
        {"pad right exact", rt::padRightB("ab薬", 4), "ab薬"},
        {"pad left", rt::padLeftB("12", 5), "   12"},
        {"pad left cut", rt::padLeftB("a薬剤", 4), " a薬"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

    EXPECT_EQ(errorOf([] { rt::midB("abc", 0, 1); }), rt::ERR_INVALID_CALL);
    EXPECT_EQ(errorOf([] { rt::leftB("abc", -1); }), rt::ERR_INVALID_CALL);
}

TEST(CharacterViews, CountAndCutByCharacters)
{
    EXPECT_EQ(rt::lenChars(""), 0);
    EXPECT_EQ(rt::lenChars("薬剤名ｶﾞｯｺｳ"), 8);
    EXPECT_EQ(rt::lenChars("a한\r\n"), 4);
    EXPECT_EQ(rt::leftChars("山田太郎_PC1", 4), "山田太郎");
    EXPECT_EQ(rt::leftChars("ｶﾞ薬a", 3), "ｶﾞ薬");
    EXPECT_EQ(rt::leftChars("a한b", 2), "a한");
    EXPECT_EQ(rt::leftChars("薬", 5), "薬");
    EXPECT_EQ(rt::leftChars("薬", 0), "");
    EXPECT_EQ(errorOf([] { rt::leftChars("abc", -1); }), rt::ERR_INVALID_CALL);
}

TEST(ByteViews, ContainmentByBytesAndByCharacters)
{
    // 表 is 0x95 0x5C and ソ 0x83 0x5C: their second byte is a backslash.
    EXPECT_EQ(rt::instrB("表示", "\\"), 2);
    EXPECT_EQ(rt::instrChar("表示", "\\"), 0);
    EXPECT_EQ(rt::instrChar("ソ\\a", "\\"), 3);
    EXPECT_EQ(rt::instrB("ソフト表示", "表示"), 7);
    EXPECT_EQ(rt::instrChar("ソフト表示", "表示"), 7);
    EXPECT_EQ(rt::instrB("abcabc", "bc", 3), 5);
    EXPECT_EQ(rt::instrB("abc", "x"), 0);
    EXPECT_EQ(rt::instrB("abc", "", 2), 2);
    EXPECT_EQ(rt::instrB("abc", "a", 4), 0);
    // Characters CP932 cannot hold match only themselves.
    EXPECT_EQ(rt::instrB("a한b", "한"), 2);
    EXPECT_EQ(rt::instrB("a한b", "글"), 0);
}

TEST(Trim, OnlyHalfAndFullWidthBlanks)
{
    EXPECT_EQ(rt::trimBlanks(" \u3000 薬 剤\u3000 "), "薬 剤");
    EXPECT_EQ(rt::trimLeftBlanks("\u3000 a "), "a ");
    EXPECT_EQ(rt::trimRightBlanks(" a\u3000"), " a");
    EXPECT_EQ(rt::trimBlanks("\tab\r\n"), "\tab\r\n");
    EXPECT_EQ(rt::trimBlanks("\u3000\u3000"), "");
}

TEST(LineBreaks, EveryCrAndLfTakenOut)
{
    EXPECT_EQ(rt::withoutLineBreaks("\r\n山田\r太郎\n\n "), "山田太郎 ");
    EXPECT_EQ(rt::withoutLineBreaks("\t表示"), "\t表示");
}

TEST(Val, LeadingNumberOnly)
{
    struct {
        const char* text;
        double want;
    } cases[] = {
        {"", 0},         {"12", 12},       {"  -1", -1},     {"+7", 7},          {"\t\r\n 3", 3},
        {"3.75日", 3.75}, {".5", 0.5},      {"-", 0},         {"abc", 0},         {"１２", 0},
        {"\u30003", 0},  {"1 2", 1},       {"1e3", 1000},    {"2E", 2},          {"1.5D2", 150},
        {"&H1F", 31},    {"&o17", 15},     {"12-3", 12},     {"-1.5", -1.5},     {"0x10", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(rt::val(c.text), c.want) << '"' << c.text << '"';
}

TEST(Round, HalfAwayFromZero)
{
    struct {
        double v;
        long long want;
    } cases[] = {{0.5, 1}, {1.5, 2}, {2.5, 3}, {-0.5, -1}, {-2.5, -3}, {2.49, 2}, {-2.49, -2}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(rt::roundHalfAway(c.v), c.want) << c.v;
}

TEST(FullWidth, TableFromFixture)
{
    auto lines = crlfLines(fixtureBytes("wide_pairs.txt"));
    ASSERT_EQ(lines.size() % 2, 0u);
    ASSERT_GE(lines.size(), 16u);
    for (size_t i = 0; i < lines.size(); i += 2) {
        std::string half = rt::fromSjis(lines[i]), wide = rt::fromSjis(lines[i + 1]);
        EXPECT_EQ(rt::toWide(half), wide) << half;
        // Pure half-width lines come back through the narrow conversion.
        if (i < 12) {
            EXPECT_EQ(rt::toNarrow(wide), half) << wide;
        }
    }
}

TEST(FullWidth, OtherSingleBytesAndNarrowing)
{
    EXPECT_EQ(rt::toWide("\r\n\x7F"), "■■■");
    EXPECT_EQ(rt::toWide("¥"), "￥"); // U+00A5 is the CP932 byte 0x5C
    EXPECT_EQ(rt::toWide("한"), "한");
    EXPECT_EQ(rt::toNarrow("ヴ薬ａ－～"), "ｳﾞ薬a-~");
    EXPECT_EQ(rt::digitsToWide("A-09 ｶ"), "A-０９ ｶ");
}
