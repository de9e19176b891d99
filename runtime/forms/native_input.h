#pragma once
// Keys the forms runtime catches before Qt reads them (for the input method's sake) join the
// held input, in order with the rest of it.
#include <functional>

namespace rt::detail {

// A press of a key already down (an auto-repeat), after a stroke whose events were held or
// refused.
enum class Repeat { No, OfHeld, OfRefused };

// Holds one key press or release taken from the window system before Qt read it, stamped with
// the window system's time; `key` is its key code. When the loop takes it, `replay` hands it
// back to the window system and returns once Qt has handled it. False when a full queue
// refused it.
bool holdCaughtKey(unsigned long time, bool press, int key, Repeat repeat, std::function<void()> replay);

} // namespace rt::detail
