#include "app/store/load.h"

#include <vector>

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/entry/body_marks.h"
#include "app/entry/header2.h"
#include "app/entry/header_entry.h"
#include "app/store/file_list_row.h"
#include "app/store/form5.h"
#include "app/store/in_use_check.h"
#include "app/store/load_lines.h"
#include "app/store/open_lock.h"
#include "app/store/stored_file.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

using rt::Control;
using rt::Form;

constexpr int kInfo = rt::MB_OK | rt::MB_ICONINFORMATION;

// The file name with its extension, without the folder.
std::string fileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only a file directly in the data root's SYO_DATA folder is a stored prescription.
bool storedPrescriptionPath(const std::string& path)
{
    const std::string name = fileNameOf(path);
    return !name.empty() && storedPath(name) == path;
}

// One box per byte of a trimmed item; a byte past its end empties the box.
void bytesInto(const std::string& item, const std::vector<Control*>& boxes)
{
    for (size_t k = 1; k <= boxes.size(); ++k)
        loadStep([&] { boxes[k - 1]->setText(rt::midB(rt::trimBlanks(item), static_cast<int>(k), 1)); });
}

// One box per byte place of an item that keeps an empty box as one blank: the digits stay in
// their boxes, and a blank place empties its box.
void placesInto(const std::string& item, const std::vector<Control*>& boxes)
{
    for (size_t k = 1; k <= boxes.size(); ++k)
        loadStep([&] { boxes[k - 1]->setText(rt::trimBlanks(rt::midB(item, static_cast<int>(k), 1))); });
}

void extrasInto(const ExtrasItems& items)
{
    const auto item = [&](int i) -> const std::string& { return items[i - 1]; };
    bytesInto(item(extras_item::PREFECTURE), {M.EDIT110, M.EDIT112});
    bytesInto(item(extras_item::SCORE_TABLE), {M.EDIT114});
    bytesInto(item(extras_item::INSTITUTION_CODE),
              {M.EDIT115, M.EDIT116, M.EDIT117, M.EDIT118, M.EDIT119, M.EDIT120, M.EDIT121});
    placesInto(item(extras_item::PAYER2),
               {M.EDIT124, M.EDIT125, M.EDIT126, M.EDIT127, M.EDIT128, M.EDIT129, M.EDIT130, M.EDIT131});
    placesInto(item(extras_item::RECIPIENT2),
               {M.EDIT132, M.EDIT133, M.EDIT134, M.EDIT135, M.EDIT136, M.EDIT137, M.EDIT138, M.EDIT139});
    M.EDIT140->setText(rt::trimBlanks(item(extras_item::SPLIT_COUNT)));
    M.EDIT141->setText(rt::trimBlanks(item(extras_item::SPLIT_PART)));
    const std::string card = M.EDIT28->text();
    M.EDIT28->setText(rt::trimBlanks(card.substr(0, card.find("\r\n"))) + "\r\n" +
                      rt::trimBlanks(item(extras_item::CARD_SYMBOL_ROW2)));
    loadStep([&] {
        M.COMBO13->setListIndex(static_cast<int>(rt::roundHalfAway(rt::val(item(extras_item::BRANCH)))));
    });
}

// Without an extras file the code boxes take the clinic's defaults.
void clinicCodesInto()
{
    const auto setting = [](const char* name) {
        std::string value;
        loadStep([&] { value = rt::readSettingFile(dataPath(std::string("DEF_DATA\\") + name)).value_or(""); });
        return value;
    };
    bytesInto(setting("TODOUHU_B"), {M.EDIT110, M.EDIT112});
    bytesInto(setting("TENSUU_B"), {M.EDIT114});
    bytesInto(setting("IRYOUKIKAN_B"), {M.EDIT115, M.EDIT116, M.EDIT117, M.EDIT118, M.EDIT119, M.EDIT120, M.EDIT121});
}

void marksInto(Control& column, const std::string& markFile)
{
    blankMarkColumn(column);
    std::vector<bool> marks;
    loadStep([&] { marks = readMarks(markFile); });
    for (size_t row = 0; row < marks.size(); ++row)
        if (marks[row])
            loadStep([&] {
                column.setItemText(static_cast<int>(row), kMarkOn);
                column.setSelected(static_cast<int>(row), true);
            });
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

void issueDateOption()
{
    rt::Picture& p = M.MAINFORM->picture();
    p.setForeColour(rt::colour::background);
    p.box(155, 280, 297, 307, rt::colour::background);
    if (M.AUTO_ISSUE_DATE <= 0)
        return;
    M.ISSUE_DATE_QUIET = 1;
    try {
        loadStep([] { BUTTON21_ON(); });
    } catch (...) {
        M.ISSUE_DATE_QUIET = 0;
        throw;
    }
    M.ISSUE_DATE_QUIET = 0;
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
    StoredLineLoader loader;
    for (size_t n = 1; n <= lines.size(); ++n)
        loader.apply(static_cast<int>(n), lines[n - 1]);
    loader.finish();
    M.CHANGE_COUNT = 0;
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
    M.EDIT66->setText(fileNameOf(chosen));
    MAINFORM_START();
    rt::pause(20);
    readStoredLines(chosen, chosenRow, *list);

    std::optional<ExtrasItems> extras;
    loadStep([&] { extras = readExtras(companions.extras); });
    if (extras)
        extrasInto(*extras);
    else
        clinicCodesInto();
    marksInto(*M.LIST7, companions.noChange);
    marksInto(*M.LIST15, companions.patientWish);
    refillInto(companions.refill);
    M.CHANGE_COUNT = 0;
    issueDateOption();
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
        rt::msgBox("Can't access  !    \r\n\r\nもう一度選択して下さい。           ", kInfo, "SORRY  !", form5);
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
