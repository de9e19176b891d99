/*
 * Describes the save question once and hands that one description to the form definition, the
 * display and the procedure registration, so that button names and handlers stay the same in all
 * three.
 */
#include "app/store/form11.h"

#include "app/core/module.h"
#include "app/store/choice_dialog.h"

namespace palvex {

namespace {

const ChoiceDialog& form11()
{
    // Built on the first call and kept for the whole run, as its callers hold it by reference.
    static const ChoiceDialog d{
        .name = "FORM11",
        .caption = "保存",
        .outerW = 712,
        .outerH = 180,
        .buttonH = 54,
        .buttonFontSize = 18,
        .pauseAfterClear = 20,
        .question = {{"ファイル名の同一のファイルが既に登録されています。", 20, 10},
                     {"ファイルの保存方法を選択して下さい。", 20, 36}},
        .buttons = {
            {"BUTTON133", 21, 210, "上書き保存", [] { M.SAVE_CHOICE = 5; }},
            {"BUTTON134", 245, 273, "別のファイルとして保存", [] { M.SAVE_CHOICE = 6; }},
            {"BUTTON135", 539, 147, "キャンセル", [] { M.SAVE_CHOICE = 1; }},
        },
    };
    return d;
}

} // namespace

rt::FormDef form11Def()
{
    return choiceDialogDef(form11());
}

void SHOW_FORM11()
{
    M.SAVE_CHOICE = 1;
    showChoiceDialog(form11());
}

void registerForm11Procedures()
{
    registerChoiceDialog(form11());
}

} // namespace palvex
