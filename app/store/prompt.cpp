#include "app/store/prompt.h"

#include "app/core/module.h"
#include "app/store/store.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"

namespace palvex {

AfterPrompt UNSAVED_CHANGES_PROMPT(PromptButtons buttons)
{
    if (M.CHANGE_COUNT <= 0)
        return AfterPrompt::GoOn;
    const int style = (buttons == PromptButtons::YesNoCancel ? rt::MB_YESNOCANCEL : rt::MB_YESNO) | rt::MB_ICONQUESTION;
    const int answer = rt::msgBox("データが変更されています。\r\n保存しますか？", style, "ファイルに保存？", M.MAINFORM);
    if (answer == rt::IDYES) {
        BUTTON16_ON();
        M.MAINFORM->setFocus();
        return AfterPrompt::Stop;
    }
    // The two-button box can only be left with Yes or No; the three-button one also by
    // Escape or its close box, which count as Cancel.
    if (answer == rt::IDNO || buttons == PromptButtons::YesNo)
        return AfterPrompt::GoOn;
    return AfterPrompt::Stop;
}

} // namespace palvex
