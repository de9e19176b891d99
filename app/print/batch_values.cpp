#include "app/print/batch_values.h"

#include <algorithm>
#include <optional>

#include "app/core/module.h"
#include "app/store/stored_file.h"
#include "runtime/error.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

namespace line = stored_line;

// One read or lookup of the run. A missing path or refused access (63, 75) stops the run;
// any other failure passes over this step only: its values stay empty and the prescription
// no longer counts as complete.
template <class F>
void readStep(bool& complete, F&& f)
{
    try {
        f();
    } catch (const rt::Error& e) {
        if (e.number() == rt::ERR_PATH || e.number() == rt::ERR_ACCESS)
            throw;
        complete = false;
    }
}

// A stored value counts by the number at its start; no number counts as 0, so a damaged
// value never stops a print.
bool positive(const std::string& text) { return rt::val(text) > 0; }

// A list index or kind number as a whole number; out of range reads as -1.
int wholeNumber(const std::string& text, int highest)
{
    const double v = static_cast<double>(rt::roundHalfAway(rt::val(text)));
    return v >= -1 && v <= highest ? static_cast<int>(v) : -1;
}

// Cell k holds byte k of the line widened: the save keeps one half-width byte per box, a blank
// for an empty one. A cell past the line's end stays empty.
template <size_t N>
void widenedCells(std::array<std::string, N>& cells, const std::string& text)
{
    for (size_t k = 0; k < N; ++k)
        cells[k] = rt::toWide(rt::midB(text, static_cast<int>(k) + 1, 1));
}

// Cell k holds character k of an extras item as it stands (half-width digits).
template <size_t N>
void itemCells(std::array<std::string, N>& cells, const std::string& item)
{
    for (size_t k = 0; k < N; ++k)
        cells[k] = rt::midB(item, static_cast<int>(k) + 1, 1);
}

// The name at a stored list index in the list the program holds now; none outside 0-500.
std::string listName(const Module::Table& names, const std::string& text)
{
    const int index = wholeNumber(text, static_cast<int>(names.size()) - 1);
    return index >= 0 ? rt::trimBlanks(names[index]) : std::string();
}

bool sexStored(const std::string& text)
{
    const std::string t = rt::trimBlanks(text);
    return !t.empty() && rt::val(t) > 0;
}

std::string sexWord(const std::string& text)
{
    if (!sexStored(text))
        return {};
    const double n = rt::val(text);
    return n == 1 ? "男" : n == 2 ? "女" : "";
}

void extrasInto(PrintValues& v, const ExtrasItems& items)
{
    const auto item = [&items](int k) -> const std::string& { return items[k - 1]; };
    itemCells(v.prefecture, item(extras_item::PREFECTURE));
    v.scoreTable = rt::midB(item(extras_item::SCORE_TABLE), 1, 1);
    itemCells(v.institutionCode, item(extras_item::INSTITUTION_CODE));
    itemCells(v.secondPayer, item(extras_item::PAYER2));
    itemCells(v.secondRecipient, item(extras_item::RECIPIENT2));
    v.splitCount = rt::trimBlanks(item(extras_item::SPLIT_COUNT));
    v.splitPart = rt::trimBlanks(item(extras_item::SPLIT_PART));
    v.cardSymbol[1] = rt::trimBlanks(item(extras_item::CARD_SYMBOL_ROW2));
    const double branch = rt::val(item(extras_item::BRANCH));
    v.branch = branch > 0 && branch <= 1000 ? static_cast<int>(branch) : 0;
}

void refillInto(PrintValues& v, const RefillItems& items)
{
    const auto item = [&items](int k) -> const std::string& { return items[k - 1]; };
    v.refill = positive(item(refill_item::ALLOWED));
    v.refillCount = item(refill_item::COUNT);
    for (int i = 0; i < 3; ++i)
        v.dispensed[i] = positive(item(refill_item::DISPENSED_FIRST + i));
    for (int d = 0; d < 5; ++d)
        for (int part = 0; part < 3; ++part)
            v.dispensingDates[d][part] = item(refill_item::DATES_FIRST + 3 * d + part);
}

// The companions, read before the stored file. Without an extras file the refill record is
// not looked at: its values stay empty even when a .salv is there.
void companionsInto(PrintValues& v, const CompanionPaths& files, bool& complete)
{
    readStep(complete, [&] { v.noChange = readMarks(files.noChange); });
    readStep(complete, [&] { v.patientWish = readMarks(files.patientWish); });
    std::optional<ExtrasItems> extras;
    bool extrasRead = true;
    readStep(extrasRead, [&] { extras = readExtras(files.extras); });
    if (!extrasRead) {
        // An extras file that cannot be read still leads to the refill record.
        complete = false;
        extras = ExtrasItems{};
    }
    if (!extras)
        return;
    readStep(complete, [&] { extrasInto(v, *extras); });
    readStep(complete, [&] {
        if (const std::optional<RefillItems> refill = readRefill(files.refill))
            refillInto(v, *refill);
    });
}

void headerInto(PrintValues& v, const std::vector<std::string>& lines, bool& complete)
{
    static const std::string none;
    const auto at = [&lines](int n) -> const std::string& {
        return n <= static_cast<int>(lines.size()) ? lines[n - 1] : none;
    };
    const auto trimmed = [&at](int n) { return rt::trimBlanks(at(n)); };

    widenedCells(v.payer, at(line::PAYER));
    widenedCells(v.recipient, at(line::RECIPIENT));
    v.patientId = trimmed(line::PATIENT_ID);
    v.nameReading = trimmed(line::NAME_KANA);
    v.name = trimmed(line::PATIENT_NAME);
    v.age = trimmed(line::AGE);
    v.sex = sexWord(at(line::SEX));
    v.sexStored = sexStored(at(line::SEX));
    v.birthText = trimmed(line::BIRTH_TEXT);
    for (int i = 0; i < 4; ++i)
        v.category[i] = positive(at(line::CATEGORY_FIRST + i));

    const double kind = rt::val(at(line::INSURANCE_KIND));
    v.insuranceKind = kind > 0 ? static_cast<int>(std::min(kind, 1000.0)) : 0;
    v.nationalHealth = positive(at(line::KOKUHO));
    widenedCells(v.insurer, at(line::INSURER));
    v.cardSymbol[0] = trimmed(line::CARD_SYMBOL);

    readStep(complete, [&] { v.department = listName(M.DEPT_NAMES, at(line::DEPARTMENT)); });
    for (int i = 0; i < 5; ++i)
        v.address[i] = at(line::INSTITUTION_FIRST + i);
    v.phone = trimmed(line::TELEPHONE);
    readStep(complete, [&] { v.doctor = listName(M.DOCTOR_NAMES, at(line::DOCTOR)); });
    v.licence = trimmed(line::NARCOTIC_LICENCE);
    v.issueDate = trimmed(line::ISSUE_DATE);
    v.validityDays = at(line::VALIDITY_DAYS);
    v.lastValidDate = trimmed(line::LAST_VALID_DATE);
    for (int i = 0; i < 3; ++i)
        v.remarks[i] = at(line::REMARK_FIRST + i);
    v.askBeforeDispensing = trimmed(line::RESIDUAL_INQUIRY) == "Z1";
    v.informInstitution = trimmed(line::RESIDUAL_INFORM) == "Z1";
}

} // namespace

PrintValues batchPrintValues(const std::string& storedPath, StoredState* state)
{
    bool whole = true;
    PrintValues v;
    v.insuranceKind = 0;
    v.branch = 0;
    companionsInto(v, companionPaths(storedPath), whole);

    StoredReading read;
    readStep(whole, [&] { read = readStoredPrescriptionChecked(storedPath); });
    if (read.tooLong) {
        if (state)
            *state = StoredState::TooLong;
        return PrintValues{};
    }
    const std::vector<std::string>& lines = read.lines;
    whole = whole && !read.cut && !read.foreign;
    v.storedLines = static_cast<int>(lines.size());
    readStep(whole, [&] { headerInto(v, lines, whole); });
    if (state)
        *state = whole ? StoredState::Whole : StoredState::Incomplete;
    // Every line after the header is a drug line, blank ones included.
    if (lines.size() > static_cast<size_t>(line::HEADER_LINES))
        v.drugLines.assign(lines.begin() + line::HEADER_LINES, lines.end());
    return v;
}

} // namespace palvex
