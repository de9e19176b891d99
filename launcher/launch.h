#pragma once
// The launcher: checks the display, hands the launch token to the main program and starts it.
#include <optional>
#include <string>

namespace palvex::launcher {

// The refusal message for a display of this height, none when the form fits.
std::optional<std::string> displayRefusal(int height);

// The whole launch; returns the process exit code.
int launch();

} // namespace palvex::launcher
