#include "app/entry/reset_dates.h"

#include "app/core/era_date.h"
#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/entry/header_entry.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

void datesAndOptions(const std::string& days)
{
    VALIDITY_NOTICE(days);
    resetStatement([] { M.EDIT50->setText(rt::trimBlanks(todayEraDate())); });

    std::string omit = M.OMIT_LAST_DATE;   // a failed read keeps the earlier choice
    resetStatement([&] { omit = readOption(dataPath("DEF_DATA\\KIKAN_CHE"), "0"); });
    M.OMIT_LAST_DATE = omit;
    M.CHECK7->setChecked(omitLastDate());

    std::string fkey = "0";
    resetStatement([&] { fkey = readOption("FKEY_CHE", "0"); });
    M.FKEY_OPTION = fkey;
    M.CHECK17->setChecked(rt::val(M.FKEY_OPTION) > 0);

    if (omitLastDate()) {
        // A blank prescription must not carry the last valid date of the one shown before.
        M.EDIT59->setText("");
        return;
    }
    LAST_VALID_DATE_CALC();
    if (rt::trimBlanks(M.EDIT58->text()).empty())
        M.EDIT59->setText("");
}

} // namespace palvex
