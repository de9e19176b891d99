/*
 * Ties the header's digit and patient boxes to their events, using tables that chain each box to
 * the one Enter or a keystroke leads to. registerHeaderEntryProcedures walks those tables once,
 * and the procedures it registers hold member pointers, so the controls are looked up in M when an
 * event fires. A digit box goes through oneDigitChange on every change, while a patient box waits
 * in takeEnter for a line break; both count the change, write the tidied text back and pass the
 * focus on. Focus procedures select the text on entry and drop the selection on leaving.
 */
#include "app/entry/header_entry.h"

#include <optional>
#include <string>
#include <vector>

#include "app/core/module.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

void registerIssueDateProcedures();
void registerBirthRefillProcedures();

namespace {

// `name` is the prefix of the event procedures' names and has to denote the same box as `box`,
// since nothing checks the two against each other.
struct DigitBox {
    const char* name;
    rt::Control* Module::*box;
    rt::Control* Module::*next;
};

// Payer number, then recipient number, then on to the patient ID.
const std::vector<DigitBox>& payerRecipientBoxes()
{
    // Eight boxes hold the first number and seven the second; the numbering skips from EDIT9 to
    // EDIT11 between them.
    static const std::vector<DigitBox> boxes{
        {"EDIT2", &Module::EDIT2, &Module::EDIT3},   {"EDIT3", &Module::EDIT3, &Module::EDIT4},
        {"EDIT4", &Module::EDIT4, &Module::EDIT5},   {"EDIT5", &Module::EDIT5, &Module::EDIT6},
        {"EDIT6", &Module::EDIT6, &Module::EDIT7},   {"EDIT7", &Module::EDIT7, &Module::EDIT8},
        {"EDIT8", &Module::EDIT8, &Module::EDIT9},   {"EDIT9", &Module::EDIT9, &Module::EDIT11},
        {"EDIT11", &Module::EDIT11, &Module::EDIT12}, {"EDIT12", &Module::EDIT12, &Module::EDIT13},
        {"EDIT13", &Module::EDIT13, &Module::EDIT14}, {"EDIT14", &Module::EDIT14, &Module::EDIT15},
        {"EDIT15", &Module::EDIT15, &Module::EDIT16}, {"EDIT16", &Module::EDIT16, &Module::EDIT17},
        {"EDIT17", &Module::EDIT17, &Module::EDIT31},
    };
    return boxes;
}

// The patient chain: each box's input method and where Enter sends the focus
// (nullptr: the form itself).
struct PatientBox {
    const char* name;
    rt::Control* Module::*box;
    ImeMode ime;
    rt::Control* Module::*next;
};

const std::vector<PatientBox>& patientBoxes()
{
    static const std::vector<PatientBox> boxes{
        {"EDIT31", &Module::EDIT31, IME_OFF, &Module::EDIT71},
        {"EDIT71", &Module::EDIT71, IME_KATAKANA_HALF, &Module::EDIT33},
        {"EDIT33", &Module::EDIT33, IME_HIRAGANA, &Module::EDIT35},
        {"EDIT35", &Module::EDIT35, IME_OFF, nullptr},
    };
    return boxes;
}

} // namespace

// A selection of 3 characters from position 2 becomes an empty one at position 5.
void removeSelection(rt::Control& box)
{
    // The caret stays at the end the selection had, where the next key goes.
    box.setSel(box.selStart() + box.selLength(), 0);
}

void selectWholeText(rt::Control& box)
{
    box.setSel(0, rt::lenChars(box.text()));   // a line break counts two, as in the box
}

void registerSelectingBox(const std::string& name, rt::Control* Module::*box, ImeMode ime)
{
    // The member pointer is captured by value, so each event reaches the control M holds at that
    // moment, not one fixed at registration.
    rt::registerProcedure(name + "_SETFOCUS", [box, ime] {
        (M.*box)->setInputMode(ime);
        selectWholeText(*(M.*box));
    });
    rt::registerProcedure(name + "_KILLFOCUS", [box] { removeSelection(*(M.*box)); });
}

// "7" followed by CR LF gives "７", "12" gives "１", and "a" gives an empty string.
std::string oneDigitValue(const std::string& text)
{
    // Line breaks go first, so a digit followed by Enter keeps its place, ０ included.
    std::string trimmed = rt::trimBlanks(rt::withoutLineBreaks(text));
    // Zero needs its own test because rt::val also gives 0 for text that is no number. "05" passes
    // by its value 5 and keeps "０", while "00" matches neither test and empties the box.
    bool accepted = trimmed == "0" || trimmed == "０" || rt::val(rt::toNarrow(trimmed)) != 0;
    return accepted ? rt::leftChars(rt::toWide(trimmed), 1) : std::string();
}

void oneDigitChange(rt::Control& box, rt::Control& next)
{
    std::string text = box.text();
    countChange();
    box.setText(oneDigitValue(text));
    // The focus moves on whatever oneDigitValue decided, also when the box has just been emptied.
    next.setFocus();
}

// Only the pair CR LF counts as Enter. From "a", CR LF, "b", CR LF, "c", All leaves "abc", while
// FirstOnly joins just "ab" and keeps the second break.
std::optional<std::string> enteredText(std::string text, LineBreaks which)
{
    size_t p = text.find("\r\n");
    if (p == std::string::npos)
        return std::nullopt;
    if (which == LineBreaks::All)
        text = rt::withoutLineBreaks(text);
    else
        text.erase(p, 2);
    return rt::trimBlanks(text);
}

// Without an Enter neither the box nor the change count is touched, so a change procedure can call
// this at every keystroke. After All the text written back holds no CR LF, so a further change
// event from that write would end here.
bool takeEnter(rt::Control& box, LineBreaks which)
{
    std::optional<std::string> entered = enteredText(box.text(), which);
    if (!entered)
        return false;
    countChange();
    box.setText(*entered);
    return true;
}

void FOC_01()
{
    static const std::vector<rt::Control* Module::*> boxes{
        &Module::EDIT2,   &Module::EDIT3,   &Module::EDIT4,   &Module::EDIT5,   &Module::EDIT6,
        &Module::EDIT7,   &Module::EDIT8,   &Module::EDIT9,   &Module::EDIT11,  &Module::EDIT12,
        &Module::EDIT13,  &Module::EDIT14,  &Module::EDIT15,  &Module::EDIT16,  &Module::EDIT17,
        &Module::EDIT19,  &Module::EDIT20,  &Module::EDIT21,  &Module::EDIT22,  &Module::EDIT23,
        &Module::EDIT24,  &Module::EDIT25,  &Module::EDIT26,  &Module::EDIT42,  &Module::EDIT124,
        &Module::EDIT125, &Module::EDIT126, &Module::EDIT127, &Module::EDIT128, &Module::EDIT129,
        &Module::EDIT130, &Module::EDIT131, &Module::EDIT132, &Module::EDIT133, &Module::EDIT134,
        &Module::EDIT135, &Module::EDIT136, &Module::EDIT137, &Module::EDIT138, &Module::EDIT139,
        &Module::EDIT140, &Module::EDIT141,
    };
    // Each member is dereferenced unchecked, so the controls must exist in M before the form can
    // be clicked.
    for (auto member : boxes)
        removeSelection(*(M.*member));
}

void MAINFORM_CLICK()
{
    FOC_01();
}

void registerHeaderEntryProcedures()
{
    rt::registerProcedure("MAINFORM_CLICK", MAINFORM_CLICK);
    rt::registerProcedure("EDIT53_SETFOCUS", [] { M.EDIT53->setInputMode(IME_HIRAGANA); });
    rt::registerProcedure("EDIT62_SETFOCUS", [] { M.EDIT62->setInputMode(IME_HIRAGANA); });

    for (const DigitBox& d : payerRecipientBoxes()) {
        // The values are copied out of the table entry because the procedures outlive this loop
        // and its reference.
        std::string name = d.name;
        auto box = d.box;
        auto next = d.next;
        rt::registerProcedure(name + "_CHANGE", [box, next] { oneDigitChange(*(M.*box), *(M.*next)); });
        registerSelectingBox(name, box);
    }

    for (const PatientBox& p : patientBoxes()) {
        std::string name = p.name;
        auto box = p.box;
        auto next = p.next;
        rt::registerProcedure(name + "_CHANGE", [box, next] {
            if (!takeEnter(*(M.*box), LineBreaks::All))
                return;
            // The last box of the chain, EDIT35, has no successor and hands the focus to the form.
            if (next)
                (M.*next)->setFocus();
            else
                M.MAINFORM->setFocus();
        });
        registerSelectingBox(name, box, p.ime);
    }

    // The issue date's focus procedures belong with the patient boxes; its change procedure
    // is registered with the other date procedures.
    registerSelectingBox("EDIT50", &Module::EDIT50, IME_HIRAGANA);

    registerIssueDateProcedures();
    registerBirthRefillProcedures();
}

} // namespace palvex
