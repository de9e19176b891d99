#include "runtime/text/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp932Assigned, FindsTheFirstByteThatIsNoCharacter)
{
    struct Case { const char* name; std::string bytes; std::optional<size_t> bad; };
    const std::string name = rt::toSjis("山田　太郎ｱｲ");
    const Case cases[] = {
        {"Japanese text, half-width kana and controls", name + "\t\x01\r\n", std::nullopt},
        {"user-defined row and IBM extension (髙)", "\xF0\x40\xFB\xFC", std::nullopt},
        {"NEC-selected IBM extension", "\xED\x40", std::nullopt},
        {"0x80 after text", name + "\x80", name.size()},
        {"0xA0", "1\xA0", 1},
        {"0xFD", "\xFD", 0},
        {"a hole in row 5", "AB\x85\x40", 2},
        {"a hole after NEC row 13", "\xEA\xA5", 0},
        {"a lead byte cut at the end", name + "\x93", name.size()},
        {"a lead byte before a newline", "\x93\r\n", 0},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::firstUnassignedByte(c.bytes), c.bad) << c.name;
}

TEST(Cp932Assigned, ALongTextIsCheckedToItsEnd)
{
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += rt::toSjis("ムコスタ錠１００ｍｇ");
    EXPECT_EQ(rt::firstUnassignedByte(bytes), std::nullopt);
    bytes += "\xFF";
    EXPECT_EQ(rt::firstUnassignedByte(bytes), bytes.size() - 1);
}

} // namespace
