// Choosing rows of the batch-print list, by clicks or by a range of row numbers, each choice
// tested against the other terminals' lock records.
#include <algorithm>
#include <optional>

#include "app/core/messages.h"
#include "app/core/module.h"
#include "app/print/form8.h"
#include "app/print/form8_parts.h"
#include "app/store/file_list_row.h"
#include "app/store/open_lock.h"
#include "runtime/error.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

constexpr int kInfo = rt::MB_OK | rt::MB_ICONINFORMATION;

// The first record, in folder order, that has one of the chosen prescriptions open.
std::optional<OpenLock> holderOf(const std::vector<std::string>& chosen)
{
    for (const OpenLock& lock : otherOpenLocks())
        for (const std::string& path : chosen)
            if (openPathNames(lock.path, path))
                return lock;
    return std::nullopt;
}

// The refusal's text; the range choice pads its first sentence differently from a click.
std::string inUseText(size_t chosen, const OpenLock& holder, int oneRowBlanks, int severalBlanks)
{
    const std::string sentence = chosen == 1 ? "選択された処方箋は他のユーザーが入力中です。" + std::string(oneRowBlanks, ' ')
                                             : "選択された処方箋の中に他のユーザーが入力中の処方箋があります。" +
                                                   std::string(severalBlanks, ' ');
    return sentence + "\r\n( ユーザー名：" + lockUserName(holder.fileName) +
           " )\r\n\r\n現在印刷できません。後程再度選択して下さい。   ";
}

// A lock record that cannot be read now: say so and start from a fresh list. The print run
// must not go on over a choice that was never tested, so it is told as by a refusal.
void checkFailed(rt::Form& f)
{
    f.setPointer(rt::Form::Pointer::Arrow);
    tellCantAccessChoose(&f);
    if (M.LOCK_CHECK_MODE > 0) {
        M.LOCK_CHECK_MODE = 0;
        M.LOCK_BLOCKED = 1;
    }
    FORM8_START();
}

// The holder of any chosen file into `holder`; false after checkFailed when a lock record
// cannot be read.
bool holderRead(rt::Form& f, const std::vector<std::string>& chosen, std::optional<OpenLock>& holder)
{
    return rt::skipError([&] { holder = holderOf(chosen); }, [&] { checkFailed(f); });
}

void LIST6_CLICK()
{
    rt::Form* form = loadedForm8();
    if (!form)
        return;
    rt::Form& f = *form;
    if (form8SelectedPaths().empty() && !form8SearchActive()) {
        f.control("TIMER3").setEnabled(true);
        f.setFocus();
        return;
    }
    f.control("TIMER3").setEnabled(false);
    HIRAKU_CHECK_2();
}

// Row numbers of the range choice: the number of the chosen entry's text, 0 for the empty one.
int rangeNumber(rt::Form& f, const char* combo)
{
    return static_cast<int>(rt::roundHalfAway(rt::val(f.control(combo).text())));
}

void BUTTON58_ON()
{
    rt::Form* form = loadedForm8();
    if (!form)
        return;
    rt::Form& f = *form;
    f.control("TIMER3").setEnabled(false);
    rt::Control& list = f.control("LIST6");
    if (list.count() == 0)
        return;
    const int from = rangeNumber(f, "COMBO8");
    const int to = rangeNumber(f, "COMBO9");
    if (from == 0 || to == 0) {
        rt::msgBox("複数選択 No.の設定に誤りがあります。      ", kInfo, "BAD NUMBER!", &f);
        return;
    }
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    rt::skipListError([&] { f.control("COMBO8").setListIndex(low); });
    rt::skipListError([&] { f.control("COMBO9").setListIndex(high); });
    deselectAll(f);
    rt::pause(20);
    // The numbers were offered for the list as it was; a refresh may have shortened it since.
    std::vector<std::string> chosen;
    for (int i = low - 1; i < std::min(high, list.count()); ++i) {
        list.setSelected(i, true);
        chosen.push_back(fileListRowPath(list.itemText(i)));
    }
    std::optional<OpenLock> holder;
    if (!holderRead(f, chosen, holder))
        return;
    if (holder) {
        rt::msgBox(inUseText(chosen.size(), *holder, 6, 5), kInfo, "入力中！", &f);
        if (!form8SearchActive()) {
            f.control("TIMER3").setEnabled(true);
            FORM8_START();
        } else {
            deselectAll(f);
            rt::skipListError([&] { f.control("COMBO8").setListIndex(0); });
            rt::skipListError([&] { f.control("COMBO9").setListIndex(0); });
        }
    }
    if (rt::Form* still = loadedForm8())
        still->setFocus();
}

void BUTTON59_ON()
{
    rt::Form* form = loadedForm8();
    if (!form)
        return;
    rt::Form& f = *form;
    rt::skipListError([&] { f.control("COMBO8").setListIndex(0); });
    rt::skipListError([&] { f.control("COMBO9").setListIndex(0); });
    if (f.control("LIST6").count() == 0)
        return;
    deselectAll(f);
    rt::pause(20);
    f.setFocus();
    if (!form8SearchActive())
        f.control("TIMER3").setEnabled(true);
}

void rangeNumberChosen()
{
    rt::Form* form = loadedForm8();
    if (!form)
        return;
    form->control("TIMER3").setEnabled(false);
    form->setFocus();
}

void BUTTON57_ON()
{
    rt::Form* form = loadedForm8();
    if (!form)
        return;
    deselectAll(*form);
    form->setFocus();
}

} // namespace

void HIRAKU_CHECK_2()
{
    rt::Form* form = loadedForm8();
    if (!form)
        return;
    rt::Form& f = *form;
    const std::vector<std::string> chosen = form8SelectedPaths();
    std::optional<OpenLock> holder;
    if (!holderRead(f, chosen, holder))
        return;
    if (!holder) {
        M.LOCK_BLOCKED = 0;
        return;
    }
    rt::msgBox(inUseText(chosen.size(), *holder, 4, 4), kInfo, "入力中！", &f);
    deselectAll(f);
    f.setFocus();
    if (M.LOCK_CHECK_MODE > 0) {
        M.LOCK_CHECK_MODE = 0;
        M.LOCK_BLOCKED = 1;
    }
    timerUnlessSearching(f);
    f.setFocus();
}

void registerForm8SelectProcedures()
{
    rt::registerProcedure("LIST6_CLICK", LIST6_CLICK);
    rt::registerProcedure("BUTTON58_ON", BUTTON58_ON);
    rt::registerProcedure("BUTTON59_ON", BUTTON59_ON);
    rt::registerProcedure("COMBO8_CHANGE", rangeNumberChosen);
    rt::registerProcedure("COMBO9_CHANGE", rangeNumberChosen);
    rt::registerProcedure("BUTTON57_ON", BUTTON57_ON);
}

} // namespace palvex
