#pragma once
// Shared between the pieces of the forms runtime; not for the application.
#include <functional>
#include <string>

#include "runtime/forms/events.h"

namespace rt::detail {

// Forms, controls, events and procedures are found by name without regard to case: by the
// name in upper case.
inline std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// Runs the named procedure, if registered, as an event procedure: counted as running,
// its uncaught errors handed to the module error handler.
void runEventProcedure(const std::string& name, const EventArgs& args);

// Whether (control, event) is waiting in the queue.
bool isQueued(const std::string& control, const std::string& event);

// Runs `fn` when the procedure running at this loop level has returned (at once when none is).
void whenIdle(std::function<void()> fn);

// A close request: runs "<form>_QUERYCLOSE" with a fresh cancel flag; true to go on closing.
bool queryClose(const std::string& form);

// A modal form's loop counts procedures from its own level.
int enterLoopLevel();
void leaveLoopLevel(int saved);

// The pause of each pass of a loop, in ms.
inline constexpr int kLoopPauseMs = 20;

// A timer no slower than the loop's pause: `tick` is called from the loops' message passes
// once `interval` ms have passed since the last, so an idle loop is not woken for it. An
// empty `tick` stops it.
void tickWithLoop(const void* key, int interval, std::function<void()> tick);

} // namespace rt::detail
