/*
 * Clears the main window for a new prescription after two questions in turn. A save chosen at the
 * first ends the click, so clearing then takes another one.
 */
#include "app/store/new_prescription.h"

#include "app/core/module.h"
#include "app/store/prompt.h"
#include "app/store/store.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"

namespace palvex {

void BUTTON18_ON()
{
    if (UNSAVED_CHANGES_PROMPT(PromptButtons::YesNo) == AfterPrompt::Stop)
        return;
    const int answer = rt::msgBox("現在のデータを消去して、新規に院外処方箋を作成します。　\r\n\r\nよろしいいですか？   ",
                                  rt::MB_YESNO | rt::MB_ICONQUESTION, "新規作成", M.MAINFORM);
    // Anything but Yes leaves the prescription as it stands.
    if (answer != rt::IDYES) {
        M.MAINFORM->setFocus();
        return;
    }
    ZENBU_KESU();
}

void registerNewPrescriptionProcedures()
{
    rt::registerProcedure("BUTTON18_ON", BUTTON18_ON);
}

} // namespace palvex
