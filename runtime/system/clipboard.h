#pragma once
// Clipboard text shared between programs. On X11 the text lives with its owner, so a program
// that leaves text for another keeps running until the text has been taken.
//
// Pair marks (text.h) stay inside the program: other programs read the text without them, and
// a private type beside it keeps the whole text for the program's own paste.
#include <string>

class QMimeData;
class QString;

namespace rt {

std::string clipboardText();          // empty when the clipboard holds no text; marks kept
void setClipboardText(const std::string& utf8);
void clearClipboard();

// Keeps serving the clipboard until another program changes it or `ms` pass.
// Returns true when it was changed.
bool waitClipboardTaken(int ms);

// Data for the clipboard or a drag: the text without marks, and with them in the private type
// when it has any.
QMimeData* clipboardData(const QString& text);
// The text a paste of `data` inserts: the private type's while it is the same text, else the
// plain text.
QString pastedText(const QMimeData* data);
// Whether a paste of `data` gives text other than its plain text.
bool keepsPairMarks(const QMimeData* data);

// From now on, text with marks that the program puts on the clipboard or the selection in any
// other way (an edit box's own copy) is put there again as clipboardData() gives it, before any
// other program can read it. Once per application; later calls do nothing.
void keepPairMarksInside();

} // namespace rt
