#pragma once
// Japanese era dates, the one place for them: "令和06年04月01日" is the era in two double-byte
// characters, the era year, 年, the month, 月, the day and 日, each number two digits.
// The current era's name is the module value M.CURRENT_ERA.
#include <optional>
#include <string>
#include <string_view>

namespace palvex {

struct WesternDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const WesternDate&) const = default;
};

// Western year = base + era year: 明治 1867, 大正 1911, 昭和 1925, 平成 1988, the current era
// 2018. Names are compared trimmed; any other text has no base.
std::optional<int> eraBase(std::string_view era);

// The same for the eras an issue date may carry: 昭和, 平成 and the current era only.
std::optional<int> issueEraBase(std::string_view era);

// The last year of an era as the birth-year list offers it (明治 45, 大正 15, 昭和 64,
// 平成 31); the current era and any other text run to 100.
int eraLastYear(std::string_view era);

// Era and era year of a western date: 昭和 up to 1989-01-07, 平成 from 1989-01-08 to
// 2019-04-30, the current era from 2019-05-01.
struct EraYear {
    std::string era;
    int year = 0;
};
EraYear eraOf(const WesternDate& date);

// The era date text of a western date. An era year from 100 on simply has three digits.
std::string toEraDate(const WesternDate& date);

// Today's local date (rt::today(), which tests may pin) as an era date.
std::string todayEraDate();

// Reads an issue date. The text, trimmed, must be 16 Shift-JIS bytes: 昭和, 平成 or the
// current era in bytes 1-4, and at bytes 5-6, 9-10 and 13-14 the year, month and day, each
// two half-width digits or a half-width blank and a digit; month 1-12, day 1-31. Anything
// else is no date (a text that merely has the right length is not read as year 0).
std::optional<WesternDate> parseEraDate(std::string_view text);

// The last valid date: the issue date plus (days - 1), written as an era date whose era may
// differ from the issue date's. Counted arithmetically, so any count is valid as long as the
// date keeps a four-digit year; an impossible day such as 2月30日 is carried into the next month.
struct LastValidDate {
    enum Outcome {
        Date,          // `text` holds the date
        BadDays,       // days empty, not a positive whole number, or beyond year 9999
        BadIssueDate,  // the issue date is not one parseEraDate() reads
    };
    Outcome outcome = BadDays;
    std::string text;
};
LastValidDate lastValidDate(std::string_view issueDate, std::string_view days);

// The patient's age in whole years at the issue date from the texts of the four birth-date
// boxes: "35", "0", "-1". The birthday itself counts as reached; month and day are compared
// as numbers, so 29 February is reached on 1 March of a common year.
// Empty when a birth part is blank or the birth era is none of the five. The issue date is
// read by byte position: one of another era reads as year 0 and gives a negative age; an
// empty one counts as today (the caller writes today's date into the box first).
std::string AGE_AT_ISSUE(std::string_view era, std::string_view year, std::string_view month,
                         std::string_view day, std::string_view issueDate);

} // namespace palvex
