// The rules of the prescription body that need no window: caption regions, digit-box entries,
// remark quick entry and markers, Rp numbers.
#include <gtest/gtest.h>

#include <string>

#include "app/entry/body_boxes.h"
#include "app/entry/body_clicks.h"
#include "app/entry/body_remarks.h"
#include "app/entry/body_rp.h"

using namespace palvex;

namespace {

TEST(ClickRegions, BoundsAreOutsideAndInsideNeighboursAct)
{
    const struct { double x, y; int region; } cases[] = {
        // refill caption 185 < X < 300, 690 < Y < 712
        {185, 700, 0}, {186, 700, 1}, {299, 700, 1}, {300, 700, 0},
        {250, 690, 0}, {250, 691, 1}, {250, 711, 1}, {250, 712, 0},
        {185.5, 690.5, 1},
        // 後 期 / 本 人 share Y 234..246; the gap 234 <= X <= 240 belongs to neither
        {163, 240, 2}, {233, 240, 2}, {234, 240, 0}, {240, 240, 0}, {241, 240, 3}, {311, 240, 3},
        {312, 240, 0}, {200, 234, 0}, {200, 246, 0},
        // 被保険者 / 被扶養者 from Y 251; 246 < Y <= 251 is between the rows
        {200, 248, 0}, {200, 252, 4}, {250, 262, 5}, {250, 263, 0},
        // 国 保
        {335, 260, 0}, {336, 257, 6}, {394, 270, 6}, {395, 260, 0}, {360, 256, 0}, {360, 271, 0},
        // last-valid-date option, issue-date option button, function-key option
        {883, 355, 7}, {995, 377, 7}, {996, 360, 0}, {900, 354, 0},
        {883, 566, 8}, {994, 620, 8}, {995, 600, 0}, {900, 621, 0},
        {900, 390, 9}, {988, 401, 9}, {899, 395, 0}, {989, 395, 0}, {900, 389, 0}, {900, 402, 0},
        // print size: Ａ５ then Ａ４, with the gap 942..948 between them
        {895, 762, 10}, {941, 772, 10}, {942, 765, 0}, {945, 765, 0}, {948, 765, 0},
        {949, 762, 11}, {995, 772, 11}, {996, 765, 0}, {920, 761, 0}, {960, 773, 0},
        // the special-burden marks and the bare picture elsewhere have no region
        {112, 795, 0}, {400, 795, 0}, {782, 795, 0}, {500, 500, 0}, {0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clickRegionAt(c.x, c.y), c.region) << "at (" << c.x << ", " << c.y << ")";
}

TEST(DigitBoxes, EntryKeptOrRefused)
{
    const struct { const char* entry; bool whole; const char* kept; } cases[] = {
        // one-character boxes EDIT124-EDIT139 (nullptr: refused, the box empties)
        {"7", false, "7"},
        {"0", false, "0"},
        {"０", false, "0"},          // a full-width digit is kept half-width
        {"９", false, "9"},
        {"１２", false, "1"},
        {"12345678", false, "1"},
        {"3a", false, "3"},
        {" 5 ", false, "5"},
        {"　6　", false, "6"},       // full-width blanks are blanks
        {"7\r\n", false, "7"},       // Enter typed behind the digit
        {"00", false, nullptr},
        {"a", false, nullptr},
        {"-", false, nullptr},
        {" ", false, nullptr},
        {"", false, nullptr},
        {"\r\n", false, nullptr},    // Enter over a selected digit
        {"あ", false, nullptr},
        // split-dispensing boxes EDIT140, EDIT141 keep the whole trimmed entry, as typed
        {"12", true, "12"},
        {"０", true, "０"},
        {"3a", true, "3a"},
        {"2\r\n", true, "2"},
        {"00", true, nullptr},
        {"x", true, nullptr},
    };
    for (const auto& c : cases) {
        const auto kept = digitBoxValue(c.entry, c.whole);
        if (c.kept)
            EXPECT_EQ(kept.value_or("<refused>"), c.kept) << "entry [" << c.entry << "]";
        else
            EXPECT_FALSE(kept.has_value()) << "entry [" << c.entry << "] kept as [" << *kept << "]";
    }
}

TEST(RemarksQuickEntry, ItemGoesInAsTheNextRowWithCrLf)
{
    const struct { RemarkRows rows; const char* item; const char* text; } cases[] = {
        {{"", "", ""}, "マル親", "マル親"},
        {{"  ", "　", ""}, "マル親", "マル親"},                       // blank rows count as empty
        {{" 院内処方あり ", "", ""}, "割合：３割", "院内処方あり\r\n割合：３割"},
        {{"行一", "行二", ""}, "高一", "行一\r\n行二\r\n高一"},
        {{"行一", "行二", "行三"}, "割合：10割", "行一\r\n行二\r\n割合：10割"},  // row 3 replaced
        {{"", "行二", ""}, "高７", "\r\n行二\r\n高７"},               // row 1 stays empty
        {{"", "", "行三"}, "高７", "\r\n\r\n高７"},
        {{"行一", "行二", ""}, "", "行一\r\n行二\r\n"},               // blank item empties row 3
        // a remark wrapped over rows 1 and 2 becomes two lines
        {{"後期高齢者医療の被保険者で", "ある　", ""}, "６歳", "後期高齢者医療の被保険者で\r\nある\r\n６歳"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(remarksWithItem(c.rows, c.item), c.text)
            << "[" << c.rows[0] << "|" << c.rows[1] << "|" << c.rows[2] << "] + " << c.item;
}

TEST(RemarksQuickMarkers, MarkerReplacesOrFollowsTheFilledRows)
{
    const struct { RemarkRows rows; const char* marker; const char* text; } cases[] = {
        {{"", "", ""}, "高一", "高一"},
        {{"", "高７ 一包化", ""}, "６歳", "\r\n６歳\r\n"},            // the marker's whole row goes
        {{"", "一包化", ""}, "高一", "\r\n高一\r\n"},                 // n = 1: row 2 whatever it held
        {{"一包化", "", ""}, "高７", "一包化\r\n高７\r\n"},
        {{"一包化", "粉砕", ""}, "高７", "一包化\r\n粉砕\r\n高７"},
        {{"高一", "粉砕", "６歳です"}, "高７", "高７\r\n粉砕\r\n高７"},  // both marker rows
        {{"行一", "行二", "行三"}, "高一", "行一\r\n行二\r\n行三"},   // three rows: nothing added
        {{"  ", "", ""}, "６歳", "  \r\n６歳\r\n"},                   // blanks count as filled
    };
    for (const auto& c : cases)
        EXPECT_EQ(remarksWithMarker(c.rows, c.marker), c.text)
            << "[" << c.rows[0] << "|" << c.rows[1] << "|" << c.rows[2] << "] + " << c.marker;
}

std::string repeated(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(RpNumbers, OneMoreThanTheDaysCountAtLeastTwoDigits)
{
    const struct { std::string text; const char* number; } cases[] = {
        {"", "01"},
        {"01)ロキソプロフェン錠60mg 3錠\r\n   分3 毎食後 7日分\r\n", "02"},
        {"7日分14日分", "03"},                                       // one right after the other
        {repeated("Rp 1日分\r\n", 8), "09"},
        {repeated("Rp 1日分\r\n", 9), "10"},
        {repeated("日分", 99), "100"},
        {"日 分 日付 分包", "01"},                                   // parts apart do not count
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextRpNumber(c.text), c.number) << c.text;
}

} // namespace
