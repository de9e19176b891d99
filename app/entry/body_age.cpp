#include "app/entry/body_age.h"

#include <string>

#include "app/core/era_date.h"
#include "app/core/module.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

void BIRTH_DATE_UPDATE()
{
    const std::string era = rt::trimBlanks(M.COMBO1->text());
    const std::string year = rt::trimBlanks(M.COMBO2->text());
    const std::string month = rt::trimBlanks(M.COMBO3->text());
    const std::string day = rt::trimBlanks(M.COMBO4->text());
    M.MAINFORM->setFocus();
    if (era.empty() || year.empty() || month.empty() || day.empty()) {
        M.EDIT35->setText("");
        return;
    }
    countChange();
    if (rt::trimBlanks(M.EDIT50->text()).empty())
        M.EDIT50->setText(todayEraDate());
    const std::string age = AGE_AT_ISSUE(era, year, month, day, M.EDIT50->text());
    M.EDIT35->setText("");
    M.EDIT35->setText(age);
    if (rt::val(age) < 0)
        rt::msgBox("正しい生年月日を入力して下さい。", rt::MB_OK | rt::MB_ICONINFORMATION, "生年月日入力異常");
    M.MAINFORM->setFocus();
}

} // namespace palvex
