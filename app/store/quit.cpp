#include "app/store/quit.h"

#include "app/core/module.h"
#include "app/store/prompt.h"
#include "app/store/store.h"
#include "runtime/forms/events.h"

namespace palvex {

namespace {

// The two roads word their first line with different runs of blanks.
constexpr const char* kCloseBoxLine = "プログラムを終了します。　　          　　  ";
constexpr const char* kQuitButtonLine = "プログラムを終了します。　　　             　  ";

bool endConfirmed(const char* firstLine)
{
    return rt::msgBox(quitQuestion(firstLine), rt::MB_YESNO | rt::MB_ICONQUESTION, quitTitle(), M.MAINFORM) ==
           rt::IDYES;
}

} // namespace

std::string quitQuestion(const std::string& firstLine)
{
    return firstLine + "\r\n\r\nよろしいですか？                    ";
}

std::string quitTitle()
{
    return "終 了　･･････ Palvex ver." + M.VERSION_TEXT;
}

void MAINFORM_QUERYCLOSE()
{
    if (UNSAVED_CHANGES_PROMPT(PromptButtons::YesNoCancel) == AfterPrompt::Stop || !endConfirmed(kCloseBoxLine)) {
        rt::cancelClose();
        return;
    }
    try {
        ZENBU_KESU();
    } catch (const rt::Error&) {
        // An error the handler lets pass must not close the window and leave the process without one.
        rt::cancelClose();
        throw;
    }
    // Closing the window alone would leave the main loop running without it.
    rt::endProgram(0);
}

void BUTTON20_ON()
{
    if (UNSAVED_CHANGES_PROMPT(PromptButtons::YesNoCancel) == AfterPrompt::Stop || !endConfirmed(kQuitButtonLine))
        return;
    ZENBU_KESU();
    rt::pause(20);
    rt::endProgram(0);
}

void registerQuitProcedures()
{
    rt::registerProcedure("MAINFORM_QUERYCLOSE", MAINFORM_QUERYCLOSE);
    rt::registerProcedure("BUTTON20_ON", BUTTON20_ON);
}

} // namespace palvex
