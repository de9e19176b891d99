#include "app/store/load_lines.h"

#include <climits>
#include <optional>
#include <vector>

#include "app/core/era_date.h"
#include "app/core/mainform_paint.h"
#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/core/number_lists.h"
#include "app/entry/body_marks.h"
#include "app/entry/header2.h"
#include "app/store/stored_file.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/text/text.h"

namespace palvex {

// The stored lines one per pass, as the loader reads them.
class StoredLineLoader {
public:
    explicit StoredLineLoader(const LineRules& rules) : rules_(rules) {}
    // Stored line n (from 1) into its controls. Writes from code raise no events.
    void apply(int n, const std::string& line);
    // The texts joined across lines: the institution box, the remarks, the two residual-drug
    // options and the drug text. Also right after the reset with nothing read.
    void finish();

private:
    void header(int n, const std::string& line);
    void validityDays(const std::string& line);

    const LineRules& rules_;
    std::string address_;
    std::string remarks_;
    std::string residualInquiry_;
    std::string residualInform_;
    std::string drugs_;
    bool linesRead_ = false;
};

namespace {

using rt::Control;

constexpr const char* kCrLf = "\r\n";
constexpr const char* kCircle = " ○";

bool blank(std::string_view text) { return rt::trimBlanks(text).empty(); }

// The number a line begins with, rounded halves away from zero; 6 beyond 32 bits.
int wholeNumber(const std::string& line)
{
    const long long n = rt::roundHalfAway(rt::val(line));
    if (n < INT_MIN || n > INT_MAX)
        throw rt::Error(rt::ERR_OVERFLOW);
    return static_cast<int>(n);
}

// An index the list does not hold is skipped: the box keeps the choice it had.
void selectIndex(Control& box, const std::string& line)
{
    const int before = box.listIndex();
    loadStep([&] {
        try {
            box.setListIndex(wholeNumber(line));
        } catch (const rt::Error& e) {
            if (e.number() == rt::ERR_LIST)
                box.setListIndex(before);
            throw;
        }
    });
}

// A check value: 0 unchecked, 1 or 2 checked, anything else is refused (5).
void setCheckValue(Control& box, const std::string& line)
{
    loadStep([&] {
        const int v = wholeNumber(line);
        if (v < 0 || v > 2)
            throw rt::Error(rt::ERR_INVALID_CALL);
        box.setChecked(v != 0);
    });
}

// Byte k (from 1) of a digit-cell line in full width; a byte past the end gives nothing, and a
// byte that is half of a double-byte character the black square.
std::string digitCell(const std::string& line, int k)
{
    const std::string sjis = rt::toSjis(line);
    if (k > static_cast<int>(sjis.size()))
        return {};
    const unsigned char b = sjis[k - 1];
    if (b < 0x80 || (b >= 0xA1 && b <= 0xDF))
        return rt::toWide(rt::fromSjis(std::string(1, static_cast<char>(b))));
    return "■";
}

void fillDigitCells(const std::string& line, const std::vector<Control*>& boxes)
{
    for (size_t k = 1; k <= boxes.size(); ++k)
        loadStep([&] { boxes[k - 1]->setText(digitCell(line, static_cast<int>(k))); });
}

void birthEra(const std::string& line, const LineRules& rules)
{
    selectIndex(*M.COMBO1, line);
    loadStep([&rules] {
        // The year list of the era as picking it builds: item k stays year k.
        const std::string era = rt::trimBlanks(M.COMBO1->text());
        if (era.empty() || !eraBase(era))
            return;
        M.COMBO2->clearItems();
        for (const std::string& item : yearItems(era == "平成" ? rules.heiseiLastYear : eraLastYear(era)))
            M.COMBO2->addItem(item);
    });
}

void category(int box, const std::string& line, const LineRules& rules)
{
    Control* const boxes[] = {M.CHECK1, M.CHECK2, M.CHECK3, M.CHECK4};
    setCheckValue(*boxes[box - 1], line);
    if (rt::val(line) <= 0)
        return;
    const bool asterisks = rules.insuredAsterisks && box == 3;
    CATEGORY_PANEL_PAINT(box, asterisks ? CategoryMark::Asterisks : CategoryMark::Circle,
                         PanelStart::OverWhatIsThere);
}

void insuranceKind(const std::string& line)
{
    loadStep([] { M.COMBO10->setListIndex(0); });
    if (rt::val(line) > 0) {
        selectIndex(*M.COMBO10, line);
        M.EDIT38->setText(kCircle);
        M.EDIT39->setText("");
    }
}

void kokuho(const std::string& line)
{
    setCheckValue(*M.CHECK6, line);
    if (rt::val(line) > 0) {
        M.EDIT39->setText(kCircle);
        M.EDIT38->setText("");
    }
}

// The band under the drug text, as the start-up draws it.
void drugBand()
{
    rt::Picture& p = M.MAINFORM->picture();
    rt::backgroundPatch(p, 55, 595, 869, 628);
    rt::sunkenEdge(p, 55, 595, 869, 628);
}

// One box per byte of a trimmed item; a byte past its end empties the box.
void bytesInto(const std::string& item, const std::vector<Control*>& boxes, StepTrap trap)
{
    for (size_t k = 1; k <= boxes.size(); ++k)
        trap([&] { boxes[k - 1]->setText(rt::midB(rt::trimBlanks(item), static_cast<int>(k), 1)); });
}

// One box per byte place of an item that keeps an empty box as one blank: the digits stay in
// their boxes, and a blank place empties its box.
void placesInto(const std::string& item, const std::vector<Control*>& boxes, StepTrap trap)
{
    for (size_t k = 1; k <= boxes.size(); ++k)
        trap([&] { boxes[k - 1]->setText(rt::trimBlanks(rt::midB(item, static_cast<int>(k), 1))); });
}

void extrasInto(const ExtrasItems& items, StepTrap trap)
{
    const auto item = [&](int i) -> const std::string& { return items[i - 1]; };
    bytesInto(item(extras_item::PREFECTURE), {M.EDIT110, M.EDIT112}, trap);
    bytesInto(item(extras_item::SCORE_TABLE), {M.EDIT114}, trap);
    bytesInto(item(extras_item::INSTITUTION_CODE),
              {M.EDIT115, M.EDIT116, M.EDIT117, M.EDIT118, M.EDIT119, M.EDIT120, M.EDIT121}, trap);
    placesInto(item(extras_item::PAYER2),
               {M.EDIT124, M.EDIT125, M.EDIT126, M.EDIT127, M.EDIT128, M.EDIT129, M.EDIT130, M.EDIT131}, trap);
    placesInto(item(extras_item::RECIPIENT2),
               {M.EDIT132, M.EDIT133, M.EDIT134, M.EDIT135, M.EDIT136, M.EDIT137, M.EDIT138, M.EDIT139}, trap);
    M.EDIT140->setText(rt::trimBlanks(item(extras_item::SPLIT_COUNT)));
    M.EDIT141->setText(rt::trimBlanks(item(extras_item::SPLIT_PART)));
    const std::string card = M.EDIT28->text();
    M.EDIT28->setText(rt::trimBlanks(card.substr(0, card.find("\r\n"))) + "\r\n" +
                      rt::trimBlanks(item(extras_item::CARD_SYMBOL_ROW2)));
    trap([&] {
        M.COMBO13->setListIndex(static_cast<int>(rt::roundHalfAway(rt::val(item(extras_item::BRANCH)))));
    });
}

// Without an extras file the code boxes take the clinic's defaults.
void clinicCodesInto(StepTrap trap)
{
    const auto setting = [trap](const char* name) {
        std::string value;
        trap([&] { value = rt::readSettingFile(dataPath(std::string("DEF_DATA\\") + name)).value_or(""); });
        return value;
    };
    bytesInto(setting("TODOUHU_B"), {M.EDIT110, M.EDIT112}, trap);
    bytesInto(setting("TENSUU_B"), {M.EDIT114}, trap);
    bytesInto(setting("IRYOUKIKAN_B"), {M.EDIT115, M.EDIT116, M.EDIT117, M.EDIT118, M.EDIT119, M.EDIT120, M.EDIT121},
              trap);
}

void marksInto(Control& column, const std::string& markFile, StepTrap trap)
{
    blankMarkColumn(column);
    std::vector<bool> marks;
    trap([&] { marks = readMarks(markFile); });
    for (size_t row = 0; row < marks.size(); ++row)
        if (marks[row])
            trap([&] {
                column.setItemText(static_cast<int>(row), kMarkOn);
                column.setSelected(static_cast<int>(row), true);
            });
}

} // namespace

void loaderStep(const std::function<void()>& step)
{
    loadStep(step);
}

void untrapped(const std::function<void()>& step)
{
    step();
}

void storedLinesInto(const std::vector<std::string>& lines, const LineRules& rules, StepTrap trap)
{
    StoredLineLoader loader(rules);
    for (size_t i = 0; i < lines.size(); ++i) {
        M.CHANGE_COUNT = 0;
        trap([&] { loader.apply(static_cast<int>(i) + 1, lines[i]); });
        M.CHANGE_COUNT = 0;
    }
    trap([&] { loader.finish(); });
    M.CHANGE_COUNT = 0;
}

void companionsInto(const CompanionPaths& companions, StepTrap trap)
{
    std::optional<ExtrasItems> extras;
    trap([&] { extras = readExtras(companions.extras); });
    if (extras)
        extrasInto(*extras, trap);
    else
        clinicCodesInto(trap);
    marksInto(*M.LIST7, companions.noChange, trap);
    marksInto(*M.LIST15, companions.patientWish, trap);
}

void issueDateOption(StepTrap trap)
{
    rt::Picture& p = M.MAINFORM->picture();
    p.setForeColour(rt::colour::background);
    paintIssueDateFrame(p, rt::colour::background);
    if (M.AUTO_ISSUE_DATE <= 0)
        return;
    M.ISSUE_DATE_QUIET = 1;
    try {
        trap(BUTTON21_ON);
    } catch (...) {
        M.ISSUE_DATE_QUIET = 0;
        throw;
    }
    M.ISSUE_DATE_QUIET = 0;
}

void StoredLineLoader::apply(int n, const std::string& line)
{
    M.CHANGE_COUNT = 0;
    if (n <= stored_line::HEADER_LINES)
        header(n, line);
    else if (n == stored_line::HEADER_LINES + 1 || !blank(line))
        drugs_ += line + kCrLf;   // the first drug line is always taken, later blank ones close up
    linesRead_ = true;
    M.CHANGE_COUNT = 0;
}

void StoredLineLoader::header(int n, const std::string& line)
{
    namespace L = stored_line;
    switch (n) {
    case L::PAYER:
        fillDigitCells(line, {M.EDIT2, M.EDIT3, M.EDIT4, M.EDIT5, M.EDIT6, M.EDIT7, M.EDIT8, M.EDIT9});
        break;
    case L::RECIPIENT:
        fillDigitCells(line, {M.EDIT11, M.EDIT12, M.EDIT13, M.EDIT14, M.EDIT15, M.EDIT16, M.EDIT17});
        break;
    case L::PATIENT_ID: M.EDIT31->setText(line); break;
    case L::NAME_KANA: M.EDIT71->setText(line); break;
    case L::PATIENT_NAME: M.EDIT33->setText(line); break;
    case L::AGE: M.EDIT35->setText(line); break;
    case L::SEX: selectIndex(*M.COMBO6, line); break;
    case L::BIRTH_ERA: birthEra(line, rules_); break;
    case L::BIRTH_YEAR: selectIndex(*M.COMBO2, line); break;
    case L::BIRTH_MONTH: selectIndex(*M.COMBO3, line); break;
    case L::BIRTH_DAY: selectIndex(*M.COMBO4, line); break;
    case L::CATEGORY_FIRST:
    case L::CATEGORY_FIRST + 1:
    case L::CATEGORY_FIRST + 2:
    case L::CATEGORY_FIRST + 3:
        category(n - L::CATEGORY_FIRST + 1, line, rules_);
        break;
    case L::INSURANCE_KIND: insuranceKind(line); break;
    case L::KOKUHO: kokuho(line); break;
    case L::INSURER:
        fillDigitCells(line, {M.EDIT19, M.EDIT20, M.EDIT21, M.EDIT22, M.EDIT23, M.EDIT24, M.EDIT25, M.EDIT26});
        break;
    case L::CARD_SYMBOL: M.EDIT28->setText(line); break;
    case L::DEPARTMENT: selectIndex(*M.COMBO5, line); break;
    case L::TELEPHONE: M.EDIT44->setText(line); break;
    case L::DOCTOR: selectIndex(*M.COMBO7, line); break;
    case L::NARCOTIC_LICENCE: M.EDIT48->setText(line); break;
    case L::ISSUE_DATE: M.EDIT50->setText(line); break;
    case L::VALIDITY_DAYS: validityDays(line); break;
    case L::LAST_VALID_DATE: M.EDIT59->setText(line); break;
    case L::RESIDUAL_INQUIRY: residualInquiry_ = line; break;
    case L::RESIDUAL_INFORM: residualInform_ = line; break;
    default: break;   // the birth date as text, the special-burden marks and line 46 are not read back
    }
    if (n >= L::INSTITUTION_FIRST && n < L::INSTITUTION_FIRST + 5 && !blank(line))
        address_ += n < L::INSTITUTION_FIRST + 4 ? line + kCrLf : line;
    if (n >= L::REMARK_FIRST && n < L::REMARK_FIRST + 3 && !blank(line))
        remarks_ += line + kCrLf;
}

void StoredLineLoader::validityDays(const std::string& line)
{
    if (!rules_.validityNotice) {
        M.EDIT58->setText(line);
        return;
    }
    std::string defaultDays;
    loadStep([&] { defaultDays = readValidityDays(); });
    M.EDIT58->setText(line);
    VALIDITY_NOTICE(rt::trimBlanks(line));
    if (blank(line)) {
        M.EDIT58->setText(defaultDays);
        VALIDITY_NOTICE(defaultDays);
    }
}

void StoredLineLoader::finish()
{
    if (linesRead_ && rules_.drugBand)
        drugBand();
    if (!blank(address_)) {
        M.EDIT42->setText("");
        M.EDIT42->setText(address_);
    }
    if (!blank(remarks_)) {
        M.EDIT62->setText("");
        M.EDIT62->setText(remarks_);
    }
    const bool inquiry = rt::trimBlanks(residualInquiry_) == "Z1";
    const bool inform = rt::trimBlanks(residualInform_) == "Z1";
    M.CHECK19->setChecked(inquiry);
    M.CHECK19->setBold(inquiry);
    M.CHECK20->setChecked(inform);
    M.CHECK20->setBold(inform);
    if (!blank(drugs_)) {
        // The final line break goes unless the rules keep it; a one-letter drug line stays.
        M.EDIT53->setText("");
        M.EDIT53->setText(rules_.drugTextLastBreak ? drugs_ : drugs_.substr(0, drugs_.size() - 2));
    }
    M.CHANGE_COUNT = 0;
}

} // namespace palvex
