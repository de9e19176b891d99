/*
 * Describes the status question once, for the form definition, the display and the registration;
 * each button writes its status digit as text.
 */
#include "app/store/form13.h"

#include "app/core/module.h"
#include "app/store/choice_dialog.h"

namespace palvex {

namespace {

// Each button carries its own left edge and width, so list order does not place it: 21 + 294 ends
// at 315, before 329, and 329 + 273 ends at 602, before 616.
const ChoiceDialog& form13()
{
    // The definition lists BUTTON141 first; the start captions the buttons left to right.
    static const ChoiceDialog d{
        .name = "FORM13",
        .caption = "ステータス",
        .outerW = 850,
        .outerH = 190,
        .buttonH = 56,
        .buttonFontSize = 16,
        .pauseAfterClear = 0,
        .question = {{"この処方箋の処方業務は完了しましたか？    ", 20, 7},
                     {"公費負担者番号、氏名などの属性入力のみ完了しましたか？    ", 20, 27},
                     {"または、次回再度編集しますか？ ", 20, 47}},
        .buttons = {
            {"BUTTON141", 616, 210, "次回再度編集します(＊)", [] { M.STATUS_CHOICE = "0"; }},
            {"BUTTON142", 21, 294, "処方業務は完了しました(済)", [] { M.STATUS_CHOICE = "1"; }},
            {"BUTTON144", 329, 273, "属性入力のみ完了しました(属)", [] { M.STATUS_CHOICE = "2"; }},
        },
    };
    return d;
}

} // namespace

rt::FormDef form13Def()
{
    return choiceDialogDef(form13());
}

void SHOW_FORM13()
{
    M.STATUS_CHOICE = "0";
    showChoiceDialog(form13());
}

void registerForm13Procedures()
{
    registerChoiceDialog(form13());
}

} // namespace palvex
