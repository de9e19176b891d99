#include "app/core/era_date.h"

#include <cmath>

#include "app/core/module.h"
#include "runtime/error.h"
#include "runtime/system/system.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

std::string currentEra()
{
    return rt::trimBlanks(M.CURRENT_ERA);
}

std::string twoDigits(int n)
{
    return n < 10 && n >= 0 ? "0" + std::to_string(n) : std::to_string(n);
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
long long daysFromCivil(long long y, int m, int d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

WesternDate civilFromDays(long long z)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

// A two-byte number field: two half-width digits, or a half-width blank and a digit.
std::optional<int> numberField(const std::string& sjis, size_t at)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const char a = sjis[at], b = sjis[at + 1];
    if (!digit(b) || !(digit(a) || a == ' '))
        return std::nullopt;
    return (a == ' ' ? 0 : a - '0') * 10 + (b - '0');
}

// The value of a box text as the system reads a number: its leading number, 0 for none.
int number(std::string_view text)
{
    const double v = rt::val(rt::trimBlanks(text));
    if (!std::isfinite(v) || std::fabs(v) > 1e9)
        return 0;
    return static_cast<int>(v);
}

} // namespace

std::optional<int> eraBase(std::string_view era)
{
    const std::string name = rt::trimBlanks(era);
    if (name == "明治")
        return 1867;
    if (name == "大正")
        return 1911;
    return issueEraBase(name);
}

std::optional<int> issueEraBase(std::string_view era)
{
    const std::string name = rt::trimBlanks(era);
    if (name == "昭和")
        return 1925;
    if (name == "平成")
        return 1988;
    if (!name.empty() && name == currentEra())
        return 2018;
    return std::nullopt;
}

int eraLastYear(std::string_view era)
{
    const std::string name = rt::trimBlanks(era);
    if (name == "明治")
        return 45;
    if (name == "大正")
        return 15;
    if (name == "昭和")
        return 64;
    if (name == "平成")
        return 31;
    return 100;
}

EraYear eraOf(const WesternDate& date)
{
    const int y = date.year, m = date.month, d = date.day;
    if (y < 1989 || (y == 1989 && m < 2 && d < 8))
        return {"昭和", y - 1925};
    if (y < 2019 || (y == 2019 && m < 5))
        return {"平成", y - 1988};
    return {currentEra(), y - 2018};
}

std::string toEraDate(const WesternDate& date)
{
    const EraYear e = eraOf(date);
    return e.era + twoDigits(e.year) + "年" + twoDigits(date.month) + "月" + twoDigits(date.day) + "日";
}

std::string todayEraDate()
{
    const rt::Date d = rt::today();
    return toEraDate({d.year, d.month, d.day});
}

std::optional<WesternDate> parseEraDate(std::string_view text)
{
    std::string sjis;
    try {
        sjis = rt::toSjis(rt::trimBlanks(text));
    } catch (const rt::Error&) {
        return std::nullopt;   // characters CP932 cannot hold: not a date either
    }
    if (sjis.size() != 16)
        return std::nullopt;
    // Bytes 1-4 compared as bytes: a cut there may fall inside a double-byte character.
    std::optional<int> base;
    for (const char* era : {"昭和", "平成"})
        if (sjis.compare(0, 4, rt::toSjis(era)) == 0)
            base = issueEraBase(era);
    if (!base && sjis.compare(0, 4, rt::toSjis(currentEra())) == 0)
        base = issueEraBase(currentEra());
    const auto year = numberField(sjis, 4);
    const auto month = numberField(sjis, 8);
    const auto day = numberField(sjis, 12);
    if (!base || !year || !month || !day)
        return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    return WesternDate{*base + *year, *month, *day};
}

LastValidDate lastValidDate(std::string_view issueDate, std::string_view days)
{
    const std::string daysText = rt::trimBlanks(days);
    const double n = rt::val(daysText);
    // More days than four-digit years can hold are refused before any arithmetic.
    if (daysText.empty() || !(n > 0) || n != std::floor(n) || n > 4e6)
        return {LastValidDate::BadDays, {}};

    const auto issue = parseEraDate(issueDate);
    if (!issue)
        return {LastValidDate::BadIssueDate, {}};

    // From the first of the issue month, so that a day the month lacks is carried over.
    const long long first = daysFromCivil(issue->year, issue->month, 1);
    const WesternDate last = civilFromDays(first + (issue->day - 1) + (static_cast<long long>(n) - 1));
    if (last.year > 9999)
        return {LastValidDate::BadDays, {}};
    return {LastValidDate::Date, toEraDate(last)};
}

namespace {

// The issue date read by byte position: the era's western year, "/", the month, "/", the
// day, each part then read as a number. An era other than the three of an issue date, or a
// date not in the two-digit form, reads as whatever stands at those bytes (year 0 for an
// unknown era), so such a date gives a negative age rather than none.
WesternDate issueDateByBytes(std::string_view text)
{
    std::string t = rt::trimBlanks(text);
    if (t.empty())
        t = todayEraDate();
    try {
        const auto base = issueEraBase(rt::midB(t, 1, 4));
        const std::string year = base ? std::to_string(*base + number(rt::midB(t, 5, 2))) : "";
        const std::string w = year + "/" + rt::midB(t, 9, 2) + "/" + rt::midB(t, 13, 2);
        return {number(rt::midB(w, 1, 4)), number(rt::midB(w, 6, 2)), number(rt::midB(w, 9, 2))};
    } catch (const rt::Error&) {
        return {0, 0, 0};   // characters CP932 cannot hold: no date at all
    }
}

} // namespace

std::string AGE_AT_ISSUE(std::string_view era, std::string_view year, std::string_view month,
                         std::string_view day, std::string_view issueDate)
{
    if (rt::trimBlanks(year).empty() || rt::trimBlanks(month).empty() || rt::trimBlanks(day).empty())
        return {};
    const auto base = eraBase(era);
    if (!base)
        return {};
    const WesternDate issue = issueDateByBytes(issueDate);

    const int birthMonth = number(month), birthDay = number(day);
    int age = issue.year - (*base + number(year));
    if (birthMonth > issue.month || (birthMonth == issue.month && birthDay > issue.day))
        --age;
    return std::to_string(age);
}

} // namespace palvex
