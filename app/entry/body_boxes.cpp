#include "app/entry/body_boxes.h"

#include "app/core/module.h"
#include "app/entry/header_entry.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

// The bound boxes by their number, EDIT124 to EDIT187.
rt::Control* boxByNumber(int n)
{
    using Box = rt::Control* Module::*;
    static constexpr Box kBoxes[] = {
        &Module::EDIT124, &Module::EDIT125, &Module::EDIT126, &Module::EDIT127, &Module::EDIT128,
        &Module::EDIT129, &Module::EDIT130, &Module::EDIT131, &Module::EDIT132, &Module::EDIT133,
        &Module::EDIT134, &Module::EDIT135, &Module::EDIT136, &Module::EDIT137, &Module::EDIT138,
        &Module::EDIT139, &Module::EDIT140, &Module::EDIT141,
    };
    static constexpr Box kDateBoxes[] = {
        &Module::EDIT172, &Module::EDIT173, &Module::EDIT174, &Module::EDIT175, &Module::EDIT176,
        &Module::EDIT177, &Module::EDIT178, &Module::EDIT179, &Module::EDIT180, &Module::EDIT181,
        &Module::EDIT182, &Module::EDIT183, &Module::EDIT184, &Module::EDIT185, &Module::EDIT186,
        &Module::EDIT187,
    };
    return n >= 172 ? M.*kDateBoxes[n - 172] : M.*kBoxes[n - 124];
}

void focusTo(int next)
{
    if (next == 0)
        M.MAINFORM->setFocus();
    else
        boxByNumber(next)->setFocus();
}

// Digit boxes: count every edit, keep a digit or empty the box, and pass the focus on either way.
void digitBoxChange(int n)
{
    rt::Control& box = *boxByNumber(n);
    const std::string entry = box.text();
    countChange();
    const bool whole = n >= 140;
    box.setText(digitBoxValue(entry, whole).value_or(""));
    const int next = (n == 139 || n == 141) ? 0 : n + 1;
    focusTo(next);
}

void boxSetFocus(int n)
{
    rt::Control& box = *boxByNumber(n);
    box.setInputMode(IME_OFF);
    selectWholeText(box);
}

// Dispensing-date boxes: Enter accepts the value and walks the focus along the date chain.
void dateBoxChange(int n)
{
    // Every line break goes, not only the first: the value is one item of the refill record.
    if (takeEnter(*boxByNumber(n), LineBreaks::All))
        focusTo(n == 186 ? 0 : n + 1);
}

void dateBoxKillFocus(int n)
{
    removeSelection(*boxByNumber(n));
}

} // namespace

std::optional<std::string> digitBoxValue(const std::string& entry, bool wholeEntry)
{
    // A line break typed behind a digit must not end up in a one-line value.
    const std::string t = rt::trimBlanks(rt::withoutLineBreaks(entry));
    if (t != "0" && t != "０" && rt::val(rt::toNarrow(t)) == 0)
        return std::nullopt;
    if (wholeEntry)
        return t;
    // One single-byte character per box: a full-width digit is kept as its half-width form.
    return rt::toNarrow(rt::leftChars(t, 1));
}

void registerBodyBoxProcedures()
{
    for (int n = 124; n <= 141; ++n) {
        const std::string name = "EDIT" + std::to_string(n);
        rt::registerProcedure(name + "_CHANGE", [n] { digitBoxChange(n); });
        rt::registerProcedure(name + "_SETFOCUS", [n] { boxSetFocus(n); });
    }
    for (int n = 172; n <= 187; ++n) {
        const std::string name = "EDIT" + std::to_string(n);
        if (n <= 186)
            rt::registerProcedure(name + "_CHANGE", [n] { dateBoxChange(n); });
        rt::registerProcedure(name + "_SETFOCUS", [n] { boxSetFocus(n); });
        rt::registerProcedure(name + "_KILLFOCUS", [n] { dateBoxKillFocus(n); });
    }
}

} // namespace palvex
