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

// Runs `fn` when the procedure running at this loop level has returned (at once when none is).
void whenIdle(std::function<void()> fn);

// A close request: runs "<form>_QUERYCLOSE" with a fresh cancel flag; true to go on closing.
bool queryClose(const std::string& form);

// A modal form's loop counts procedures from its own level.
int enterLoopLevel();
void leaveLoopLevel(int saved);

// The pause of each pass of a loop, in ms.
inline constexpr int kLoopPauseMs = 20;

// Timers, each known by a key of its own. A tick that falls due waits, one per timer, until a
// loop takes messages and finds no input waiting; then it joins the queue as "<control>_TIMER".
// A tick that falls due while the timer's tick waits, is queued or runs is dropped.
void timerDue(const void* key, const std::string& control);
// A timer no slower than the loop's pause falls due at the loops' message passes once
// `interval` ms have passed since the last, so an idle loop is not woken for it; 0 ends that.
void tickWithLoop(const void* key, const std::string& control, int interval);
// The timer is off (or gone): its waiting or queued tick does not run.
void timerStopped(const void* key);

} // namespace rt::detail
