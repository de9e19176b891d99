// The row limit of the stored-prescription lists, chosen on the radios or their painted labels
// and kept per terminal in HIRA_HYOUJI_KEN.
#include <string>

#include "app/store/form5.h"
#include "app/store/form5_parts.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"

namespace palvex {

namespace {

void chooseLimit(const LimitRadio& r)
{
    rt::writeSettingFile("HIRA_HYOUJI_KEN", std::to_string(r.value));
    FORM5_START();
    if (rt::Form* f = loadedForm5())
        f->setFocus();
}

void limitRadioOn(const LimitRadio& r)
{
    rt::Form* f = loadedForm5();
    if (f && f->control(r.name).checked())
        chooseLimit(r);
}

// A release on a painted label chooses its radio.
void FORM5_MOUSEUP()
{
    rt::Form* f = loadedForm5();
    if (!f)
        return;
    const rt::EventArgs& a = rt::eventArgs();
    const LimitRadio* r = limitLabelAt(kLimitRadios, a.x, a.y);
    if (!r)
        return;
    for (const LimitRadio& other : kLimitRadios)
        f->control(other.name).setChecked(&other == r);
    chooseLimit(*r);
}

} // namespace

void registerForm5LimitProcedures()
{
    for (const LimitRadio& r : kLimitRadios)
        rt::registerProcedure(std::string(r.name) + "_ON", [&r] { limitRadioOn(r); });
    rt::registerProcedure("FORM5_MOUSEUP", FORM5_MOUSEUP);
}

} // namespace palvex
