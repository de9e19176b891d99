// The omit-last-valid-date option, the issue-date reset "R" and the main window's fixed size.
#include <string>

#include "app/core/era_date.h"
#include "app/core/mainform_paint.h"
#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/entry/body_age.h"
#include "app/entry/header2.h"
#include "app/entry/header2_parts.h"
#include "app/entry/header_entry.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

constexpr rt::Rgb kRed{255, 0, 0};

void CHECK7_ON()
{
    countChange();
    M.OMIT_LAST_DATE = std::string(M.CHECK7->checked() ? "1" : "0");   // (a literal assigned warns falsely in GCC 12)
    // Stored first: every terminal on the data root takes it at its next reset.
    rt::writeSettingFile(dataPath("DEF_DATA\\KIKAN_CHE"), rt::trimBlanks(M.OMIT_LAST_DATE));
    // The recalculation runs with the new option already stored. Emptying EDIT59 has to follow it,
    // so that no date it may have written stays on show.
    LAST_VALID_DATE_CALC(true);
    if (omitLastDate())
        M.EDIT59->setText("");
    M.MAINFORM->setFocus();
}

bool resetConfirmed()
{
    // A nonzero flag stands for a yes, so a caller that sets it gets the reset without a question.
    if (M.ISSUE_DATE_QUIET != 0)
        return true;
    const std::string text = "交付年月日を今日の日付にします。　　　　  \r\n"
                             "よろしいですか？                    \r\n"
                             "\r\n"
                             "* 注 意 ： 交付年月日を変更する場合は入力形式に注意して\r\n"
                             "               下さい( 入力形式 ： 令和YY年MM月DD日 )。";
    return rt::msgBox(text, rt::MB_YESNO | rt::MB_ICONQUESTION, "交付年月日のリセット", M.MAINFORM) == rt::IDYES;
}

void MAINFORM_RESIZE()
{
    // Whatever size the window was given, its outer size goes back to 1024 by 1010.
    M.MAINFORM->setOuterSize(1024, 1010);
}

} // namespace

// A refusal returns before anything is changed. After that the order counts: EDIT50 receives
// today's date before the last valid date and the birth date are worked on, so whatever they take
// from that box is the new date.
void BUTTON21_ON()
{
    if (!resetConfirmed())
        return;
    paintIssueDateFrame(M.MAINFORM->picture(), kRed);
    defaultValidityDays();
    M.EDIT50->setText(todayEraDate());
    countChange();
    if (!omitLastDate())
        LAST_VALID_DATE_CALC(true);
    BIRTH_DATE_UPDATE();
}

void registerOmitResetProcedures()
{
    rt::registerProcedure("CHECK7_ON", CHECK7_ON);
    rt::registerProcedure("BUTTON21_ON", BUTTON21_ON);
    rt::registerProcedure("MAINFORM_RESIZE", MAINFORM_RESIZE);
}

} // namespace palvex
