#include "app/store/load.h"

#include <vector>

#include "app/core/mainform_start.h"
#include "app/core/messages.h"
#include "app/core/module.h"
#include "app/entry/body_marks.h"
#include "app/entry/header_entry.h"
#include "app/store/file_list_row.h"
#include "app/store/form5.h"
#include "app/store/in_use_check.h"
#include "app/store/load_lines.h"
#include "app/store/open_lock.h"
#include "app/store/stored_file.h"
#include "runtime/files/folder.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"

namespace palvex {

namespace {

using rt::Control;
using rt::Form;

constexpr int kInfo = rt::MB_OK | rt::MB_ICONINFORMATION;

// Only a file directly in the data root's SYO_DATA folder is a stored prescription.
bool storedPrescriptionPath(const std::string& path)
{
    const std::string name = rt::fileNameOf(path);
    return !name.empty() && storedPath(name) == path;
}

void refillInto(const std::string& refillFile)
{
    std::optional<RefillItems> items;
    loadStep([&] { items = readRefill(refillFile); });
    if (!items) {
        paintRefillLabel();   // struck through: the reset left CHECK24 clear
        return;
    }
    const auto item = [&](int i) -> const std::string& { return (*items)[i - 1]; };
    const bool allowed = item(refill_item::ALLOWED) == "1";
    M.CHECK24->setChecked(allowed);
    if (!allowed)
        M.EDIT187->setText("");
    paintRefillLabel();
    M.EDIT187->setText(item(refill_item::COUNT));
    Control* const done[] = {M.CHECK21, M.CHECK22, M.CHECK23};
    for (int i = 0; i < 3; ++i)
        done[i]->setChecked(item(refill_item::DISPENSED_FIRST + i) == "1");
    Control* const dates[] = {M.EDIT172, M.EDIT173, M.EDIT174, M.EDIT175, M.EDIT176,
                              M.EDIT177, M.EDIT178, M.EDIT179, M.EDIT180, M.EDIT181,
                              M.EDIT182, M.EDIT183, M.EDIT184, M.EDIT185, M.EDIT186};
    for (int i = 0; i < 15; ++i)
        dates[i]->setText(item(refill_item::DATES_FIRST + i));
}

void leaveForm5(Form* form5)
{
    if (form5 && !form5->closed()) {
        form5->setPointer(Form::Pointer::Arrow);
        form5->close();
    }
}

// The stored lines into the controls, after the reset.
void readStoredLines(const std::string& path, int chosenRow, Control& list)
{
    std::vector<std::string> lines;
    try {
        lines = readStoredPrescription(path);
    } catch (const rt::Error& e) {
        // A file that cannot be read whole loads nothing: it ends the load like a missing one.
        throw rt::Error(endsLoad(e) ? e.number() : rt::ERR_ACCESS, e.what());
    }
    storedLinesInto(lines, kListLoaderLines, untrapped);
    loadStep([&] { M.LIST2->setListIndex(list.count() - chosenRow - 1); });
}

void load(Form* form5)
{
    Control* list = form5 ? &form5->control("LIST3") : nullptr;
    if (list && list->listIndex() >= 0) {
        M.LOCK_CHECK_MODE = 1;
        HIRAKU_CHECK();
    }
    if (M.LOCK_BLOCKED > 0) {
        M.LOCK_BLOCKED = 0;
        return;
    }
    const int chosenRow = list ? list->listIndex() : -1;
    if (chosenRow < 0) {
        rt::msgBox("リストが選択されていません！  ", kInfo, "not select!", form5);
        return;
    }
    const std::string chosen = fileListRowPath(list->itemText(chosenRow));
    rt::pause(20);
    const CompanionPaths companions = companionPaths(chosen);
    // A row whose file is gone (or that names no stored prescription) loads nothing and
    // records nothing: it ends the load with the access message.
    if (!storedPrescriptionPath(chosen) || !rt::fileExists(chosen))
        throw rt::Error(rt::ERR_PATH, "no stored prescription: " + chosen);

    M.CHANGE_COUNT = 0;
    form5->setPointer(Form::Pointer::Hourglass);
    rt::pause(20);
    M.EDIT66->setText(rt::fileNameOf(chosen));
    MAINFORM_START();
    rt::pause(20);
    readStoredLines(chosen, chosenRow, *list);

    companionsInto(companions, loaderStep);
    refillInto(companions.refill);
    M.CHANGE_COUNT = 0;
    issueDateOption(loaderStep);
    M.CHANGE_COUNT = 0;
    recordOpenLock(chosen);
    leaveForm5(form5);
    M.MAINFORM->show();
    M.MAINFORM->setEnabled(true);
    M.MAINFORM->setFocus();
    M.CHANGE_COUNT = 0;
}

} // namespace

void BUTTON60_ON()
{
    Form* form5 = loadedForm5();
    try {
        load(form5);
    } catch (const rt::Error&) {
        // File and lock errors; anything else that escaped its step ends the load the same way.
        tellCantAccessChoose(form5);
        leaveForm5(form5);
        // Nothing is open now: no file name or marks of the failed load may reach a later save.
        M.EDIT66->setText("");
        blankMarkColumn(*M.LIST7);
        blankMarkColumn(*M.LIST15);
        MAINFORM_START();
        M.MAINFORM->show();
        M.MAINFORM->setEnabled(true);
    }
}

void registerLoadProcedures()
{
    rt::registerProcedure("BUTTON60_ON", BUTTON60_ON);
}

} // namespace palvex
