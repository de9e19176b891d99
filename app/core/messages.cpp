/*
 * Shows the message boxes shared by several callers and tests drug text for blank rows. The two
 * access messages go through one helper and differ only in their closing sentence. refuseBlankLine
 * asks blankLineBetween, which first has drugLineCount cut off the trailing empty rows, so unused
 * rows at the bottom are not taken for a gap.
 */
#include "app/core/messages.h"

#include <filesystem>

#include "runtime/error.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/system/system.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

void cantAccess(const std::string& again, rt::Form* owner)
{
    rt::msgBox("Can't access  !    \r\n\r\n" + again + "           ", rt::MB_OK | rt::MB_ICONINFORMATION,
               "SORRY  !", owner);
}

} // namespace

void tellCantAccessChoose(rt::Form* owner) { cantAccess("もう一度選択して下さい。", owner); }

void tellCantAccessRun(rt::Form* owner) { cantAccess("もう一度実行して下さい。", owner); }

bool openReadme()
{
    // The current folder is the program folder, where the layout put readme.txt.
    const std::string readme = (std::filesystem::current_path() / "readme.txt").string();
    if (rt::shellOpen(readme))
        return true;
    tellCannotOpen("readme.txt");
    return false;
}

void tellCannotOpen(const std::string& fileName, rt::Form* owner)
{
    rt::msgBox(fileName + " を開けませんでした。", rt::MB_OK | rt::MB_ICONINFORMATION, "sorry  !", owner);
}

int drugLineCount(const std::vector<std::string>& lines)
{
    // Counts down from the end, so blank rows in the middle stay in the count: "A", "", "B", ""
    // gives 3. An empty list, or one of blanks only, gives 0.
    int n = static_cast<int>(lines.size());
    while (n > 0 && rt::trimBlanks(lines[n - 1]).empty())
        --n;
    return n;
}

int blankLineBetween(const std::vector<std::string>& lines)
{
    const int last = drugLineCount(lines);
    // The search stops at the last filled row. With "A", "", "B", "" that is row 3, index 1 is the
    // blank one, and 2 comes back.
    for (int i = 0; i < last; ++i)
        if (rt::trimBlanks(lines[i]).empty())
            return i + 1;
    return 0;
}

bool refuseBlankLine(const std::vector<std::string>& lines, rt::Form* owner)
{
    if (blankLineBetween(lines) == 0)
        return false;
    rt::msgBox(BLANK_LINE_TEXT, rt::MB_OK | rt::MB_ICONINFORMATION, BLANK_LINE_TITLE, owner);
    return true;
}

void writeSettingOrWarn(const std::string& file, std::string_view value, const std::string& text, int style,
                        const std::string& title, rt::Form* owner)
{
    // Just rt::Error is turned into the warning; an exception of another type still reaches the
    // caller.
    try {
        rt::writeSettingFile(file, value);
    } catch (const rt::Error&) {
        rt::msgBox(text, style, title, owner);
    }
}

} // namespace palvex
