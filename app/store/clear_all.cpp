/*
 * Returns the main window to its empty starting state, giving up the open prescription's lock on
 * the way. The cursor ends in EDIT33.
 */
#include "app/store/store.h"

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/entry/body_marks.h"
#include "app/store/open_lock.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

// This terminal's lock record, blanked while a prescription is open; never created here.
void releaseLockRecord()
{
    if (rt::trimBlanks(M.EDIT66->text()).empty())
        return;
    releaseOpenLock();
}

} // namespace

void ZENBU_KESU()
{
    // Must come before EDIT66 is emptied: a blank EDIT66 counts as no open prescription, and the
    // lock would stay held.
    releaseLockRecord();
    rt::Picture& p = M.MAINFORM->picture();
    p.setForeColour(rt::colour::background);
    paintIssueDateFrame(p, rt::colour::background);
    blankMarkColumn(*M.LIST7);
    blankMarkColumn(*M.LIST15);
    M.EDIT66->setText("");
    MAINFORM_START();
    M.MAINFORM->setFocus();
    M.CHANGE_COUNT = 0;
    M.EDIT33->setFocus();
}

} // namespace palvex
