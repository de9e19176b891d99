// The store's seams: the real ones unless a test set its own.
#include "tests/appsupport/seams.h"

#include <ctime>

namespace palvex {

namespace {
std::function<TimeOfDay()> clock;
}

void setSaveClock(std::function<TimeOfDay()> c)
{
    clock = std::move(c);
}

namespace seam {

TimeOfDay timeOfDay()
{
    if (clock)
        return clock();
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec};
}

} // namespace seam

} // namespace palvex
