#include "app/entry/body_marks.h"

#include <algorithm>

#include "app/core/module.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

// Keeps row i of both columns level with drug line i, whatever scrolled either of them.
// Past the last row (a drug text longer than the columns) both stay at their last row.
// A tick where neither the drug text's top row nor the rows changed leaves the columns be:
// setting the top lays both lists out and repaints them, fifty times a second.
void TIMER1_TIMER()
{
    const int first = M.EDIT53->firstVisibleLine();
    const int rows = M.LIST7->count();
    if (first == M.MARKS_LEVEL_TOP && rows == M.MARKS_LEVEL_ROWS)
        return;
    M.MARKS_LEVEL_TOP = first;
    M.MARKS_LEVEL_ROWS = rows;
    const int top = std::min(first, rows - 1);
    M.LIST7->setTopIndex(top);
    M.LIST15->setTopIndex(top);
}

void markClick(rt::Control& list)
{
    countChange();
    const int row = list.listIndex();
    if (row >= 0)
        list.setItemText(row, list.selected(row) ? kMarkOn : kMarkOff);
    M.MAINFORM->setFocus();
}

// Where a row's text and its selection disagree, the text decides.
void reconcileMarks(rt::Control& list)
{
    const int rows = list.count();
    for (int i = 0; i < rows; ++i)
        if (!list.selected(i) && rt::trimBlanks(list.itemText(i)) == "レ")
            list.setSelected(i, true);
    for (int i = 0; i < rows; ++i)
        if (list.selected(i) && rt::trimBlanks(list.itemText(i)) == "□")
            list.setSelected(i, false);
}

// "CLEAR": the drug text and both columns only; the rest of the prescription stays.
void BUTTON132_ON()
{
    const int answer = rt::msgBox("処方内容のみを消去します。　　 \r\n\r\nよろしいですか？ ",
                                  rt::MB_YESNO | rt::MB_ICONQUESTION, "CLEAR");
    if (answer != rt::IDYES)
        return;
    M.EDIT53->setText("");
    blankMarkColumn(*M.LIST7);
    blankMarkColumn(*M.LIST15);
    M.MAINFORM->setFocus();
}

} // namespace

void blankMarkColumn(rt::Control& list)
{
    list.clearItems();
    for (int i = 0; i < kMarkRows; ++i)
        list.addItem(kMarkOff);
}

void registerBodyMarkProcedures()
{
    rt::registerProcedure("TIMER1_TIMER", TIMER1_TIMER);
    rt::registerProcedure("LIST7_CLICK", [] { markClick(*M.LIST7); });
    rt::registerProcedure("LIST15_CLICK", [] { markClick(*M.LIST15); });
    rt::registerProcedure("LIST7_KILLFOCUS", [] { reconcileMarks(*M.LIST7); });
    rt::registerProcedure("LIST15_KILLFOCUS", [] { reconcileMarks(*M.LIST15); });
    rt::registerProcedure("BUTTON132_ON", BUTTON132_ON);
}

} // namespace palvex
