#pragma once
// Messages that several folders show, each written once.
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class Form;
}

namespace palvex {

// "Can't access  !" after a file, lock or printer failure, asking the user to choose again
// (a file or a printer) or to run the command again.
void tellCantAccessChoose(rt::Form* owner = nullptr);
void tellCantAccessRun(rt::Form* owner = nullptr);

// The drug lines that count: the display lines less the trailing ones that are empty once
// half-width and full-width blanks are trimmed.
int drugLineCount(const std::vector<std::string>& lines);
// 1-based number of the first blank line before the last filled one; 0 when there is none.
int blankLineBetween(const std::vector<std::string>& lines);

// A drug text with a blank line between its lines is refused with the blank-line message.
inline const std::string BLANK_LINE_TITLE = "空欄の行";
inline const std::string BLANK_LINE_TEXT = "空欄の行があります。行間を空けないで入力して下さい。　";
// True (after the message) when `lines` has such a blank line.
bool refuseBlankLine(const std::vector<std::string>& lines, rt::Form* owner = nullptr);

// Opens the program folder's readme.txt on the desktop; says so when it cannot. Whether it
// was opened.
bool openReadme();
// "<file> を開けませんでした。": the desktop could not open the file (no opener, or it failed).
void tellCannotOpen(const std::string& fileName, rt::Form* owner = nullptr);

// Writes a one-line settings file; when it cannot be written, shows the caller's own warning
// and goes on, the value holding until the program ends.
void writeSettingOrWarn(const std::string& file, std::string_view value, const std::string& text, int style,
                        const std::string& title, rt::Form* owner = nullptr);

} // namespace palvex
