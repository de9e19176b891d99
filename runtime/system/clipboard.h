#pragma once
// Clipboard text shared between programs. On X11 the text lives with its owner, so a program
// that leaves text for another keeps running until the text has been taken.
#include <string>

namespace rt {

std::string clipboardText();          // empty when the clipboard holds no text
void setClipboardText(const std::string& utf8);
void clearClipboard();

// Keeps serving the clipboard until another program changes it or `ms` pass.
// Returns true when it was changed.
bool waitClipboardTaken(int ms);

} // namespace rt
