#pragma once
#include <functional>
class QWidget;
class QWindow;
// Keeps the desktop's input method out of a box, and in step with the loop. The input methods
// of Linux desktops ignore input hints: the only thing they all obey is a focus object that
// refuses them.
namespace rt {

// Refuses the input method to the widget (true) or lets it in again (false), at once if the
// widget has the focus. Pasting is not touched.
void refuseInputMethod(QWidget* w, bool refuse);
// Whether the widget refuses it.
bool refusesInputMethod(const QWidget* w);

// Before the application object exists: the input method answers each key before the next
// one is handed to it, so that a key it passes on moves the focus before the next key is
// taken (a setting the user made stands).
void prepareInputMethod();

namespace detail {

// On the X window system the keys for a form's window are caught before the platform input
// context sees them; they join the held input and go back to the window system one by one as
// the loop takes them: the input method sees each key with the focus and the input mode of
// that moment. Installs the catch (once; nothing elsewhere) and says whether it is on.
bool catchKeysBeforeInputMethod();
// Whether keys are caught so (the catch is installed).
bool keysCaught();
// The input method has asked `w`, Qt's focus window, for its caret since the window took the focus.
bool inputMethodAskedCaret(const QWindow* w);

} // namespace detail

} // namespace rt
