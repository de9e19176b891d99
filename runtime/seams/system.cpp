// The system's seams as the programs have them: the clock.
#include "runtime/seams.h"

#include <ctime>

#include "runtime/system/system.h"

namespace rt::seam {

Date today()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

} // namespace rt::seam
