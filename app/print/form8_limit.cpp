// The row limit of the batch-print list, chosen on the radios or their painted labels and kept
// per terminal in HIRA_FUKUSU_KEN.
#include <string>

#include "app/print/form8.h"
#include "app/print/form8_parts.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"

namespace palvex {

namespace {

void chooseLimit(const LimitRadio& r)
{
    rt::writeSettingFile("HIRA_FUKUSU_KEN", std::to_string(r.value));
    FORM8_START();
    if (rt::Form* f = loadedForm8())
        f->setFocus();
}

void limitRadioOn(const LimitRadio& r)
{
    rt::Form* f = loadedForm8();
    if (f && f->control(r.name).checked())
        chooseLimit(r);
}

// A release on a painted label chooses its radio.
void FORM8_MOUSEUP()
{
    rt::Form* f = loadedForm8();
    if (!f)
        return;
    const rt::EventArgs& a = rt::eventArgs();
    const LimitRadio* r = limitLabelAt(kForm8LimitRadios, a.x, a.y);
    if (!r)
        return;
    for (const LimitRadio& other : kForm8LimitRadios)
        f->control(other.name).setChecked(&other == r);
    chooseLimit(*r);
}

} // namespace

void registerForm8LimitProcedures()
{
    for (const LimitRadio& r : kForm8LimitRadios)
        rt::registerProcedure(std::string(r.name) + "_ON", [&r] { limitRadioOn(r); });
    rt::registerProcedure("FORM8_MOUSEUP", FORM8_MOUSEUP);
}

} // namespace palvex
