#pragma once
// Entry points for tests only: the program never calls them.
#include <functional>

namespace rt {

class Control;
class Form;

// rt::endProgram calls the hook instead of exiting; when the hook returns, ProgramEnded is
// thrown so that nothing after the call runs.
struct ProgramEnded {
    int code = 0;
};
void setExitHook(std::function<void(int)> hook);

// Replaces the sleep of rt::pause (to count pauses instead of waiting).
void setPauseHook(std::function<void(int)> hook);

// A running timer falls due now, as if its interval had just passed.
void timerFallsDue(Control& timer);

// Drives modal forms: the driver runs once when a modal form's loop starts.
void setModalDriver(std::function<void(Form&)> driver);

// Holds or releases a key as if the user did; clearKeys releases all.
void setKeyDown(int vk, bool down);
void clearKeys();

} // namespace rt
