#include "app/store/step.h"

#include <functional>
#include <vector>

#include "app/core/module.h"
#include "app/store/blank_reset.h"
#include "app/store/load_lines.h"
#include "app/store/store.h"
#include "app/store/stored_file.h"
#include "runtime/files/folder.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

// The stepping's error exit: the arrow pointer back, then on with the next statement.
void resumeNext(const std::function<void()>& step)
{
    rt::skipError(step, [] { M.MAINFORM->setPointer(rt::Form::Pointer::Arrow); });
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
        M.STEP_INDEX = selected - 1;
        if (M.STEP_INDEX == -2)
            M.STEP_INDEX = n - 1;
        if (M.STEP_INDEX < 0) {
            rt::beep();
            M.STEP_INDEX = 0;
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
        M.STEP_INDEX = selected + 1;
        if (M.STEP_INDEX > n - 1) {
            rt::beep();
            M.STEP_INDEX = n - 1;
            resumeNext([] { M.LIST2->setListIndex(M.STEP_INDEX); });
            focusMainform();
            return false;
        }
    }
    resumeNext([] { M.LIST2->setListIndex(M.STEP_INDEX); });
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
    storedLinesInto(lines, kSteppingLines, resumeNext);
    M.MAINFORM->setPointer(rt::Form::Pointer::Arrow);
    M.MAINFORM->show();
    M.MAINFORM->setEnabled(true);
    focusMainform();
    M.CHANGE_COUNT = 0;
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
    const std::string fileName = rt::trimBlanks(M.LIST2->itemText(M.STEP_INDEX));
    const std::string path = storedPath(fileName);
    rt::pause(20);
    const CompanionPaths companions = companionPaths(path);
    if (!path.empty() && rt::fileExists(path))
        readNeighbour(path, fileName);
    companionsInto(companions, resumeNext);
    M.CHANGE_COUNT = 0;
    issueDateOption(resumeNext);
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
