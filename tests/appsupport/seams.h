#pragma once
// The application's seams as tests control them (tests/appsupport/seams/ defines them in place
// of app/seams/). Each setter's empty value gives the real behaviour back.
#include <functional>

#include "app/seams.h"

namespace palvex {

using TimeOfDay = seam::TimeOfDay;

// The local time of day that names a second file.
void setSaveClock(std::function<TimeOfDay()> clock);

} // namespace palvex
