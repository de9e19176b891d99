#include "app/store/step.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "app/core/module.h"
#include "app/entry/body_marks.h"
#include "app/entry/header2.h"
#include "app/store/blank_reset.h"
#include "app/store/load_lines.h"
#include "app/store/store.h"
#include "app/store/stored_file.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

// The LIST2 index of the entry to load; only the stepping reads and writes it.
int32_t STEP_INDEX = 0;

// The stepping's error exit: the arrow pointer back, then on with the next statement.
template <class F>
void resumeNext(F&& f)
{
    try {
        f();
    } catch (const rt::Error&) {
        M.MAINFORM->setPointer(rt::Form::Pointer::Arrow);
    }
}

void focusMainform()
{
    M.MAINFORM->setFocus();
}

// Picks STEP_INDEX and selects it; false when there is no neighbour on that side.
bool chooseNeighbour(StepDirection direction, int n)
{
    const int selected = M.LIST2->listIndex();
    if (direction == StepDirection::PreviousEntry) {
        STEP_INDEX = selected - 1;
        if (STEP_INDEX == -2)
            STEP_INDEX = n - 1;
        if (STEP_INDEX < 0) {
            rt::beep();
            STEP_INDEX = 0;
            resumeNext([] { M.LIST2->setListIndex(0); });
            focusMainform();
            return false;
        }
    } else {
        if (selected == -1) {
            focusMainform();
            rt::beep();
            return false;
        }
        STEP_INDEX = selected + 1;
        if (STEP_INDEX > n - 1) {
            rt::beep();
            STEP_INDEX = n - 1;
            resumeNext([] { M.LIST2->setListIndex(STEP_INDEX); });
            focusMainform();
            return false;
        }
    }
    resumeNext([] { M.LIST2->setListIndex(STEP_INDEX); });
    return true;
}

void readNeighbour(const std::string& path, const std::string& fileName)
{
    M.CHANGE_COUNT = 0;
    M.MAINFORM->setPointer(rt::Form::Pointer::Hourglass);
    rt::pause(20);
    M.EDIT66->setText(fileName);
    std::vector<std::string> lines;
    resumeNext([&] { lines = readStoredPrescription(path); });
    StoredLineLoader loader;
    for (size_t i = 0; i < lines.size(); ++i) {
        M.CHANGE_COUNT = 0;
        resumeNext([&] { loader.apply(int(i) + 1, lines[i]); });
        M.CHANGE_COUNT = 0;
    }
    resumeNext([&] { loader.finish(); });
    M.CHANGE_COUNT = 0;
    M.MAINFORM->setPointer(rt::Form::Pointer::Arrow);
    M.MAINFORM->show();
    M.MAINFORM->setEnabled(true);
    focusMainform();
    M.CHANGE_COUNT = 0;
}

// Placeholder until the loader offers its companion steps: the code boxes from the extras
// line (or the clinic's codes), and the two mark columns from their files.
void spreadBytes(const std::string& item, std::initializer_list<rt::Control*> boxes, bool keepPlaces)
{
    int k = 1;
    for (rt::Control* box : boxes) {
        const int at = k++;
        resumeNext([&] {
            box->setText(keepPlaces ? rt::trimBlanks(rt::midB(item, at, 1)) : rt::midB(rt::trimBlanks(item), at, 1));
        });
    }
}

void NEIGHBOUR_COMPANIONS(const CompanionPaths& companions)
{
    std::optional<ExtrasItems> extras;
    resumeNext([&] { extras = readExtras(companions.extras); });
    if (extras) {
        const auto item = [&](int i) { return (*extras)[i - 1]; };
        spreadBytes(item(extras_item::PREFECTURE), {M.EDIT110, M.EDIT112}, false);
        spreadBytes(item(extras_item::SCORE_TABLE), {M.EDIT114}, false);
        spreadBytes(item(extras_item::INSTITUTION_CODE),
                    {M.EDIT115, M.EDIT116, M.EDIT117, M.EDIT118, M.EDIT119, M.EDIT120, M.EDIT121}, false);
        spreadBytes(item(extras_item::PAYER2),
                    {M.EDIT124, M.EDIT125, M.EDIT126, M.EDIT127, M.EDIT128, M.EDIT129, M.EDIT130, M.EDIT131}, true);
        spreadBytes(item(extras_item::RECIPIENT2),
                    {M.EDIT132, M.EDIT133, M.EDIT134, M.EDIT135, M.EDIT136, M.EDIT137, M.EDIT138, M.EDIT139}, true);
        M.EDIT140->setText(rt::trimBlanks(item(extras_item::SPLIT_COUNT)));
        M.EDIT141->setText(rt::trimBlanks(item(extras_item::SPLIT_PART)));
        const std::string card = M.EDIT28->text();
        M.EDIT28->setText(rt::trimBlanks(card.substr(0, card.find("\r\n"))) + "\r\n" +
                          rt::trimBlanks(item(extras_item::CARD_SYMBOL_ROW2)));
        resumeNext([&] {
            M.COMBO13->setListIndex(int(rt::roundHalfAway(rt::val(item(extras_item::BRANCH)))));
        });
    } else {
        const auto setting = [](const char* name) {
            std::string value;
            resumeNext([&] { value = rt::readSettingFile(dataPath(std::string("DEF_DATA\\") + name)).value_or(""); });
            return value;
        };
        spreadBytes(setting("TODOUHU_B"), {M.EDIT110, M.EDIT112}, false);
        spreadBytes(setting("TENSUU_B"), {M.EDIT114}, false);
        spreadBytes(setting("IRYOUKIKAN_B"),
                    {M.EDIT115, M.EDIT116, M.EDIT117, M.EDIT118, M.EDIT119, M.EDIT120, M.EDIT121}, false);
    }
    for (auto [column, file] : {std::pair{M.LIST7, companions.noChange}, {M.LIST15, companions.patientWish}}) {
        blankMarkColumn(*column);
        std::vector<bool> marks;
        resumeNext([&] { marks = readMarks(file); });
        for (size_t row = 0; row < marks.size(); ++row)
            if (marks[row]) {
                column->setItemText(int(row), kMarkOn);
                column->setSelected(int(row), true);
            }
    }
}

void issueDateOption()
{
    rt::Picture& p = M.MAINFORM->picture();
    p.setForeColour(rt::colour::background);
    p.box(155, 280, 297, 307, rt::colour::background);
    if (M.AUTO_ISSUE_DATE <= 0)
        return;
    M.ISSUE_DATE_QUIET = 1;
    resumeNext(BUTTON21_ON);
    M.ISSUE_DATE_QUIET = 0;
}

} // namespace

void stepToNeighbour(StepDirection direction)
{
    const int n = M.LIST2->count();
    if (n == 0) {
        if (direction == StepDirection::PreviousEntry) {
            rt::beep();
            focusMainform();
        } else {
            focusMainform();
            rt::beep();
        }
        return;
    }
    if (M.CHANGE_COUNT > 0) {
        M.QUIET_SAVE = 1;
        resumeNext(BUTTON16_ON);
        if (M.BLANK_LINE_FOUND > 0) {
            M.BLANK_LINE_FOUND = 0;
            focusMainform();
            return;
        }
        // A save that wrote nothing (declined, cancelled, no patient name) keeps the changes
        // on the form instead of losing them to the neighbour.
        if (M.CHANGE_COUNT > 0) {
            focusMainform();
            return;
        }
    }
    if (!chooseNeighbour(direction, n))
        return;

    resumeNext(MAINFORM_ST);
    const std::string fileName = rt::trimBlanks(M.LIST2->itemText(STEP_INDEX));
    const std::string path = storedPath(fileName);
    rt::pause(20);
    const CompanionPaths companions = companionPaths(path);
    if (!path.empty() && rt::fileExists(path))
        readNeighbour(path, fileName);
    NEIGHBOUR_COMPANIONS(companions);
    M.CHANGE_COUNT = 0;
    issueDateOption();
    M.CHANGE_COUNT = 0;
}

// Out of reach in this edition: the buttons are never shown, and the procedures end here.
void BUTTON62_ON() {}
void BUTTON63_ON() {}

void registerStepProcedures()
{
    rt::registerProcedure("BUTTON62_ON", BUTTON62_ON);
    rt::registerProcedure("BUTTON63_ON", BUTTON63_ON);
}

} // namespace palvex
