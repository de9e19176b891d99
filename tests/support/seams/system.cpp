// The system's seams: the clock's date unless a test pinned one.
#include "tests/support/seams.h"

#include <ctime>

#include "runtime/seams.h"

namespace rt {

namespace {
std::optional<Date> pinned;
}

void pinToday(std::optional<Date> date)
{
    pinned = date;
}

namespace seam {

Date today()
{
    if (pinned)
        return *pinned;
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

} // namespace seam

} // namespace rt
