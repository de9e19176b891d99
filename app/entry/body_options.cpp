#include "app/entry/body_options.h"

#include <string>

#include "app/core/mainform_start.h"
#include "app/core/messages.h"
#include "app/core/module.h"
#include "runtime/error.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"

namespace palvex {

namespace {

constexpr rt::Rgb kPressedFill{185, 251, 249};
const char* const kCaptionLines[] = {"ファイルオープン", "時、交付年月日を", "自動的に今日の日", "付にする"};

// Record 1 of a program-folder option file: the value blank-padded in the 50-byte field, zero
// bytes after it. These files belong to this terminal, so a failed write is no failure of the
// shared data folder: say so and keep the choice for this run.
void writeOptionFile(const std::string& name, const std::string& value)
{
    writeSettingOrWarn(name, value, "設定を " + name + " に保存できませんでした。\r\nこの設定は終了するまで有効です。",
                       rt::MB_OK | rt::MB_ICONINFORMATION, "caution !");
}

void captionLines(rt::Picture& p, int x, int y, rt::Rgb colour)
{
    p.setTextColour(colour);
    for (int i = 0; i < 4; ++i)
        p.text(kCaptionLines[i], x, y + 11 * i);
}

void CHECK19_ON()
{
    countChange();
    M.CHECK19->setBold(M.CHECK19->checked());
    M.MAINFORM->setFocus();
}

void CHECK20_ON()
{
    countChange();
    M.CHECK20->setBold(M.CHECK20->checked());
    M.MAINFORM->setFocus();
}

void BUTTON72_ON()
{
    if (rt::Form* about = rt::findForm("FORM4"); about && !about->closed())
        about->close();
    M.MAINFORM->setEnabled(true);
    // Out of the viewer's way only once there is one: after the message the window stays.
    if (openReadme())
        M.MAINFORM->minimise();
}

void EDIT64_SETFOCUS()
{
    M.MAINFORM->setFocus();
}

} // namespace

void paintIssueDateOptionButton(bool on)
{
    using namespace rt::colour;
    rt::Picture& p = M.MAINFORM->picture();
    p.setForeColour(on ? kPressedFill : background);
    p.fillBox(882, 565, 1000, 621);
    const rt::Rgb outer = on ? grey : white, inner = on ? silver : white, shade = on ? white : grey;
    p.box(882, 565, 1000, 621, outer);
    p.line(1000, 565, 1000, 621, shade);
    p.line(882, 621, 1000, 621, shade);
    p.box(883, 566, 999, 620, inner);
    p.line(883, 620, 999, 620, shade);
    p.line(999, 566, 999, 620, shade);
    p.setFontFace("ＭＳ 明朝");
    p.setFontSize(10);
    p.setBold(false);
    // Pressed, the caption sits one pixel lower.
    const int y = on ? 572 : 571;
    captionLines(p, 908, y + 1, white);
    captionLines(p, 907, y, on ? blue : grey);
    if (!on)
        paintIssueDateFrame(p, background);   // the issue-date mark goes with the option
}

void CHECK17_ON()
{
    M.FKEY_OPTION = std::string(M.CHECK17->checked() ? "1" : "0");   // (a literal assigned warns falsely in GCC 12)
    writeOptionFile("FKEY_CHE", M.FKEY_OPTION);
    M.MAINFORM->setFocus();
}

void CHECK18_ON()
{
    const bool on = M.CHECK18->checked();
    M.AUTO_ISSUE_DATE = on ? 1 : 0;
    paintIssueDateOptionButton(on);
    writeOptionFile("HIDZ_CHE", on ? "1" : "0");
}

void registerBodyOptionProcedures()
{
    rt::registerProcedure("CHECK17_ON", CHECK17_ON);
    rt::registerProcedure("CHECK18_ON", CHECK18_ON);
    rt::registerProcedure("CHECK19_ON", CHECK19_ON);
    rt::registerProcedure("CHECK20_ON", CHECK20_ON);
    rt::registerProcedure("BUTTON72_ON", BUTTON72_ON);
    rt::registerProcedure("EDIT64_SETFOCUS", EDIT64_SETFOCUS);
}

} // namespace palvex
