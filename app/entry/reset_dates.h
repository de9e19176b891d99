#pragma once
// The issue date and the options of this terminal as the main window's reset sets them.
#include <string>

namespace palvex {

// The validity notice with `days`, today's issue date, the omit-last-date and function-key
// options as read, and the last valid date unless it is omitted. Each step under the reset's trap.
void datesAndOptions(const std::string& days);

} // namespace palvex
