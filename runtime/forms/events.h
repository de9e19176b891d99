#pragma once
// Procedures by name, the event queue that runs them, and the boxes that ask the user.
// (Declared for every subsystem to code against; the forms runtime implements it.)
#include <functional>
#include <string>

#include "runtime/error.h"

namespace rt {

class Form;
class Control;

using Procedure = std::function<void()>;

// The registry: "<CONTROL>_<EVENT>" or a form's "<FORM>_<EVENT>" -> procedure.
// An event is queued only when a procedure of that name is registered. Names compare
// without regard to case.
void registerProcedure(const std::string& name, Procedure proc);
bool hasProcedure(const std::string& name);
// Runs a registered procedure directly, as a subroutine call (errors travel to the caller).
void callProcedure(const std::string& name);
void unregisterProcedure(const std::string& name);
void clearProcedures();

// Message box styles and answers, with the Windows values.
enum MsgStyle : int {
    MB_OK = 0,
    MB_OKCANCEL = 1,
    MB_YESNOCANCEL = 3,
    MB_YESNO = 4,
    MB_ICONQUESTION = 32,
    MB_ICONEXCLAMATION = 48,
    MB_ICONINFORMATION = 64,
};
enum MsgAnswer : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Shows a modal message box (CR LF in the text breaks lines); no procedure runs meanwhile.
int msgBox(const std::string& text, int style, const std::string& title, Form* owner = nullptr);
// An input box; Cancel gives the one-character ESC text "\x1b". At most 64 Shift-JIS bytes.
std::string inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText = {});
void beep();

// ---- The event queue -------------------------------------------------------------------

inline constexpr int kQueueLimit = 64;

// What a mouse event carried (MOUSEUP, CLICK of a form): client pixels and the button
// (1 left, 2 right, 4 middle, as the system numbers them).
struct EventArgs {
    int x = 0, y = 0;
    int button = 0;
};

// Queues (control, event) when "<control>_<event>" is registered and the queue holds fewer
// than kQueueLimit entries; returns whether it was queued. Form events use the form's name.
bool postEvent(const std::string& control, const std::string& event, EventArgs args = {});
int pendingEvents();
void clearEvents();   // also drops deferred close requests and held input

// The arguments of the event whose procedure is running (zeros for a direct call).
const EventArgs& eventArgs();

// Runs the oldest queued event's procedure to completion; false when the queue was empty.
// An rt::Error the procedure does not catch goes to the module error handler.
bool runNextEvent();
// The pump: runs queued events, in order, until the queue is empty (events queued meanwhile
// included).
void runEvents();

// Whether an event procedure (or a close request's) is running at the current loop level:
// a modal form's loop counts from its own level.
bool procedureRunning();

// Inside a QUERYCLOSE procedure: keep the form open.
void cancelClose(bool cancel = true);

// ---- Errors ------------------------------------------------------------------------------

// The module error handler, installed by the application; without one, errors pass silently.
using ErrorHandler = std::function<void(const Error&)>;
void setModuleErrorHandler(ErrorHandler handler);
// Hands an error to the module error handler. A second error raised while the handler runs
// is not handled again: the runtime reports it and ends the program.
void handleModuleError(const Error& e);

// One statement of the start-up or of a loop step: an error goes to the module error
// handler and the caller goes on with its next statement.
void statement(const std::function<void()>& stmt);

// A statement under a trap that passes over any error: `onError` (when given) runs and the
// caller goes on with its next. False when the statement failed.
bool skipError(const std::function<void()>& stmt, const std::function<void()>& onError = {});

// A list or combo operation in a procedure that skips a failed one (1017) and goes on;
// every other error travels on.
void skipListError(const std::function<void()>& op);

// A 16-bit counter: adds without passing 32767 (nor -32768).
int add16(int value, int delta = 1);
inline void increment16(int& counter) { counter = add16(counter, 1); }

// Ends the program now: the process exits.
[[noreturn]] void endProgram(int code = 0);

// ---- Loops -------------------------------------------------------------------------------

// Lets Qt deliver window messages: user actions become queue entries, no procedure runs
// (except a close request, which runs at once). Input for the forms reaches them here only,
// one stroke (a key press, a button press or a wheel turn, with what follows it up to the
// next) a call, in the order it came; the rest waits for the next call. Timer ticks that
// fell due join the queue after that, and only when no input waits.
void processMessages();
// Waits `ms` on the user-interface thread. The windows stay alive meanwhile (paint, expose,
// window-manager pings, clipboard, cursor); user input and timer ticks wait, in order, for
// the loop after the procedure, and no procedure runs.
void pause(int ms);

// One pass of the main loop: the pump, messages, `poll` (the loop's own key steps), 20 ms.
void loopPass(const std::function<void()>& poll = {});

} // namespace rt
