#pragma once
// The clean-up marker: the main program puts it on the clipboard right before it starts
// PURGEX, and PURGEX works only when it finds it there. One value for both programs.
namespace palvex {

inline constexpr const char* CLEANUP_MARKER = "Pg4xR8nW2c";

} // namespace palvex
