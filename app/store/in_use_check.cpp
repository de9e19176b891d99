/*
 * Matches the row chosen in LIST3 against the other terminals' lock records and turns a match into
 * a refusal. HIRAKU_CHECK takes the stored path from the row, otherHolderOf looks for its holder,
 * and refuse shows the message and leaves FORM5 with no row chosen. Callers read the outcome from
 * LOCK_BLOCKED, as nothing is returned.
 */
#include "app/store/in_use_check.h"

#include <optional>

#include "app/core/messages.h"
#include "app/core/module.h"
#include "app/store/file_list_row.h"
#include "app/store/form5.h"
#include "app/store/open_lock.h"
#include "runtime/error.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

constexpr int kInfo = rt::MB_OK | rt::MB_ICONINFORMATION;

void refuse(rt::Form& form5, const OpenLock& holder)
{
    showInUse(holder, &form5);
    rt::Control& list = form5.control("LIST3");
    // Index -1 drops the choice, so load cannot go on with the refused row.
    if (list.count() > 0)
        rt::skipListError([&] { list.setListIndex(-1); });
    // With the mode at 0 a refusal leaves LOCK_BLOCKED as it was. load sets the mode to 1 first,
    // so its own check is reported back.
    if (M.LOCK_CHECK_MODE > 0) {
        M.LOCK_CHECK_MODE = 0;
        M.LOCK_BLOCKED = 1;
    }
    form5.setFocus();
    form5.control("EDIT92").setText("");
    if (!form5SearchActive())
        form5.control("TIMER2").setEnabled(true);
    resetStatusControls(form5);
}

} // namespace

std::optional<OpenLock> otherHolderOf(const std::string& path)
{
    std::optional<OpenLock> holder;
    for (const OpenLock& lock : otherOpenLocks())
        if (openPathNames(lock.path, path))
            holder = lock;
    return holder;
}

void showInUse(const OpenLock& holder, rt::Form* owner)
{
    rt::msgBox("現在この処方箋は他のユーザーが入力中です。       \r\n( ユーザー名：" + lockUserName(holder.fileName) +
                   " )\r\n\r\n現在選択できません。後程再度選択して下さい。   ",
               kInfo, "入力中！", owner);
}

void HIRAKU_CHECK()
{
    rt::Form* form5 = loadedForm5();
    if (!form5)
        return;
    try {
        rt::Control& list = form5->control("LIST3");
        const std::string chosen = fileListRowPath(list.itemText(list.listIndex()));
        const std::optional<OpenLock> holder = otherHolderOf(chosen);
        if (!holder) {
            // Clears what an earlier refusal left.
            M.LOCK_BLOCKED = 0;
            return;
        }
        refuse(*form5, *holder);
    } catch (const rt::Error&) {
        form5->setPointer(rt::Form::Pointer::Arrow);
        tellCantAccessChoose(form5);
        FORM5_START();
    }
}

} // namespace palvex
