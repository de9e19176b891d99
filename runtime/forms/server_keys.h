#pragma once
#include <optional>
// The display server's own keyboard state: which keys are physically down now, whatever
// the program's key events say yet. An input method that answers asynchronously hands a key
// release to the program long after the key came up.
namespace rt {

// Whether the key (a virtual-key code) is down on the X server; nothing when there is no X
// connection or the key is on no key of the keyboard map.
std::optional<bool> serverKeyDown(int vk);

} // namespace rt
