// The insurer-number boxes and the insured card symbol; sex, department and doctor lists and
// the focus procedures of the clinic fields beside them.
#include <string>

#include "app/core/module.h"
#include "app/entry/header2_parts.h"
#include "app/entry/header_entry.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"

namespace palvex {

namespace {

// Typing runs on from the last digit into the card symbol.
constexpr ChainedBox kInsurerBoxes[] = {
    {"EDIT19", &Module::EDIT19, &Module::EDIT20}, {"EDIT20", &Module::EDIT20, &Module::EDIT21},
    {"EDIT21", &Module::EDIT21, &Module::EDIT22}, {"EDIT22", &Module::EDIT22, &Module::EDIT23},
    {"EDIT23", &Module::EDIT23, &Module::EDIT24}, {"EDIT24", &Module::EDIT24, &Module::EDIT25},
    {"EDIT25", &Module::EDIT25, &Module::EDIT26}, {"EDIT26", &Module::EDIT26, &Module::EDIT28},
};

void pickCounted()
{
    countChange();
    M.MAINFORM->setFocus();
}

void COMBO7_CHANGE()
{
    const int i = M.COMBO7->listIndex();
    if (i >= 0 && i < int(M.NARCOTIC_LICENCE_NOS.size()))
        M.EDIT48->setText(M.NARCOTIC_LICENCE_NOS[i]);
    pickCounted();
}

// Focus procedures of a box for Japanese text: hiragana on entry, the selection left alone.
void registerJapaneseBox(const std::string& name, Box box)
{
    rt::registerProcedure(name + "_SETFOCUS", [box] { (M.*box)->setInputMode(IME_HIRAGANA); });
    rt::registerProcedure(name + "_KILLFOCUS", [box] { removeSelection(*(M.*box)); });
}

} // namespace

void registerInsurerPersonProcedures()
{
    for (const ChainedBox& d : kInsurerBoxes) {
        const Box box = d.box, next = d.next;
        rt::registerProcedure(std::string(d.name) + "_CHANGE", [box, next] { oneDigitChange(*(M.*box), *(M.*next)); });
        registerSelectingBox(d.name, box);
    }
    rt::registerProcedure("EDIT28_CHANGE", countChange);
    registerJapaneseBox("EDIT28", &Module::EDIT28);

    rt::registerProcedure("COMBO6_CHANGE", pickCounted);
    rt::registerProcedure("COMBO5_CHANGE", pickCounted);
    rt::registerProcedure("COMBO7_CHANGE", COMBO7_CHANGE);

    registerSelectingBox("EDIT44", &Module::EDIT44);
    registerSelectingBox("EDIT48", &Module::EDIT48);
    registerJapaneseBox("EDIT42", &Module::EDIT42);
}

} // namespace palvex
