/*
 * Works out the next Rp number from the "日分" already in the drug text and pastes it into EDIT53.
 */
#include "app/entry/body_rp.h"

#include "app/core/module.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/system/clipboard.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

void COMBO13_CHANGE()
{
    countChange();
    M.MAINFORM->setFocus();
}

} // namespace

std::string nextRpNumber(const std::string& drugText)
{
    // Every byte position counts, as the drug text has always been counted.
    int count = 0;
    // Going on four bytes after a find steps over the whole match. Two finds give "03", nine give
    // "10".
    for (int at = rt::instrB(drugText, "日分"); at > 0; at = rt::instrB(drugText, "日分", at + 4))
        ++count;
    const int n = count + 1;
    return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

void BUTTON149_ON()
{
    // The clipboard's former contents are replaced, and it is left empty at the end.
    rt::setClipboardText(nextRpNumber(M.EDIT53->text()));
    M.EDIT53->paste();
    rt::pause(200);
    countChange();
    rt::clearClipboard();
    M.EDIT53->setFocus();
}

void registerBodyRpProcedures()
{
    rt::registerProcedure("BUTTON149_ON", BUTTON149_ON);
    rt::registerProcedure("COMBO13_CHANGE", COMBO13_CHANGE);
}

} // namespace palvex
