#pragma once
// Procedures by name, the event queue that runs them, and the boxes that ask the user.
// (Declared for every subsystem to code against; the forms runtime implements it.)
#include <functional>
#include <string>

namespace rt {

class Form;
class Control;

using Procedure = std::function<void()>;

// The registry: "<CONTROL>_<EVENT>" or a form's "<FORM>_<EVENT>" -> procedure.
// An event is queued only when a procedure of that name is registered.
void registerProcedure(const std::string& name, Procedure proc);
bool hasProcedure(const std::string& name);
// Runs a registered procedure directly, as a subroutine call.
void callProcedure(const std::string& name);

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

} // namespace rt
