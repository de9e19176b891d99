// The institution code boxes, and the change procedures of the clinic fields, the drug text and
// the remarks.
#include <string>

#include "app/core/module.h"
#include "app/entry/header2.h"
#include "app/entry/header2_parts.h"
#include "app/entry/header_entry.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

// Prefecture number, score-table number, institution code, in one run of keystrokes. After
// the last digit the window takes the focus: the hidden validity-days box must not.
constexpr ChainedBox kCodeBoxes[] = {
    {"EDIT110", &Module::EDIT110, &Module::EDIT112}, {"EDIT112", &Module::EDIT112, &Module::EDIT114},
    {"EDIT114", &Module::EDIT114, &Module::EDIT115}, {"EDIT115", &Module::EDIT115, &Module::EDIT116},
    {"EDIT116", &Module::EDIT116, &Module::EDIT117}, {"EDIT117", &Module::EDIT117, &Module::EDIT118},
    {"EDIT118", &Module::EDIT118, &Module::EDIT119}, {"EDIT119", &Module::EDIT119, &Module::EDIT120},
    {"EDIT120", &Module::EDIT120, &Module::EDIT121}, {"EDIT121", &Module::EDIT121, nullptr},
};

void codeBoxChange(Box box, Box next)
{
    countChange();
    (M.*box)->setText(institutionDigitValue((M.*box)->text()));
    if (next)
        (M.*next)->setFocus();
    else
        M.MAINFORM->setFocus();
}

// Enter ends a one-line clinic field: its line break goes and the box gives up the focus.
void enterEnds(Box box)
{
    if (takeEnter(*(M.*box), LineBreaks::FirstOnly))
        M.MAINFORM->setFocus();
}

void EDIT53_CHANGE()
{
    countChange();
    if (M.EDIT53->lineCount() <= kDrugLineLimit)
        return;
    // A warning only: the lines stay until the user takes them out.
    rt::msgBox("入力可能行数を越えました！     ", rt::MB_OK | rt::MB_ICONINFORMATION, "caution !", M.MAINFORM);
    M.MAINFORM->setFocus();
}

} // namespace

std::string institutionDigitValue(const std::string& text)
{
    const std::string t = rt::trimBlanks(text);
    if (t != "0" && rt::val(t) == 0)
        return {};
    // Two bytes as typed, never half a double-byte character nor a line break (a stored
    // code item holds no line break).
    const std::string kept = rt::leftB(t, 2);
    return kept.substr(0, kept.find_first_of("\r\n"));
}

void registerCodeChangeProcedures()
{
    for (const ChainedBox& d : kCodeBoxes) {
        const std::string name = d.name;
        const Box box = d.box, next = d.next;
        rt::registerProcedure(name + "_CHANGE", [box, next] { codeBoxChange(box, next); });
        registerSelectingBox(name, box);
    }

    rt::registerProcedure("EDIT42_CHANGE", countChange);
    rt::registerProcedure("EDIT44_CHANGE", [] { enterEnds(&Module::EDIT44); });
    rt::registerProcedure("EDIT48_CHANGE", [] { enterEnds(&Module::EDIT48); });
    rt::registerProcedure("EDIT53_CHANGE", EDIT53_CHANGE);
    rt::registerProcedure("EDIT62_CHANGE", countChange);
}

} // namespace palvex
