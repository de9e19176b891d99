/*
 * Tests the conversions between western and Japanese era dates, and the calculations built on
 * them. toEraDate writes an era date as text and parseEraDate reads one back from a layout of
 * fixed byte width. lastValidDate starts from such a text, adds a number of days and writes the
 * result as an era date again. AGE_AT_ISSUE compares a birth date, given in parts, with an issue
 * date. The code under test takes the current era name from the shared module state and today from
 * a pinnable clock, so tests that change either have to put it back.
 */
#include <gtest/gtest.h>

#include "app/core/era_date.h"
#include "app/core/module.h"
#include "runtime/system/system.h"
#include "tests/support/seams.h"

using namespace palvex;

namespace {

class EraDate : public ::testing::Test {
protected:
    // The module state outlives a single test, and one test here replaces the current era name.
    // Resetting before and after keeps that name out of the other tests, whatever order they run
    // in.
    void SetUp() override { resetModule(); }
    void TearDown() override { resetModule(); }
};

TEST_F(EraDate, WesternToEraAcrossTheBoundaries)
{
    // Pairs of neighbouring days pin each change of era: 7 January 1989 is still 昭和64, and the
    // next day is 平成01. The year is padded to two digits but not cut to them, so 2118 gives 2118 -
    // 2018 = 100 and a three-digit year.
    const struct { WesternDate date; const char* text; } cases[] = {
        {{1988, 12, 31}, "昭和63年12月31日"},
        {{1989, 1, 7}, "昭和64年01月07日"},
        {{1989, 1, 8}, "平成01年01月08日"},
        {{2019, 4, 30}, "平成31年04月30日"},
        {{2019, 5, 1}, "令和01年05月01日"},
        {{2028, 1, 1}, "令和10年01月01日"},
        {{2118, 5, 1}, "令和100年05月01日"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toEraDate(c.date), c.text) << c.date.year << "-" << c.date.month << "-" << c.date.day;
}

TEST_F(EraDate, TodayAsAnEraDate)
{
    rt::pinToday(rt::Date{2019, 5, 1});
    EXPECT_EQ(todayEraDate(), "令和01年05月01日");
    // Without a pin the result depends on the day of the run, so no fixed text can be expected. It
    // is enough that the text parses, which shows that the writer and the reader agree on the
    // layout.
    rt::pinToday(std::nullopt);
    EXPECT_TRUE(parseEraDate(todayEraDate()).has_value()) << todayEraDate();
}

TEST_F(EraDate, EraTable)
{
    // The base is the western year before the era's first, so base plus era year gives the western
    // year: 1988 + 31 = 2019. issueBase is empty for 明治 and 大正, which have a base for birth dates
    // but are refused in issue dates. Blanks around the name, half or full width, are ignored. An
    // unknown or empty name has no base but still gets 100 as its last year.
    const struct { const char* era; std::optional<int> base; std::optional<int> issueBase; int lastYear; } cases[] = {
        {"明治", 1867, std::nullopt, 45},
        {"大正", 1911, std::nullopt, 15},
        {"昭和", 1925, 1925, 64},
        {" 平成　", 1988, 1988, 31},
        {"令和", 2018, 2018, 100},
        {"西暦", std::nullopt, std::nullopt, 100},
        {"", std::nullopt, std::nullopt, 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eraBase(c.era), c.base) << c.era;
        EXPECT_EQ(issueEraBase(c.era), c.issueBase) << c.era;
        EXPECT_EQ(eraLastYear(c.era), c.lastYear) << c.era;
    }
}

TEST_F(EraDate, CurrentEraIsTheModuleValue)
{
    // Only the name of the newest era comes from the module; its base stays 2018, so 新元06 is 2018
    // + 6 = 2024. Once replaced, 令和 is an unknown era to both the parser and the base lookup.
    M.CURRENT_ERA = "新元";
    EXPECT_EQ(toEraDate({2019, 5, 1}), "新元01年05月01日");
    EXPECT_EQ(toEraDate({2019, 4, 30}), "平成31年04月30日");
    EXPECT_EQ(parseEraDate("新元06年04月01日"), (WesternDate{2024, 4, 1}));
    EXPECT_FALSE(parseEraDate("令和06年04月01日"));
    EXPECT_EQ(eraBase("令和"), std::nullopt);
}

TEST_F(EraDate, IssueDateAcceptance)
{
    // After outer blanks are trimmed, the text has to be 16 bytes in CP932: 4 for the era, then
    // three times a two-byte field and a two-byte 年, 月 or 日. A one-digit number therefore needs a
    // blank in front, as in " 6". Month is limited to 1-12 and day to 1-31, whatever the month.
    const struct { const char* text; std::optional<WesternDate> date; } cases[] = {
        {"令和06年04月01日", WesternDate{2024, 4, 1}},
        {"令和 6年 4月 1日", WesternDate{2024, 4, 1}},
        {"　平成31年04月30日 ", WesternDate{2019, 4, 30}},
        {"昭和64年01月07日", WesternDate{1989, 1, 7}},
        {"令和06年02月30日", WesternDate{2024, 2, 30}},   // not a calendar check: carried later
        {"令和6年4月1日", std::nullopt},                     // 13 bytes
        {"2024/04/01", std::nullopt},
        {"R6.4.1", std::nullopt},
        {"", std::nullopt},
        {"令和０６年０４月０１日", std::nullopt},             // full-width two-digit fields: 22 bytes
        {"令和６年４月１日", std::nullopt},                   // 16 bytes, but no half-width digits
        {"明治45年07月29日", std::nullopt},
        {"大正07年04月15日", std::nullopt},
        {"平安06年04月01日", std::nullopt},
        {"xx令和年04月01日", std::nullopt},                   // era not in bytes 1-4
        {"令和6 年04月01日", std::nullopt},                   // digit then blank
        {"令和  年04月01日", std::nullopt},
        {"令和06年13月01日", std::nullopt},
        {"令和06年00月01日", std::nullopt},
        {"令和06年04月00日", std::nullopt},
        {"令和06年04月32日", std::nullopt},
        {"令和06年04月01😀", std::nullopt},                  // not CP932 text
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseEraDate(c.text), c.date) << c.text;
}

TEST_F(EraDate, LastValidDate)
{
    // The issue day counts as the first valid day, so the last one is issue + days - 1: 1 May with
    // 4 days ends on 4 May. The era of the result is worked out afresh, so 平成31年04月28日 with 4 days
    // ends in 令和01. The largest count, 2913083, lands exactly on 9999-12-31, which is 令和7981.
    const struct { const char* issue; const char* days; const char* last; } cases[] = {
        {"令和06年05月01日", "4", "令和06年05月04日"},
        {"令和06年05月01日", "1", "令和06年05月01日"},
        {"令和06年04月01日", " 4　", "令和06年04月04日"},
        {"令和 6年 4月 1日", "4", "令和06年04月04日"},
        {"令和06年02月28日", "4", "令和06年03月02日"},   // 2024 leap
        {"令和07年02月28日", "4", "令和07年03月03日"},
        {"平成12年02月28日", "2", "平成12年02月29日"},   // 2000 leap
        {"令和82年02月28日", "2", "令和82年03月01日"},   // 2100 not leap
        {"令和06年12月30日", "4", "令和07年01月02日"},
        {"令和06年01月31日", "30", "令和06年02月29日"},
        {"令和07年01月31日", "365", "令和08年01月30日"},
        {"令和07年02月30日", "1", "令和07年03月02日"},   // impossible day carried
        {"平成31年04月28日", "4", "令和01年05月01日"},
        {"昭和64年01月05日", "4", "平成01年01月08日"},
        {"昭和64年01月05日", "3", "昭和64年01月07日"},
        {"昭和63年12月30日", "4", "昭和64年01月02日"},
        {"令和06年04月01日", "400", "令和07年05月05日"},
        {"令和06年04月01日", "2000000", "令和5482年01月23日"},
        {"令和06年04月01日", "2913083", "令和7981年12月31日"},
    };
    for (const auto& c : cases) {
        const LastValidDate r = lastValidDate(c.issue, c.days);
        EXPECT_EQ(r.outcome, LastValidDate::Date) << c.issue << " + " << c.days;
        EXPECT_EQ(r.text, c.last) << c.issue << " + " << c.days;
    }
}

TEST_F(EraDate, LastValidDateRefusals)
{
    // A refusal is told by its outcome, and the text is then empty. 2913084 is one day more than
    // the largest count accepted above, so the two cases together fix the upper limit.
    const struct { const char* issue; const char* days; LastValidDate::Outcome outcome; } cases[] = {
        {"令和06年04月01日", "", LastValidDate::BadDays},
        {"令和06年04月01日", "0", LastValidDate::BadDays},
        {"令和06年04月01日", "-3", LastValidDate::BadDays},
        {"令和06年04月01日", "abc", LastValidDate::BadDays},
        {"令和06年04月01日", "１４", LastValidDate::BadDays},       // full-width digits are no number
        {"令和06年04月01日", "1.5", LastValidDate::BadDays},
        {"令和06年04月01日", "2913084", LastValidDate::BadDays},   // past 9999-12-31
        {"令和06年04月01日", "1e300", LastValidDate::BadDays},
        {"", "4", LastValidDate::BadIssueDate},
        {"大正07年04月15日", "4", LastValidDate::BadIssueDate},
        {"令和06年13月01日", "4", LastValidDate::BadIssueDate},
        {"2024/04/01", "4", LastValidDate::BadIssueDate},
        {"", "0", LastValidDate::BadDays},                        // days are tested first
    };
    for (const auto& c : cases) {
        const LastValidDate r = lastValidDate(c.issue, c.days);
        EXPECT_EQ(r.outcome, c.outcome) << c.issue << " + " << c.days;
        EXPECT_EQ(r.text, "") << c.issue << " + " << c.days;
    }
}

TEST_F(EraDate, AgeAtIssue)
{
    // The age is the difference in years, less one while the birthday has not come: 平成02 is 1990,
    // so on 15 April 2025 it is 35 and the day before 34. Someone born on 29 February turns a year
    // older on 1 March in a common year. A birth after the issue date gives a negative age, and an
    // incomplete birth date or unknown era gives an empty text. With issue year, month and day all
    // 0, the sum is 0 - 1990 - 1 = -1991.
    const struct { const char* era; const char* y; const char* m; const char* d; const char* issue; const char* age; } cases[] = {
        {"平成", "02", " 4", " 15", "令和07年04月15日", "35"},   // birthday reached
        {"平成", "02", " 4", " 15", "令和07年04月14日", "34"},
        {"昭和", "50", " 5", " 12", "令和07年05月12日", "50"},
        {"昭和", "50", " 5", " 12", "令和07年05月11日", "49"},
        {"令和", "07", " 4", " 15", "令和07年04月15日", "0"},
        {"令和", "07", " 4", " 16", "令和07年04月15日", "-1"},
        {"令和", "07", " 12", " 1", "令和07年05月12日", "-1"},
        {"令和", "07", " 1", " 1", "令和06年12月31日", "-1"},    // across a year end
        {"平成", "08", " 2", " 29", "令和07年02月28日", "28"},   // 29 February, common year
        {"平成", "08", " 2", " 29", "令和07年03月01日", "29"},
        {"平成", "08", " 2", " 29", "令和10年02月29日", "32"},   // 2028 is leap
        {"明治", "45", " 7", " 1", "令和07年07月01日", "113"},
        {"大正", "15", " 12", " 24", "昭和64年01月07日", "62"},
        {"昭和", "64", " 12", " 31", "令和07年12月31日", "36"},  // era length not checked
        {" 令和 ", "01", " 5", " 1", "令和 7年 5月 1日", "6"},
        {"平成", "  ", " 4", " 15", "令和07年04月15日", ""},      // incomplete
        {"平成", "02", "", " 15", "令和07年04月15日", ""},
        {"平成", "02", " 4", "  ", "令和07年04月15日", ""},
        {"", "02", " 4", " 15", "令和07年04月15日", ""},
        {"西暦", "02", " 4", " 15", "令和07年04月15日", ""},
        // An issue date read by byte position: another era is year 0, so the age is negative
        // and the birth-date check warns; stray bytes read as 0.
        {"平成", "02", " 4", " 15", "2025/04/15", "-1991"},
        {"平成", "02", " 4", " 15", "大正07年04月15日", "-1990"},
        {"平成", "02", " 4", " 15", "令和7年4月15日", "34"},       // month and day read as 0
        {"平成", "02", " 4", " 15", "令和07年4月15日", "34"},
        {"平成", "02", " 4", " 15", "令和元年04月15日", "28"},     // 元 reads as year 0: 2018
        {"平成", "02", " 4", " 15", "😀", "-1991"},
        {"平成", "02", " 4", " 15", "", "36"},                     // today, pinned below
    };
    // The case with an empty issue date falls back to today: 2026 - 1990 = 36, with the April
    // birthday already past in December.
    rt::pinToday(rt::Date{2026, 12, 17});
    for (const auto& c : cases)
        EXPECT_EQ(AGE_AT_ISSUE(c.era, c.y, c.m, c.d, c.issue), c.age)
            << c.era << c.y << "/" << c.m << "/" << c.d << " at " << c.issue;
    // The pin is not part of the module state set up by this fixture's own calls, so it is lifted
    // here. The loop uses EXPECT, not ASSERT, so a failed case does not skip this line.
    rt::pinToday(std::nullopt);
}

} // namespace
