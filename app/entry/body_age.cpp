/*
 * Works out the patient's age from the four birth-date boxes and the issue date. BIRTH_DATE_UPDATE
 * has birthDateForAge read the boxes and goes on to calculate only when all four are filled.
 */
#include "app/entry/body_age.h"

#include <string>

#include "app/core/era_date.h"
#include "app/core/module.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

std::optional<BirthDateTexts> birthDateForAge()
{
    BirthDateTexts b{rt::trimBlanks(M.COMBO1->text()), rt::trimBlanks(M.COMBO2->text()),
                     rt::trimBlanks(M.COMBO3->text()), rt::trimBlanks(M.COMBO4->text())};
    M.MAINFORM->setFocus();
    // One empty box is enough to clear the age, and this path neither counts a change nor fills in
    // the issue date.
    if (b.era.empty() || b.year.empty() || b.month.empty() || b.day.empty()) {
        M.EDIT35->setText("");
        return std::nullopt;
    }
    countChange();
    // This has to happen before the caller reads EDIT50, so that the age is calculated against a
    // date.
    if (rt::trimBlanks(M.EDIT50->text()).empty())
        M.EDIT50->setText(todayEraDate());
    return b;
}

void BIRTH_DATE_UPDATE()
{
    const std::optional<BirthDateTexts> b = birthDateForAge();
    if (!b)
        return;
    const std::string age = AGE_AT_ISSUE(b->era, b->year, b->month, b->day, M.EDIT50->text());
    M.EDIT35->setText("");
    M.EDIT35->setText(age);
    // A negative age stays visible in EDIT35 while the warning is shown.
    if (rt::val(age) < 0)
        rt::msgBox("正しい生年月日を入力して下さい。", rt::MB_OK | rt::MB_ICONINFORMATION, "生年月日入力異常");
    M.MAINFORM->setFocus();
}

} // namespace palvex
