// The issue date, the validity days and the last valid date.
#include <string>

#include "app/core/era_date.h"
#include "app/core/mainform_paint.h"
#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/entry/body_age.h"
#include "app/entry/header_entry.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

bool omitLastDate()
{
    return rt::val(M.OMIT_LAST_DATE) > 0;
}

namespace {

bool daysGiven(const std::string& days)
{
    std::string t = rt::trimBlanks(days);
    return !t.empty() && rt::val(t) > 0;
}

void emptyDaysAndLastDate()
{
    M.EDIT58->setText("");
    M.EDIT59->setText("");
}

void refuseIssueDate()
{
    rt::msgBox("正しい交付年月日を入力して下さい。\r\n\r\n"
               "* 注 意 ： 交付年月日を変更する場合は入力形式に注意して\r\n"
               "               下さい( 入力形式 ： 平成YY年MM月DD日 )。",
               rt::MB_OK | rt::MB_ICONINFORMATION, "交付年月日入力異常");
    M.EDIT50->setText("");
    M.EDIT59->setText("");
    M.EDIT50->setFocus();
}

// The issue date's form: 16 bytes, 昭和, 平成 or the current era, two-digit (or blank and
// digit) numbers with a month and a day that can be. A date that reads as year 0 is refused.
bool issueDateAccepted(const std::string& text)
{
    return parseEraDate(text).has_value();
}

// Step 9 of the issue-date entry: the age at the new issue date. Returns false when the
// issue date must be refused.
bool ageAtIssueDate()
{
    const std::optional<BirthDateTexts> b = birthDateForAge();
    if (!b)
        return true;
    std::string issue = rt::trimBlanks(M.EDIT50->text());
    M.EDIT35->setText("");
    if (!eraBase(b->era))
        return true;
    // Only with the omit option on does an untested date get here; it has no age.
    if (!parseEraDate(issue))
        return false;
    std::string age = AGE_AT_ISSUE(b->era, b->year, b->month, b->day, issue);
    M.EDIT35->setText(age);
    if (rt::val(age) < 0)
        return false;
    M.MAINFORM->setFocus();
    return true;
}

} // namespace

void defaultValidityDays()
{
    const std::string days = readValidityDays();
    M.EDIT58->setText(days);
    VALIDITY_NOTICE(days);
}

void LAST_VALID_DATE_CALC(bool beep)
{
    LastValidDate last = lastValidDate(rt::trimBlanks(M.EDIT50->text()), rt::trimBlanks(M.EDIT58->text()));
    switch (last.outcome) {
    case LastValidDate::Date:
        M.EDIT59->setText(last.text);
        break;
    case LastValidDate::BadDays:
        if (beep)
            rt::beep();
        emptyDaysAndLastDate();
        break;
    case LastValidDate::BadIssueDate:
        M.EDIT59->setText("");
        break;
    }
}

namespace {

void EDIT50_CHANGE()
{
    if (!takeEnter(*M.EDIT50, LineBreaks::All))
        return;
    if (!omitLastDate()) {
        std::string issue = rt::trimBlanks(M.EDIT50->text());
        if (!issueDateAccepted(issue)) {
            refuseIssueDate();
            return;
        }
        if (!daysGiven(M.EDIT58->text())) {
            emptyDaysAndLastDate();
        } else {
            defaultValidityDays();
            // The reloaded days are tested again: an empty default gives no date.
            LAST_VALID_DATE_CALC();
        }
    }
    if (!ageAtIssueDate())
        refuseIssueDate();
}

void EDIT58_CHANGE()
{
    if (!takeEnter(*M.EDIT58, LineBreaks::FirstOnly))
        return;
    if (!omitLastDate()) {
        if (daysGiven(M.EDIT58->text()))
            LAST_VALID_DATE_CALC();
        else
            emptyDaysAndLastDate();
    }
    if (rt::trimBlanks(M.EDIT58->text()).empty() || omitLastDate())
        M.EDIT59->setText("");
    M.MAINFORM->setFocus();
}

void EDIT59_CHANGE()
{
    countChange();
    if (takeEnter(*M.EDIT59, LineBreaks::FirstOnly))
        M.MAINFORM->setFocus();
}

} // namespace

void registerIssueDateProcedures()
{
    rt::registerProcedure("EDIT50_CHANGE", EDIT50_CHANGE);
    rt::registerProcedure("EDIT58_CHANGE", EDIT58_CHANGE);
    registerSelectingBox("EDIT58", &Module::EDIT58);
    rt::registerProcedure("EDIT59_CHANGE", EDIT59_CHANGE);
    rt::registerProcedure("EDIT59_SETFOCUS", [] { M.EDIT59->setInputMode(IME_HIRAGANA); });
    rt::registerProcedure("EDIT59_KILLFOCUS", [] { removeSelection(*M.EDIT59); });
}

} // namespace palvex
