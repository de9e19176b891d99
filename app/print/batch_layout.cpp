#include "app/print/batch_layout.h"

#include <string>
#include <utility>

#include "app/print/printed_text.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

// The batch builds the branch number from the stored number, so one the list cannot hold
// (above 100) still prints its digits.
std::string batchBranchText(int number)
{
    if (number == 100)
        return "00";
    if (number < 1)
        return {};
    return (number < 10 ? "0" : "") + std::to_string(number);
}

// Two or more drug lines: the batch numbers the sheets and draws each one whole from the
// saved values, the first one again over what it drew while reading the stored lines.
bool redrawnWhole(const PrintValues& v) { return v.drugLines.size() >= 2; }

bool eraShown(const PrintValues& v) { return !rt::trimBlanks(issueEra(v.issueDate)).empty(); }

// The batch print: where it draws a step otherwise than the single print of the same paper.
enum class On { Both, A4, A5 };

struct Difference {
    Item item;
    On paper;
    void (*apply)(Step&);
};

const Difference batchDifferences[] = {
    {Item::DrugSideLabel, On::A4, [](Step& s) { s.y1 = s.literal == "処" ? 5460 : 7050; }},
    {Item::ValidityDays, On::A4, [](Step& s) { s.value = validitySecondLine(true); }},
    // The sheet test follows the drug row, so a single drug line gets no page number.
    {Item::PageNumber, On::Both, [](Step& s) {
         s.when = [](const PrintValues& v, const Sheet& sheet) { return sheet.count > 0 && redrawnWhole(v); };
     }},
    {Item::BirthDate, On::Both, [](Step& s) {
         s.value = value([](const PrintValues& v) { return rt::trimBlanks(v.birthText); });
         s.when = when([](const PrintValues& v) { return !rt::trimBlanks(v.birthText).empty(); });
     }},
    {Item::BranchNumber, On::Both, [](Step& s) {
         s.value = value([](const PrintValues& v) { return batchBranchText(v.branch); });
     }},
    // The A5 first sheet prints a sex the list cannot show as empty parentheses; the sheets
    // after it print only a word.
    {Item::Sex, On::A5, [](Step& s) {
         s.value = [](const PrintValues& v, const Sheet& sheet) {
             return v.sex.empty() && v.sexStored && sheet.number == 1 ? std::string("()") : sexText(v.sex);
         };
         s.when = [value = s.value](const PrintValues& v, const Sheet& sheet) { return !value(v, sheet).empty(); };
     }},
    {Item::PharmacyDate, On::A5, [](Step& s) { s.when = when(eraShown); }},
    {Item::PharmacyDate, On::A4, [](Step& s) {
         s.when = when([](const PrintValues& v) { return eraShown(v) || redrawnWhole(v); });
     }},
};

// The stored line that brings an item onto a batch-printed first sheet; 0 for what the batch
// draws before it reads the stored file.
int storedLineOf(Item item, bool a4)
{
    switch (item) {
    case Item::InstitutionCodes:   // the whole box
    case Item::SecondPayer:        // from the companion file
    case Item::SecondRecipient:
    case Item::SplitNote:
        return 0;
    case Item::Signature:
    case Item::ResidualCaption:
        return a4 ? 0 : 1;
    case Item::Form:
    case Item::PageNumber:
    case Item::Payer:
    case Item::DrugSideLabel:
    case Item::Branch:             // from the companion file, with the first stored line
    case Item::BranchNumber:
        return 1;
    case Item::Recipient: return 2;
    case Item::PatientId: return 3;
    case Item::NameReading: return 4;
    case Item::Name: return 5;
    case Item::Age: return 6;
    case Item::Sex: return 7;
    case Item::Birth:
    case Item::BirthDate:
        return 12;
    case Item::Category:
    case Item::ElderlyMark:
        return 13;
    case Item::SelfMark: return 14;
    case Item::InsuredMark: return 15;
    case Item::DependantMark: return 16;
    case Item::InsuranceKind: return 17;
    case Item::NationalHealth: return 18;
    case Item::Insurer: return 19;
    case Item::CardSymbol: return 20;
    case Item::Department: return 21;
    case Item::Address: return 26;
    case Item::Phone: return 27;
    case Item::Doctor: return 28;
    case Item::Licence: return 29;
    case Item::IssueDate:
    case Item::PharmacyDate:
        return 30;
    case Item::Validity:
    case Item::ValidityDays:
        return 31;
    case Item::LastValidDate: return 32;
    case Item::Remarks: return 43;
    case Item::ResidualMarks: return 46;
    }
    return 1;
}

// A header step waits for its stored line; a file that ends before it leaves it out.
When afterStoredLine(int line, When inner)
{
    return [line, inner = std::move(inner)](const PrintValues& v, const Sheet& s) {
        return (v.storedLines < 0 || v.storedLines >= line) && (!inner || inner(v, s));
    };
}

std::vector<Step> buildBatchPage(Paper paper)
{
    std::vector<Step> steps = pageSteps(paper);
    const bool a4 = paper == Paper::A4;
    const On on = a4 ? On::A4 : On::A5;
    for (Step& s : steps) {
        for (const Difference& d : batchDifferences)
            if (d.item == s.item && (d.paper == On::Both || d.paper == on))
                d.apply(s);
        s.when = afterStoredLine(storedLineOf(s.item, a4), std::move(s.when));
    }
    return steps;
}

} // namespace

const std::vector<Step>& batchPageSteps(Paper paper)
{
    static const std::vector<Step> a4 = buildBatchPage(Paper::A4), a5 = buildBatchPage(Paper::A5);
    return paper == Paper::A4 ? a4 : a5;
}

} // namespace palvex
