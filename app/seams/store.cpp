// The store's seams as the program has them.
#include "app/seams.h"

#include <ctime>

namespace palvex::seam {

TimeOfDay timeOfDay()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec};
}

} // namespace palvex::seam
