#pragma once
// The input mode a box asks for, handed to fcitx5 when fcitx5 is the program's input method.
class QWidget;
class QWindow;

namespace rt::detail {

// Opens (modes 1, 4 to 7) or closes (2, 3, 8) the input method for the box that has the focus;
// other modes leave it as it is. Only where fcitx5's Qt input context serves the program and
// fcitx5 owns its name on the session bus; nothing is ever waited for, and with no fcitx5
// nothing happens.
void switchInputMethod(QWidget* box, int mode);
// The user typed in a box: a switch is not repeated any more (below).
void inputMethodUsed();
// The input method asked a window of ours for its caret: a switch waiting for that window's
// input context is made (after what runs now, which gives that context the focus).
void inputContextFocused();
// A switch for a box of `w` waits for fcitx5 to give the window's input context the focus: a key
// handed on before it is sent would reach the input method in the state it had before.
bool inputMethodSwitchAwaited(const QWindow* w);

} // namespace rt::detail
