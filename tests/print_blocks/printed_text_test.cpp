// The printed values' shapes that the single print and the batch print share: byte fields that
// never split a double-byte character, narrowed slots, the insurance-kind words, the branch
// number and the era of the issue date.
#include <gtest/gtest.h>

#include "app/print/printed_text.h"
#include "runtime/text/text.h"

namespace palvex {
namespace {

TEST(PrintedText, RightAlignedFieldsKeepWholeCharacters)
{
    struct Case { std::string text; int bytes; std::string printed; };
    const Case cases[] = {
        {"内科", 30, std::string(26, ' ') + "内科"},
        {"　内科 ", 30, std::string(26, ' ') + "内科"},                      // trimmed first
        {"", 30, std::string(30, ' ')},
        {"整形外科リハビリテーション科", 30, std::string(2, ' ') + "整形外科リハビリテーション科"},
        // 16 double-byte characters and "X": the cut falls inside the second character.
        {"一二三四五六七八九十壱弐参肆伍陸X", 30, " 三四五六七八九十壱弐参肆伍陸X"},
        {"3", 3, "  3"},
        {"1234", 3, "234"},
        {"あいう", 5, " いう"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rightAlignB(c.text, c.bytes), c.printed) << c.text;
        EXPECT_EQ(rt::lenB(rightAlignB(c.text, c.bytes)), c.bytes) << c.text;
    }
    EXPECT_EQ(lastBytes("令和", 3), " 和");
    EXPECT_EQ(firstBytes("R06年06月", 4), "R06 ");
}

TEST(PrintedText, DateSlotsAndTheRefillCountAreNarrowedBeforeTheyAreSlotted)
{
    struct Case { std::string typed; int bytes; std::string printed; };
    const Case cases[] = {
        {"7", 4, "   7"},   {"2024", 4, "2024"}, {"20251", 4, "0251"}, {"２０２４", 4, "2024"},
        {"5", 2, " 5"},     {"１２", 2, "12"},   {" 3", 2, " 3"},      {"３　", 2, " 3"},
        {"", 2, "  "},      {"２", 3, "  2"},    {"1234", 3, "234"},   {"　１ ２", 3, "1 2"},
        {"十二", 2, "二"},  {"十二", 3, " 二"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(slotText(c.typed, c.bytes), c.printed) << c.typed;
}

TEST(PrintedText, WordsNumbersAndConditionalTexts)
{
    const std::pair<int, std::string> kinds[] = {{-1, "社保"}, {0, "社保"}, {1, "社保"}, {2, "協会"}, {8, "自衛官"},
                                                 {11, "自費"}, {15, "警察"}, {16, ""}};
    for (const auto& [index, word] : kinds)
        EXPECT_EQ(insuranceKindWord(index), word) << index;

    const std::pair<int, std::string> branches[] = {{-1, ""}, {0, ""}, {1, "01"}, {5, "05"}, {99, "99"}, {100, "00"}, {101, ""}};
    for (const auto& [index, number] : branches)
        EXPECT_EQ(branchNumberText(index), number) << index;

    EXPECT_EQ(issueEra(" 令和06年06月03日　"), "令和");
    EXPECT_EQ(issueEra(""), "");
    EXPECT_EQ(issueEra("R06年06月03日"), "R06 ");   // never half a character

    EXPECT_EQ(sexText(" 男"), "(男)");
    EXPECT_EQ(sexText(" "), "");
    EXPECT_EQ(ageText(" 54　"), "54 歳");
    EXPECT_EQ(ageText("　"), "");
    EXPECT_EQ(birthDateText("平成", "01", "4", "1"), "平成01年4月1日");
    EXPECT_EQ(birthDateText("平成", "01", "", "1"), "");
    EXPECT_EQ(birthDateText("", "01", "4", "1"), "");

    EXPECT_EQ(validityDaysText(" １４　", false), "14");
    EXPECT_EQ(validityDaysText("　", false), "");
    EXPECT_EQ(validityDaysText("", true), "  ");
}

} // namespace
} // namespace palvex
