#pragma once
// Shared between the pieces of the forms runtime; not for the application.
#include <functional>
#include <string>

#include "runtime/forms/events.h"

class QPoint;
class QWidget;
class QWindow;

namespace rt::detail {

class FormImpl;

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

// ---- Where input goes (forms.cpp) ---------------------------------------------------------

// The form takes the keyboard: keys taken from now on go to its focused control.
void tookKeyboard(FormImpl* form);
// The window of the form whose focused control takes a key now: the innermost running modal
// form, else the shown form that took the keyboard last; null when none is shown.
QWidget* keyboardWindow();
// The form window under a point of the screen that may take a click now: shown, enabled and
// not under a running modal form; null otherwise.
QWidget* clickableWindowAt(const QPoint& global);
// A modal form runs and the form is not it.
bool blockedByModal(const FormImpl* form);
// The window system gives the keyboard to `w`: when it is a form's window that a shown form
// blocks, that form is brought forward to take it instead, and true.
bool keyboardToBlocker(QWindow* w);
// Names `owner` (null: none) as the owner of the shown `window` to the window system, which Qt
// does only as it maps a window (window_owner.cpp).
void setWindowOwner(QWindow* window, QWindow* owner);
// Asks the window manager for no minimise button on `window` where its Motif hints are not
// enough (window_owner.cpp), or (off false) no longer; read again as its owner is named.
void keepMinimiseBoxOff(QWindow* window, bool off);
// The window manager says a window that is none of ours is active: the user is at another
// program (false with no window manager, or none active).
bool anotherProgramActive();

// The key (a virtual-key code) is up, its release delivered or not (keys.cpp).
void keyReleased(int vk);
// keys.cpp: whether the key is down as the program saw it and the server still has it; every
// key taken as up.
bool keySeenDown(int vk);
void forgetKeys();

// Input waits for a loop to take it (feed.cpp).
bool inputHeld();
// The window a key taken now goes to: a dialog Qt runs modally, else the keyboard window.
QWidget* keyTarget();
// Qt reads what input the window system still keeps for our windows (a pause leaves it there),
// and it joins the held input, which no native window binds: before a form's native window is
// made again, as what is queued for the old one would be lost. Serves posted events and timers
// too, as any pause does.
void readWindowSystemInput();

} // namespace rt::detail
