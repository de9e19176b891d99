// The text rules of the header boxes that need no window: what a one-digit box keeps of an
// entry, and what Enter leaves in a box.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/entry/header_entry.h"

using namespace palvex;

namespace {

TEST(OneDigitBox, KeepsOneFullWidthCharacterOrNothing)
{
    const struct { const char* text; const char* kept; } cases[] = {
        {"1", "１"}, {"9", "９"}, {"0", "０"},
        {"５", "５"},             // typed with the input method on
        {"０", "０"},
        {"a", ""}, {"-", ""}, {".", ""}, {" ", ""}, {"ア", ""}, {"ｱ", ""}, {"", ""},
        {"\r\n", ""},             // Enter over the selected digit
        {"５\r\n", "５"},         // Enter behind a digit that was not selected
        {"０\r\n", "０"},         // ... also behind a zero
        {"\r\n７", "７"},         // Enter in front of it: no line break is kept as the character
        {"123", "１"},            // a pasted number keeps its first digit only
        {"５3", "５"},            // a key typed behind an unselected digit is lost
        {"00", ""},               // value 0 and not exactly "0"
        {" 7 ", "７"}, {"　7　", "７"},
        {"-5", "－"}, {"+5", "＋"}, {".5", "．"}, {"&H1", "＆"},
        {"x9", ""},
        {"３４", "３"},           // full-width digits read through their half-width form
        {"漢3", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oneDigitValue(c.text), c.kept) << "entry [" << c.text << "]";
}

TEST(EnterRule, OneLineFieldsLoseEveryLineBreak)
{
    const struct { const char* text; std::optional<std::string> all; std::optional<std::string> first; } cases[] = {
        {"山田太郎", std::nullopt, std::nullopt},           // typing alone ends nothing
        {"山田\r\n太郎", "山田太郎", "山田太郎"},            // Enter in the middle joins the halves
        {"　　山田太郎 \r\n", "山田太郎", "山田太郎"},       // full- and half-width blanks trimmed
        {"\r\n", "", ""},
        {"ヤマダ\r\nタロウ\r\nX", "ヤマダタロウX", "ヤマダタロウ\r\nX"},
        {"12\r\n\r\n", "12", "12\r\n"},                        // a second line break stays in a box of lines
        {"ｶﾀｶﾅ\r\n", "ｶﾀｶﾅ", "ｶﾀｶﾅ"},                        // nothing converts the characters
        {"\r１２\n\r\n", "１２", "\r１２\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(enteredText(c.text, LineBreaks::All), c.all) << "[" << c.text << "]";
        EXPECT_EQ(enteredText(c.text, LineBreaks::FirstOnly), c.first) << "[" << c.text << "]";
    }
}

} // namespace
