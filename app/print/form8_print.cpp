// The print button: the selected rows' paths, tested once more against the other terminals'
// lock records, handed to the batch run.
#include "app/core/module.h"
#include "app/print/batch_run.h"
#include "app/print/form8.h"
#include "app/print/form8_parts.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"

namespace palvex {

namespace {

void BUTTON56_ON()
{
    rt::Form* form = loadedForm8();
    if (!form)
        return;
    rt::Form& f = *form;
    rt::Control& list = f.control("LIST6");
    if (list.count() == 0)
        return;
    std::vector<std::string> paths = form8SelectedPaths();
    if (paths.empty()) {
        f.setEnabled(true);
        rt::msgBox("印刷対象受診者が選択されていません。     ", rt::MB_OK | rt::MB_ICONINFORMATION, "not select", &f);
        return;
    }
    std::erase(paths, std::string());
    if (paths.empty()) {
        f.setEnabled(true);
        return;
    }
    M.LOCK_CHECK_MODE = 2;
    HIRAKU_CHECK_2();
    if (M.LOCK_BLOCKED > 0) {
        M.LOCK_BLOCKED = 0;
        if (rt::Form* still = loadedForm8())
            still->setEnabled(true);
        return;
    }
    BATCH_PRINT_RUN(paths);
}

} // namespace

void registerForm8PrintProcedures()
{
    rt::registerProcedure("BUTTON56_ON", BUTTON56_ON);
}

} // namespace palvex
