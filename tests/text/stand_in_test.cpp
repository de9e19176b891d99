// Characters that decoding gives for bytes without a character of their own say how many
// bytes they stand for, so that whatever lays text out by bytes can give them that width.
#include "runtime/text/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The code points of a UTF-8 text.
std::vector<char32_t> codePoints(const std::string& utf8)
{
    std::vector<char32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n; ++k)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

TEST(StandIn, TellsTheBytesItStandsFor)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<int> standIns;   // per character, 0 for a character of its own
    } cases[] = {
        {"single bytes Windows leaves without a character", "\xFF\x80\xFD\xA0\xFE", {1, 1, 1, 1, 1}},
        {"a lead byte at the end", "\x82\xA0\x88", {0, 1}},
        {"a lead byte before a byte that cannot trail", "\x88\x0D", {1, 0}},
        {"an unassigned pair", "\x85\x40\x8E\x52", {2, 0}},
        {"kana, kanji, half-width katakana, ASCII", "\x82\xA0\x8E\x52\xB1" "A", {0, 0, 0, 0}},
        {"a user-defined character has its own", "\xF0\x40", {0}},
    };
    for (const Case& c : cases) {
        const std::string text = rt::fromSjis(c.bytes);
        std::vector<int> got;
        int width = 0;
        for (char32_t cp : codePoints(text)) {
            got.push_back(rt::standInBytes(cp));
            width += rt::standInBytes(cp);
        }
        EXPECT_EQ(got, c.standIns) << c.what;
        // Stand-ins and the other characters together are as wide as the bytes read.
        int others = 0;
        for (size_t k = 0; k < got.size(); ++k)
            others += got[k] == 0 ? rt::lenB(rt::leftChars(text, int(k) + 1)) - rt::lenB(rt::leftChars(text, int(k))) : 0;
        EXPECT_EQ(width + others, int(c.bytes.size())) << c.what;
    }
}

} // namespace
