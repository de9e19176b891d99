#include "app/store/clear_all.h"

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/entry/body_marks.h"
#include "app/store/store.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

// This terminal's lock record, blanked under its record lock; the file is never created here.
void releaseLockRecord()
{
    if (rt::trimBlanks(M.EDIT66->text()).empty())
        return;
    const std::string record = dataPath("USERS\\" + rt::trimBlanks(M.USER_KEY));
    if (rt::fileExists(record))
        rt::rewritePathFile(record, "");
}

// The unsaved-changes prompt with Yes and No: true when the caller is to stop (after a save).
bool savedInstead()
{
    if (M.CHANGE_COUNT <= 0)
        return false;
    if (rt::msgBox("データが変更されています。\r\n保存しますか？", rt::MB_YESNO | rt::MB_ICONQUESTION,
                   "ファイルに保存？") != rt::IDYES)
        return false;
    BUTTON16_ON();
    M.MAINFORM->setFocus();
    return true;
}

} // namespace

void ZENBU_KESU()
{
    releaseLockRecord();
    rt::Picture& p = M.MAINFORM->picture();
    p.setForeColour(rt::colour::background);
    p.box(155, 280, 297, 307, rt::colour::background);
    blankMarkColumn(*M.LIST7);
    blankMarkColumn(*M.LIST15);
    M.EDIT66->setText("");
    MAINFORM_START();
    M.MAINFORM->setFocus();
    M.CHANGE_COUNT = 0;
    M.EDIT33->setFocus();
}

void BUTTON18_ON()
{
    if (savedInstead())
        return;
    const int answer = rt::msgBox("現在のデータを消去して、新規に院外処方箋を作成します。　\r\n\r\nよろしいいですか？   ",
                                  rt::MB_YESNO | rt::MB_ICONQUESTION, "新規作成");
    if (answer != rt::IDYES) {
        M.MAINFORM->setFocus();
        return;
    }
    ZENBU_KESU();
}

void registerClearAllProcedures()
{
    rt::registerProcedure("BUTTON18_ON", BUTTON18_ON);
}

} // namespace palvex
