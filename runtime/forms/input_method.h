#pragma once
class QWidget;
// Keeps the desktop's input method out of a box. The input methods of Linux desktops ignore
// input hints: the only thing they all obey is a focus object that refuses them.
namespace rt {

// Refuses the input method to the widget (true) or lets it in again (false), at once if the
// widget has the focus. Pasting is not touched.
void refuseInputMethod(QWidget* w, bool refuse);
// Whether the widget refuses it.
bool refusesInputMethod(const QWidget* w);

} // namespace rt
