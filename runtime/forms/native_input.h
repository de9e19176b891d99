#pragma once
// Input the forms runtime holds before Qt sees it (keys, for the input method's sake); the feed
// keeps it in order with the rest of the held input.
#include <functional>

namespace rt::detail {

// Holds one native input event, stamped with the window system's time. When the loop takes it
// (a press counts as a stroke), `replay` hands it back to the window system and returns once
// Qt has handled it.
void holdNativeInput(unsigned long time, bool stroke, std::function<void()> replay);

} // namespace rt::detail
