#include "app/print/form_layout.h"

#include <utility>

#include "app/print/printed_text.h"
#include "runtime/paint/picture.h"
#include "runtime/text/text.h"

namespace palvex {

TextOf validitySecondLine(bool blankWhenEmpty)
{
    return value([blankWhenEmpty](const PrintValues& v) {
        return "めて" + validityDaysText(v.validityDays, blankWhenEmpty) + "日以内に保険薬局に提出して下さい。";
    });
}

namespace {

// The steps of one paper: each row of the layout gives its A4 step and its A5 step, and the
// builder keeps the one of its paper. The papers draw some blocks in different orders, so each
// paper's list is built by its own sequence of block calls. `item` is what the rows added
// next belong to.
struct Table {
    Paper paper;
    std::vector<Step> steps;
    Item item = Item::Form;
    bool a4() const { return paper == Paper::A4; }
    void add(Step onA4, Step onA5)
    {
        steps.push_back(std::move(a4() ? onA4 : onA5));
        steps.back().item = item;
    }
};

Step text(int x, int y, int points, std::string literal)
{
    Step s;
    s.kind = Step::Text;
    s.x1 = x;
    s.y1 = y;
    s.size = points;
    s.literal = std::move(literal);
    return s;
}

Step text(int x, int y, int points, TextOf value)
{
    Step s = text(x, y, points, std::string());
    s.value = std::move(value);
    return s;
}

Step rule(Step::Kind kind, int x1, int y1, int x2, int y2, int pen)
{
    Step s;
    s.kind = kind;
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    s.size = pen;
    return s;
}

Step line(int x1, int y1, int x2, int y2, int pen) { return rule(Step::Line, x1, y1, x2, y2, pen); }
Step dotted(int x1, int y1, int x2, int y2, int pen) { return rule(Step::Dotted, x1, y1, x2, y2, pen); }
Step box(int x1, int y1, int x2, int y2, int pen) { return rule(Step::Box, x1, y1, x2, y2, pen); }
Step whiteBox(int x1, int y1, int x2, int y2, int pen) { return rule(Step::WhiteBox, x1, y1, x2, y2, pen); }

Step gothic(Step s) { s.face = Face::Gothic; return s; }
Step bold(Step s) { s.bold = true; return s; }
Step each(Step s, int pitch) { s.pitch = pitch; return s; }
Step only(Step s, When when) { s.when = std::move(when); return s; }

// FORM_TITLE
void formTitle(Table& t)
{
    t.item = Item::Form;
    t.add(gothic(text(3120, 230, 20, "処   方   箋")), gothic(text(2250, 1, 12, "処   方   箋")));
    const std::string note = "(この処方せんは、どの保険薬局でも有効です。)";
    t.add(text(2460, 580, 10, note), text(1550, 200, 8, note));
}

// PAGE_NUMBER
void pageNumber(Table& t)
{
    t.item = Item::PageNumber;
    const TextOf number = [](const PrintValues&, const Sheet& s) { return pageNumberText(s.number, s.count); };
    const When counted = [](const PrintValues&, const Sheet& s) { return s.count > 0; };
    t.add(only(text(6630, 680, 12, number), counted),
          only(text(4780, 220, 10, number), counted));
}

// FORM_FRAME rows 1 to 10: the outer box, the top rule, the white strip that parts the two
// top boxes (it must come before the edges it cuts are drawn again), the payer row, the
// dotted cell rules and the digit-group marks.
void frameTop(Table& t)
{
    t.item = Item::Form;
    t.add(box(600, 900, 7500, 11000, 12), box(100, 400, 5500, 7950, 12));
    t.add(line(600, 1300, 7500, 1300, 12), line(100, 670, 5500, 670, 12));
    t.add(whiteBox(4000, 900, 4050, 1700, 12), whiteBox(2750, 400, 2800, 1000, 12));
    t.add(box(600, 900, 4000, 1300, 12), box(100, 400, 2750, 670, 12));
    for (int k = 1; k <= 7; ++k) {
        const int x4 = 1600 + 300 * k;
        const int x5 = (1700 + 475 * k) / 2;   // 850 + 237.5 k, rounded down
        t.add(dotted(x4, 900, x4, 1700, 2), dotted(x5, 400, x5, 1000, 2));
    }
    t.add(line(2200, 900, 2200, 1296, 20), line(1325, 400, 1325, 666, 20));
    t.add(box(2800, 900, 3700, 1300, 20), box(1800, 400, 2512, 666, 20));
    t.add(line(2500, 1300, 2500, 1696, 20), line(1562, 670, 1562, 996, 20));
    t.add(line(3400, 1300, 3400, 1696, 20), line(2275, 670, 2275, 996, 20));
    t.add(box(1600, 1300, 3700, 1700, 12), box(850, 670, 2512, 1000, 12));
}

// FORM_FRAME rows 11 to 27: the band rules down to the top of the drug area. The fractional
// places (2842.5, 2221.25, 3446.25; A5 1352.5, 2327.5) stand as they land, a half on the even unit.
void frameMiddle(Table& t)
{
    t.item = Item::Form;
    t.add(line(4050, 900, 4050, 3450, 12), line(2800, 400, 2800, 2300, 12));
    t.add(line(900, 1700, 900, 3450, 12), line(350, 1000, 350, 2300, 12));
    t.add(line(1600, 900, 1600, 3750, 12), line(850, 400, 850, 2550, 12));
    t.add(line(5050, 900, 5050, 1700, 12), line(3550, 400, 3550, 1000, 12));
    t.add(line(600, 1700, 7500, 1700, 12), line(100, 1000, 5500, 1000, 12));
    t.add(line(900, 2050, 4050, 2050, 12), line(350, 1250, 2800, 1250, 12));
    t.add(line(900, 2500, 4050, 2500, 12), line(350, 1600, 2800, 1600, 12));
    t.add(line(900, 2700, 4050, 2700, 12), line(350, 1750, 2800, 1750, 12));
    t.add(line(900, 2950, 2842, 2950, 12), line(350, 1900, 1855, 1900, 12));
    t.add(line(600, 3450, 7500, 3450, 12), line(100, 2300, 5500, 2300, 12));
    t.add(line(600, 3750, 7500, 3750, 12), line(100, 2550, 5500, 2550, 12));
    t.add(line(2842, 2700, 2842, 3450, 12), line(1855, 1750, 1855, 2300, 12));
    t.add(line(2221, 2950, 2221, 3450, 12), line(1352, 1900, 1352, 2300, 12));
    t.add(line(3446, 2700, 3446, 3450, 12), line(2328, 1750, 2328, 2300, 12));
    t.add(line(1600, 3200, 2842, 3200, 12), line(850, 2100, 1855, 2100, 12));
    t.add(line(3100, 3450, 3100, 3750, 12), line(2050, 2300, 2050, 2550, 12));
    t.add(line(6020, 3450, 6020, 3750, 12), line(4310, 2300, 4310, 2550, 12));
}

// FORM_FRAME row 28: the top of the pharmacy band, drawn after the mark column heads.
void frameRow28(Table& t)
{
    t.item = Item::Form;
    t.add(line(600, 10300, 7500, 10300, 12), line(100, 7450, 5500, 7450, 12));
}

// FORM_FRAME rows 29 to 35, drawn after the refill box's caption.
void frameLower(Table& t)
{
    t.item = Item::Form;
    t.add(line(900, 9280, 7500, 9280, 12), line(350, 6600, 5500, 6600, 12));
    t.add(line(600, 8330, 7500, 8330, 12), line(100, 5950, 5500, 5950, 12));
    t.add(line(1600, 10300, 1600, 11000, 12), line(850, 7450, 850, 7950, 12));
    t.add(line(900, 3750, 900, 9680, 12), line(350, 2550, 350, 6910, 12));
    t.add(line(600, 9680, 7500, 9680, 12), line(100, 6910, 5500, 6910, 12));
    t.add(line(1410, 3750, 1410, 8330, 12), line(800, 2550, 800, 5950, 12));
    t.add(line(1910, 3750, 1910, 8330, 12), line(1250, 2550, 1250, 5950, 12));
}

// PUBLIC_EXPENSE_BOX: the captions and the digit of each cell, as the box holds it.
void publicExpenseBox(Table& t)
{
    t.item = Item::Payer;
    t.add(text(710, 1050, 8, "公費負担者番号"), text(180, 500, 6, "公費負担者番号"));
    for (int k = 0; k <= 7; ++k) {
        const TextOf cell = [k](const PrintValues& v, const Sheet&) { return v.payer[k]; };
        t.add(text(1625 + 300 * k, 990, 18, cell), text(855 + 238 * k, 430, 16, cell));
    }
    t.item = Item::Recipient;
    t.add(text(760, 1390, 8, "公費負担医療"), text(225, 760, 6, "公費負担医療"));
    t.add(text(760, 1510, 8, "の受給者番号"), text(225, 840, 6, "の受給者番号"));
    for (int k = 0; k <= 6; ++k) {
        const TextOf cell = [k](const PrintValues& v, const Sheet&) { return v.recipient[k]; };
        t.add(text(1638 + 300 * k, 1385, 16, cell), text(875 + 236 * k, 745, 14, cell));
    }
}

// SIDE_LABELS 患 and 者 beside the patient band.
void sideLabelsPatient(Table& t)
{
    t.item = Item::Form;
    t.add(text(680, 2210, 10, "患"), text(170, 1310, 8, "患"));
    t.add(text(680, 2800, 10, "者"), text(170, 1880, 8, "者"));
}

// SIDE_LABELS 処 and 方 beside the drug area.
void sideLabelsDrug(Table& t)
{
    t.item = Item::DrugSideLabel;
    t.add(text(680, 5110, 10, "処"), text(170, 3530, 8, "処"));
    t.add(text(680, 6800, 10, "方"), text(170, 4850, 8, "方"));
}

Step blue(Step s) { s.blue = true; return s; }

// PATIENT_BLOCK: sex, age and birth date print only when they are there.
void patientBlock(Table& t)
{
    t.item = Item::PatientId;
    t.add(text(980, 1810, 10, "患者ＩＤ"), text(380, 1070, 8, "患者ＩＤ"));
    const TextOf id = value([](const PrintValues& v) { return v.patientId; });
    t.add(text(1680, 1780, 16, id), text(910, 1040, 12, id));
    t.item = Item::NameReading;
    const TextOf reading = value([](const PrintValues& v) { return v.nameReading; });
    t.add(text(1740, 2080, 10, reading), text(950, 1270, 8, reading));
    t.item = Item::Name;
    t.add(text(980, 2200, 10, "氏    名"), text(410, 1370, 8, "氏   名"));
    const TextOf name = value([](const PrintValues& v) { return v.name; });
    t.add(text(1680, 2230, 16, name), text(910, 1385, 14, name));
    t.item = Item::Sex;
    const TextOf sex = value([](const PrintValues& v) { return sexText(v.sex); });
    const When hasSex = when([](const PrintValues& v) { return !sexText(v.sex).empty(); });
    t.add(only(text(3730, 2310, 10, sex), hasSex), only(text(2500, 1435, 10, sex), hasSex));
    t.item = Item::Age;
    t.add(text(980, 2530, 10, "年    齢"), text(410, 1620, 8, "年   齢"));
    const TextOf age = value([](const PrintValues& v) { return ageText(v.age); });
    const When hasAge = when([](const PrintValues& v) { return !ageText(v.age).empty(); });
    t.add(only(text(1680, 2530, 10, age), hasAge), only(text(910, 1620, 8, age), hasAge));
    t.item = Item::Birth;
    t.add(text(980, 2750, 10, "生年月日"), text(390, 1770, 8, "生年月日"));
    const TextOf birth = value([](const PrintValues& v) {
        return birthDateText(v.birth[0], v.birth[1], v.birth[2], v.birth[3]);
    });
    const When hasBirth = when([](const PrintValues& v) {
        return !birthDateText(v.birth[0], v.birth[1], v.birth[2], v.birth[3]).empty();
    });
    t.item = Item::BirthDate;
    t.add(only(text(1680, 2750, 10, birth), hasBirth),
          only(text(910, 1770, 8, birth), hasBirth));
}

// INSURED_CATEGORY_MARKS: each checked category gets a bold blue 〇 over its caption.
void insuredCategoryMarks(Table& t)
{
    t.item = Item::Category;
    t.add(text(980, 3120, 10, "区    分"), text(410, 2050, 8, "区   分"));
    struct Category { const char* caption; int cx4, cy4, pt4, mx4, my4, cx5, cy5, pt5, mx5, my5; };
    const Category categories[] = {
        {"後期", 1770, 3000, 10, 1755, 2965, 965, 1930, 10, 965, 1903},
        {"本人", 2400, 3000, 10, 2385, 2965, 1465, 1930, 10, 1465, 1903},
        {"被保険者", 1690, 3270, 8, 1810, 3215, 877, 2145, 8, 1005, 2100},
        {"被扶養者", 2310, 3270, 8, 2430, 3215, 1377, 2145, 8, 1500, 2100},
    };
    const Item kCategoryMarks[] = {Item::ElderlyMark, Item::SelfMark, Item::InsuredMark, Item::DependantMark};
    for (int i = 0; i < 4; ++i) {
        const Category& c = categories[i];
        t.item = Item::Category;
        t.add(text(c.cx4, c.cy4, c.pt4, c.caption), text(c.cx5, c.cy5, c.pt5, c.caption));
        t.item = kCategoryMarks[i];
        const When checked = when([i](const PrintValues& v) { return v.category[i]; });
        t.add(only(blue(bold(text(c.mx4, c.my4, 16, "〇"))), checked),
              only(blue(bold(text(c.mx5, c.my5, 14, "〇"))), checked));
    }
}

// INSURANCE_KIND_MARK: the kind's word ("自衛官" a little further left) with a blue ○ under it
// once a kind is chosen, and "国保" with its own ○.
void insuranceKindMark(Table& t)
{
    t.item = Item::InsuranceKind;
    const TextOf word = value([](const PrintValues& v) { return insuranceKindWord(v.insuranceKind); });
    const When usual = when([](const PrintValues& v) { return v.insuranceKind != 8; });
    const When longer = when([](const PrintValues& v) { return v.insuranceKind == 8; });
    t.add(only(text(3000, 2760, 10, word), usual), only(text(1980, 1785, 8, word), usual));
    t.add(only(text(2930, 2760, 10, word), longer), only(text(1920, 1785, 8, word), longer));
    const When chosen = when([](const PrintValues& v) { return v.insuranceKind > 0; });
    t.add(only(blue(text(3025, 3080, 18, "○")), chosen), only(blue(text(1990, 2000, 16, "○")), chosen));
    t.add(text(3610, 2760, 10, "国保"), text(2460, 1785, 8, "国保"));
    t.item = Item::NationalHealth;
    const When kokuho = when([](const PrintValues& v) { return v.nationalHealth; });
    t.add(only(blue(text(3640, 3080, 18, "○")), kokuho), only(blue(text(2460, 2000, 16, "○")), kokuho));
}

// ISSUE_DATE
void issueDate(Table& t)
{
    t.item = Item::IssueDate;
    t.add(text(760, 3530, 10, "交付年月日"), text(200, 2370, 8, "交付年月日"));
    const TextOf date = value([](const PrintValues& v) { return v.issueDate; });
    t.add(text(1680, 3520, 12, date), text(900, 2370, 10, date));
}

// VALIDITY_PERIOD row 1: the last valid date, right after the issue date.
void lastValidDate(Table& t)
{
    t.item = Item::LastValidDate;
    const TextOf date = value([](const PrintValues& v) { return v.lastValidDate; });
    t.add(text(6100, 3520, 12, date), text(4360, 2370, 10, date));
}

// INSURER_NUMBER_BOX cell separators and group marks, drawn with the frame. The eight cells
// split 5050-7500 (A5 3550-5500) evenly; a boundary lands on its whole part.
void insurerNumberRules(Table& t)
{
    t.item = Item::Form;
    auto x4 = [](int i) { return (5050 * 4 + 1225 * i) / 4; };      // 5050 + 306.25 i
    auto x5 = [](int i) { return (3550 * 4 + 975 * i) / 4; };       // 3550 + 243.75 i
    for (int i = 1; i <= 7; ++i)
        t.add(dotted(x4(i), 900, x4(i), 1300, 2), dotted(x5(i), 400, x5(i), 670, 2));
    t.add(line(x4(2), 900, x4(2), 1296, 20), line(x5(2), 400, x5(2), 666, 20));
    t.add(box(x4(4), 900, x4(7), 1300, 20), box(x5(4), 400, x5(7), 666, 20));
}

// INSURER_NUMBER_BOX caption and digits; the digits step by 305 (A5 242), not by the cell.
void insurerNumberTexts(Table& t)
{
    t.item = Item::Insurer;
    t.add(text(4210, 1050, 10, "保険者番号"), text(2910, 495, 8, "保険者番号"));
    for (int k = 0; k <= 7; ++k) {
        const TextOf cell = value([k](const PrintValues& v) { return v.insurer[k]; });
        t.add(text(5085 + 305 * k, 990, 18, cell), text(3570 + 242 * k, 430, 16, cell));
    }
}

// INSURED_CARD_SYMBOL with the branch number when one is chosen.
void insuredCardSymbol(Table& t)
{
    t.item = Item::CardSymbol;
    t.add(text(4123, 1392, 7, "被保険者資格に係る"), text(2881, 755, 6, "被保険者資格に"));
    t.add(text(4123, 1512, 7, "    記号・番号    "), text(2881, 845, 6, "係る記号・番号"));
    const TextOf first = value([](const PrintValues& v) { return v.cardSymbol[0]; });
    const TextOf second = value([](const PrintValues& v) { return v.cardSymbol[1]; });
    t.add(text(5100, 1330, 12, first), text(3580, 700, 10, first));
    t.add(text(5100, 1505, 12, second), text(3580, 840, 10, second));
    t.item = Item::Branch;
    const When branch = when([](const PrintValues& v) { return v.branch > 0; });
    const TextOf number = value([](const PrintValues& v) { return branchNumberText(v.branch); });
    t.add(only(text(7030, 1340, 10, "(枝番)"), branch), only(text(5100, 700, 8, "(枝番)"), branch));
    t.item = Item::BranchNumber;
    t.add(only(text(7130, 1495, 14, number), branch),
          only(text(5185, 820, 12, number), branch));
}

// DEPARTMENT_NAME: right-aligned in 30 bytes, so it ends 30 half-width cells right of its place.
void departmentName(Table& t)
{
    t.item = Item::Department;
    const TextOf dept = value([](const PrintValues& v) { return departmentText(v.department); });
    t.add(text(4950, 1720, 12, dept), text(3400, 1030, 10, dept));
}

// INSTITUTION_BLOCK rows 1 to 12: the five address lines keep their places when some are empty.
void institutionBlock(Table& t)
{
    t.item = Item::Address;
    t.add(text(4100, 1970, 8, "保険医療機関の"), text(2825, 1220, 7, "保険医療機関の"));
    t.add(text(4100, 2090, 8, "所在地及び名称"), text(2825, 1340, 7, "所在地及び名称"));
    for (int i = 0; i < 5; ++i) {
        const TextOf line = value([i](const PrintValues& v) { return v.address[i]; });
        t.add(text(5100, 1880 + 133 * i, 10, line), text(3600, 1170 + 110 * i, 8, line));
    }
    t.item = Item::Phone;
    t.add(text(4100, 2600, 8, "電話番号"), text(2825, 1720, 7, "電話番号"));
    const TextOf phone = value([](const PrintValues& v) { return v.phone; });
    t.add(text(5100, 2580, 10, phone), text(3590, 1710, 8, phone));
    t.item = Item::Doctor;
    t.add(text(4100, 2810, 8, "保 険 医 氏 名"), text(2825, 1865, 7, "保 険 医 氏 名"));
    t.add(text(7220, 2810, 8, "印"), text(5200, 1865, 7, "印"));
    const TextOf doctor = value([](const PrintValues& v) { return v.doctor; });
    t.add(text(5100, 2760, 12, doctor), text(3600, 1840, 10, doctor));
}

// INSTITUTION_BLOCK rows 13 and 14: the narcotic licence.
void narcoticLicence(Table& t)
{
    t.item = Item::Licence;
    t.add(text(4100, 3000, 8, "麻薬施用者免許番号："), text(2825, 2010, 7, "麻薬施用者免許番号："));
    const TextOf licence = value([](const PrintValues& v) { return v.licence; });
    t.add(text(5270, 2980, 10, licence), text(3865, 1990, 10, licence));
}

// INSTITUTION_CODE_BOXES: prefecture (2 cells), score table (1) and institution code (7 cells
// ending at the frame's right edge, ruled from right to left).
void institutionCodeBoxes(Table& t)
{
    const auto digit = [](TextOf v, int x4, int x5) { return std::pair{bold(text(x4, 3180, 20, v)), bold(text(x5, 2115, 14, v))}; };
    const auto cellRule = [](int x4, int x5) { return std::pair{line(x4, 3180, x4, 3450, 7), line(x5, 2130, x5, 2300, 7)}; };
    const auto put = [&t](const std::pair<Step, Step>& row) { t.add(row.first, row.second); };
    t.item = Item::InstitutionCodes;

    t.add(line(4050, 3180, 7500, 3180, 7), line(2800, 2130, 5500, 2130, 7));
    t.add(text(4090, 3220, 6, "都道府県"), text(2830, 2145, 5, "都道府県"));
    t.add(text(4090, 3320, 6, "  番号  "), text(2830, 2215, 5, "  番号  "));
    const auto prefecture = [](int i) { return value([i](const PrintValues& v) { return v.prefecture[i]; }); };
    put(cellRule(4460, 3130));
    // A5 draws the two prefecture digits before the group's other two rules.
    if (t.a4()) {
        put(cellRule(4680, 3310));
        put(cellRule(4900, 3490));
    }
    put(digit(prefecture(0), 4495, 3165));
    put(digit(prefecture(1), 4715, 3345));
    if (!t.a4()) {
        put(cellRule(4680, 3310));
        put(cellRule(4900, 3490));
    }
    t.add(text(4930, 3220, 6, "点数表"), text(3510, 2145, 5, "点数表"));
    t.add(text(4930, 3320, 6, " 番号 "), text(3510, 2215, 5, " 番号 "));
    put(cellRule(5220, 3740));
    put(cellRule(5440, 3920));
    put(digit(value([](const PrintValues& v) { return v.scoreTable; }), 5255, 3775));
    t.add(text(5530, 3220, 6, "医療機関"), text(3940, 2145, 5, "医療機関"));
    t.add(text(5530, 3320, 6, " コード "), text(3940, 2215, 5, " コード "));
    for (int k = 1; k <= 7; ++k)
        put(cellRule(7500 - 220 * k, 5500 - 180 * k));
    for (int i = 0; i <= 6; ++i)
        put(digit(value([i](const PrintValues& v) { return v.institutionCode[i]; }), 5995 + 220 * i, 4275 + 180 * i));
}

// VALIDITY_PERIOD rows 2 to 5. Empty days keep a two-blank gap on A5.
void validitySentence(Table& t)
{
    t.item = Item::Validity;
    t.add(text(3170, 3480, 8, "処方箋の"), text(2180, 2330, 6, "処方箋の"));
    t.add(text(3170, 3600, 8, "使用期間"), text(2180, 2430, 6, "使用期間"));
    const std::string first = "特に記載のある場合を除き、交付の日を含";
    t.add(text(3800, 3480, 8, first), text(2650, 2330, 6, first));
    const TextOf second = validitySecondLine(!t.a4());
    t.item = Item::ValidityDays;
    t.add(text(3800, 3600, 8, second),
          text(2650, 2430, 6, second));
}

// GENERIC_SUBSTITUTION_NOTE: the same sentence, broken differently on each paper. At 5 points
// the A5 lines are 62 and 63 full-width characters wide and would end up to 4.5 mm past the
// frame: they are narrowed to end inside it, from where they start.
Step withinA5Frame(Step s)
{
    s.right = 5450;
    return s;
}

void genericSubstitutionNote(Table& t)
{
    t.item = Item::Form;
    t.add(gothic(text(1990, 3780, 8, "個々の処方薬について、後発医薬品(ジェネリック医薬品)への変更に差し支えがあると判断した場合には、")),
          withinA5Frame(gothic(text(1300, 2565, 5, "個々の処方薬について、後発医薬品(ジェネリック医薬品)への変更に差し支えがあると判断した場合には、「変更不可」欄に「レ」を記入"))));
    t.add(gothic(text(1990, 3905, 8, "「変更不可」欄に「レ」を記入し、「保険医署名」欄に署名又は記名・押印すること。また、患者の希望を")),
          withinA5Frame(gothic(text(1300, 2655, 5, "し、「保険医署名」欄に署名又は記名・押印すること。また、患者の希望を踏まえ、先発薬品を処方した場合には、「患者希望」欄に「レ」"))));
    t.add(gothic(text(1990, 4030, 8, "踏まえ、先発薬品を処方した場合には、「患者希望」欄に「レ」を記載すること。")),
          gothic(text(1300, 2745, 5, "を記載すること。")));
}

// MARK_COLUMN_HEADS and the thin rule under heads and note.
void markColumnHeads(Table& t)
{
    t.item = Item::Form;
    t.add(gothic(text(930, 3850, 8, "変更不可")), gothic(text(390, 2605, 7, "変更不可")));
    t.add(gothic(text(905, 3995, 6, "(医療上必要)")), gothic(text(378, 2720, 5, "(医療上必要)")));
    t.add(gothic(text(1435, 3910, 8, "患者希望")), gothic(text(840, 2645, 7, "患者希望")));
    t.add(line(900, 4185, 7500, 4185, 1), line(350, 2845, 5500, 2845, 1));
}

// REFILL_BOX caption.
void refillCaption(Table& t)
{
    t.item = Item::Form;
    t.add(text(2050, 8120, 12, "リフィル可　 □（　 　回）"), text(1350, 5770, 8, "リフィル可   □  (      回）"));
}

// REFILL_BOX mark or strike-through, and the count right-aligned in 3 bytes either way.
void refillMark(Table& t)
{
    t.item = Item::Form;
    const When allowed = when([](const PrintValues& v) { return v.refill; });
    const When refused = when([](const PrintValues& v) { return !v.refill; });
    t.add(only(bold(text(3140, 8070, 14, "レ")), allowed), only(bold(text(2071, 5730, 11, "レ")), allowed));
    t.add(only(line(1980, 8200, 4230, 8200, 15), refused), only(line(1300, 5817, 2910, 5817, 15), refused));
    const TextOf count = value([](const PrintValues& v) { return slotText(v.refillCount, 3); });
    t.add(text(3510, 8105, 14, count), text(2380, 5742, 11, count));
}

// RESIDUAL_DRUG_BOX: the instruction, its two choices and a bold レ on each chosen one.
void residualDrugBox(Table& t)
{
    t.item = Item::ResidualCaption;
    const std::string head = "保険薬局が調剤時に残薬を確認した場合の対応(特に指示がある場合は「レ」を記載すること。)";
    t.add(text(1050, 9320, 8, head), text(470, 6635, 6, head));
    const std::string choices = "□ 保険医療機関へ疑義照会した上で調剤           □ 保険医療機関へ情報提供";
    t.add(text(1400, 9475, 10, choices), text(820, 6750, 8, choices));
    t.item = Item::ResidualMarks;
    const When ask = when([](const PrintValues& v) { return v.askBeforeDispensing; });
    const When inform = when([](const PrintValues& v) { return v.informInstitution; });
    t.add(only(bold(text(1405, 9435, 12, "レ")), ask), only(bold(text(825, 6710, 11, "レ")), ask));
    t.add(only(bold(text(4730, 9435, 12, "レ")), inform), only(bold(text(3485, 6710, 11, "レ")), inform));
}

// DISPENSING_COUNT_BLOCK captions: the heading, three dispensing-date rows and two next-date rows.
void dispensingCaptions(Table& t)
{
    t.item = Item::Form;
    t.add(text(690, 9730, 9, "調剤実施回数（調剤回数に応じて、□に「レ」を記載するとともに、調剤日及び次回調剤予定日を記載すること。）"),
          text(170, 6955, 7, "調剤実施回数（調剤回数に応じて、□に「レ」を記載するとともに、調剤日及び次回調剤予定日を記載すること。）"));
    const char* const ordinal[] = {"１", "２", "３"};
    for (int g = 0; g < 3; ++g) {
        const std::string head = std::string("□") + ordinal[g] + "回目調剤日(";
        t.add(text(690 + 2260 * g, 9910, 9, head + "　　　年　 月　 日)"),
              text(170 + 1770 * g, 7105, 7, head + "　　　年    月    日）"));
    }
    for (int g = 0; g < 2; ++g)
        t.add(text(690 + 2260 * g, 10090, 9, "次回調剤予定日(　　　年　 月　 日)"),
              text(170 + 1770 * g, 7275, 7, "次回調剤予定日(　　　年    月    日）"));
}

// DISPENSING_COUNT_BLOCK marks and the fifteen date parts in their slots.
void dispensingValues(Table& t)
{
    t.item = Item::Form;
    for (int g = 0; g < 3; ++g) {
        const When done = when([g](const PrintValues& v) { return v.dispensed[g]; });
        t.add(only(bold(text(700 + 2260 * g, 9870, 11, "レ")), done), only(bold(text(172 + 1770 * g, 7070, 9, "レ")), done));
    }
    // Dates 0-2 are the dispensings in the first row, 3-4 the next planned dates under the first two.
    for (int d = 0; d < 5; ++d) {
        const int g = d % 3;
        const int y4 = d < 3 ? 9900 : 10080, y5 = d < 3 ? 7082 : 7252;
        const int x4 = 1700 + 2260 * g, x5 = 894 + 1770 * g;
        const int offset4[] = {0, 490, 800}, offset5[] = {0, 390, 680}, width[] = {4, 2, 2};
        for (int part = 0; part < 3; ++part) {
            const int n = width[part];
            const TextOf slot = value([d, part, n](const PrintValues& v) { return slotText(v.dispensingDates[d][part], n); });
            t.add(text(x4 + offset4[part], y4, 10, slot), text(x5 + offset5[part], y5, 9, slot));
        }
    }
}

// PUBLIC_EXPENSE_BOTTOM_BOX rules: eight cells a row ending at the frame's right edge.
void bottomBoxRules(Table& t)
{
    t.item = Item::Form;
    const auto leftOfCells = [&t] { t.add(line(5340, 10300, 5340, 11000, 12), line(3740, 7450, 3740, 7950, 12)); };
    if (t.a4())
        leftOfCells();
    for (int i = 1; i <= 7; ++i) {
        const int x4 = 7500 - 270 * i, x5 = 5500 - 220 * i;
        t.add(dotted(x4, 10300, x4, 11000, 2), dotted(x5, 7450, x5, 7950, 2));
    }
    t.add(line(5880, 10304, 5880, 10676, 20), line(4180, 7696, 4180, 7454, 20));
    t.add(box(6420, 10304, 7230, 10676, 20), box(4620, 7696, 5280, 7454, 20));
    t.add(line(6150, 10684, 6150, 10996, 20), line(4400, 7704, 4400, 7946, 20));
    t.add(line(6960, 10684, 6960, 10996, 20), line(5060, 7704, 5060, 7946, 20));
    t.add(line(4400, 10300, 4400, 11000, 12), line(2900, 7450, 2900, 7950, 12));
    if (!t.a4())
        leftOfCells();
    t.add(line(4400, 10680, 7500, 10680, 12), line(2900, 7700, 5500, 7700, 12));
}

// PUBLIC_EXPENSE_BOTTOM_BOX captions and the second payer and recipient digits.
void bottomBoxTexts(Table& t)
{
    t.item = Item::Form;
    t.add(text(4480, 10440, 8, "公費負担者番号"), text(3000, 7530, 7, "公費負担者番号"));
    t.item = Item::SecondPayer;
    for (int k = 0; k <= 7; ++k) {
        const TextOf cell = value([k](const PrintValues& v) { return v.secondPayer[k]; });
        t.add(text(5410 + 270 * k, 10380, 18, cell), text(3795 + 220 * k, 7475, 14, cell));
    }
    t.item = Item::Form;
    t.add(text(4540, 10720, 8, "公費負担医療"), text(3040, 7725, 7, "公費負担医療"));
    t.add(text(4540, 10840, 8, "の受給者番号"), text(3040, 7825, 7, "の受給者番号"));
    t.item = Item::SecondRecipient;
    for (int k = 0; k <= 7; ++k) {
        const TextOf cell = value([k](const PrintValues& v) { return v.secondRecipient[k]; });
        t.add(text(5410 + 270 * k, 10710, 18, cell), text(3795 + 220 * k, 7730, 14, cell));
    }
}

// PHARMACY_BLOCK: captions, and the dispensing-date row opening with the issue date's era.
void pharmacyBlock(Table& t)
{
    t.item = Item::Form;
    t.add(text(690, 10370, 10, "調剤済年月日"), text(145, 7480, 8, "調剤済年月日"));
    t.add(text(690, 10510, 10, "保険薬局の所"), text(145, 7590, 8, "保険薬局の所"));
    t.add(text(690, 10650, 10, "在地及び名称"), text(145, 7700, 8, "在地及び名称"));
    t.add(text(665, 10790, 9, "保険薬剤師氏名"), text(150, 7810, 7, "保険薬剤師氏名"));
    t.add(text(4115, 10810, 8, "印"), text(2670, 7810, 7, "印"));
    t.item = Item::PharmacyDate;
    const TextOf date = value([](const PrintValues& v) { return issueEra(v.issueDate) + "　　年　　月　　日"; });
    t.add(text(1700, 10330, 10, date), text(900, 7480, 8, date));
}

// SPLIT_DISPENSING_NOTE, only when a split value is there; the values stand bold on the two ＿.
void splitDispensingNote(Table& t)
{
    t.item = Item::SplitNote;
    const When split = when([](const PrintValues& v) {
        return !rt::trimBlanks(v.splitCount).empty() || !rt::trimBlanks(v.splitPart).empty();
    });
    const std::string caption = "分割指示に係る処方箋　＿分割の＿回目";
    t.add(only(text(5100, 370, 10, caption), split), only(text(3550, 55, 8, caption), split));
    const TextOf count = value([](const PrintValues& v) { return v.splitCount; });
    const TextOf part = value([](const PrintValues& v) { return v.splitPart; });
    t.add(only(bold(text(6640, 305, 14, count)), split), only(bold(text(4785, 1, 12, count)), split));
    t.add(only(bold(text(7190, 305, 14, part)), split), only(bold(text(5225, 1, 12, part)), split));
}

// PRESCRIBER_SIGNATURE_BOX
void prescriberSignatureBox(Table& t)
{
    t.item = Item::Signature;
    t.add(text(5140, 8390, 8, "「変更不可」欄に「レ」を記載した場合は、"), text(3590, 5980, 7, "「変更不可」欄に「レ」を記載した場合は、"));
    t.add(text(5140, 8510, 8, "署名又は記名・押印すること。"), text(3590, 6080, 7, "署名又は記名・押印すること。"));
    t.add(line(5025, 8330, 5025, 9280, 12), line(3568, 5950, 3568, 6600, 12));
    t.add(line(5025, 8680, 7500, 8680, 12), line(3568, 6200, 5500, 6200, 12));
    t.add(text(5065, 8700, 7, "保険医署名："), text(3600, 6225, 7, "保険医署名："));
    t.add(text(7220, 9000, 7, "印"), text(5310, 6395, 7, "印"));
}

// REMARKS_BOX: 備 / 考 and the first three remark lines as they stand.
void remarksBox(Table& t)
{
    t.item = Item::Remarks;
    t.add(text(680, 8720, 10, "備"), text(170, 6230, 8, "備"));
    t.add(text(680, 9180, 10, "考"), text(170, 6535, 8, "考"));
    const int y4[] = {8420, 8650, 8880}, y5[] = {6005, 6170, 6335};
    for (int i = 0; i < 3; ++i) {
        const TextOf remark = value([i](const PrintValues& v) { return v.remarks[i]; });
        t.add(text(970, y4[i], 12, remark), text(415, y5[i], 9, remark));
    }
}

// The whole form of one sheet, in each paper's drawing order.
Table buildPage(Paper paper)
{
    Table t{paper, {}};
    const bool a4 = t.a4();
    formTitle(t);
    pageNumber(t);
    frameTop(t);
    insurerNumberRules(t);
    frameMiddle(t);
    publicExpenseBox(t);
    sideLabelsPatient(t);
    if (a4)
        sideLabelsDrug(t);
    patientBlock(t);
    insuredCategoryMarks(t);
    insuranceKindMark(t);
    issueDate(t);
    lastValidDate(t);
    if (!a4)
        sideLabelsDrug(t);
    insurerNumberTexts(t);
    insuredCardSymbol(t);
    departmentName(t);
    institutionBlock(t);
    if (a4) {
        narcoticLicence(t);
        institutionCodeBoxes(t);
        validitySentence(t);
    } else {
        validitySentence(t);
        narcoticLicence(t);
        institutionCodeBoxes(t);
    }
    genericSubstitutionNote(t);
    markColumnHeads(t);
    frameRow28(t);
    refillCaption(t);
    if (a4) {
        refillMark(t);
        frameLower(t);
        residualDrugBox(t);
        dispensingCaptions(t);
        dispensingValues(t);
    } else {
        frameLower(t);
        refillMark(t);
        dispensingValues(t);
    }
    bottomBoxRules(t);
    pharmacyBlock(t);
    bottomBoxTexts(t);
    splitDispensingNote(t);
    prescriberSignatureBox(t);
    if (!a4) {
        residualDrugBox(t);
        dispensingCaptions(t);
    }
    remarksBox(t);
    return t;
}

std::string markText(const std::vector<bool>& marks, int line)
{
    return line >= 1 && line <= static_cast<int>(marks.size()) && marks[line - 1] ? "レ" : "  ";
}

// DRUG_LINE_AREA: row j shows drug line k with its two marks. On A5 the marks stand 7 units
// higher than their row's text.
Table buildDrugRow(Paper paper)
{
    const TextOf noChange = [](const PrintValues& v, const Sheet& s) { return markText(v.noChange, s.line); };
    const TextOf wish = [](const PrintValues& v, const Sheet& s) { return markText(v.patientWish, s.line); };
    const TextOf drug = [](const PrintValues& v, const Sheet& s) {
        return s.line >= 1 && s.line <= static_cast<int>(v.drugLines.size()) ? v.drugLines[s.line - 1] : std::string();
    };
    Table t{paper, {}};
    t.add(each(bold(text(1055, 4030, 13, noChange)), 180), each(bold(text(510, 2718, 11, noChange)), 136));
    t.add(each(bold(text(1555, 4030, 13, wish)), 180), each(bold(text(960, 2718, 11, wish)), 136));
    t.add(each(text(1985, 4030, 12, drug), 180), each(text(1300, 2725, 9, drug), 136));
    return t;
}

// END_OF_LIST_RULE, in the row after the last drug row.
Table buildEndOfList(Paper paper)
{
    Table t{paper, {}};
    t.add(each(text(2010, 4030, 12, " ----------------------- 以  下  余  白 ------------------------"), 180),
          each(text(1300, 2725, 9, " ------------------------ 以  下  余  白 ------------------------"), 136));
    return t;
}

} // namespace

const std::vector<Step>& pageSteps(Paper paper)
{
    static const Table a4 = buildPage(Paper::A4), a5 = buildPage(Paper::A5);
    return (paper == Paper::A4 ? a4 : a5).steps;
}

const std::vector<Step>& drugRowSteps(Paper paper)
{
    static const Table a4 = buildDrugRow(Paper::A4), a5 = buildDrugRow(Paper::A5);
    return (paper == Paper::A4 ? a4 : a5).steps;
}

const std::vector<Step>& endOfListSteps(Paper paper)
{
    static const Table a4 = buildEndOfList(Paper::A4), a5 = buildEndOfList(Paper::A5);
    return (paper == Paper::A4 ? a4 : a5).steps;
}

std::string faceName(Face face) { return face == Face::Gothic ? "ＭＳ ゴシック" : "ＭＳ 明朝"; }

std::string pageNumberText(int sheet, int sheets)
{
    if (sheets <= 0)
        return {};
    return "    " + std::to_string(sheet) + " / " + std::to_string(sheets);
}

void drawSteps(rt::PrintSurface& surface, const std::vector<Step>& steps, const PrintValues& values,
               const Sheet& sheet)
{
    for (const Step& s : steps) {
        if (s.when && !s.when(values, sheet))
            continue;
        const int y1 = s.y1 + s.pitch * sheet.row;
        const int y2 = s.y2 + s.pitch * sheet.row;
        switch (s.kind) {
        case Step::Text:
            surface.setFontFace(faceName(s.face));
            surface.setFontSize(s.size);
            surface.setBold(s.bold);
            surface.setTextColour(s.blue ? rt::colour::blue : rt::colour::black);
            // A stand-in for bytes without a character prints as the screen shows it.
            if (s.right > 0)
                surface.textWithin(s.x1, y1, s.right, rt::withStandInsShown(s.value ? s.value(values, sheet) : s.literal));
            else
                surface.text(s.x1, y1, rt::withStandInsShown(s.value ? s.value(values, sheet) : s.literal));
            if (s.bold)
                surface.setBold(false);
            if (s.blue)
                surface.setTextColour(rt::colour::black);
            break;
        case Step::Line:
        case Step::Dotted:
            surface.setPenWidth(s.size);
            surface.line(s.x1, y1, s.x2, y2, rt::colour::black, s.kind == Step::Dotted ? rt::LineStyle::Dotted : rt::LineStyle::Solid);
            break;
        case Step::Box:
            surface.setPenWidth(s.size);
            surface.box(s.x1, y1, s.x2, y2, rt::colour::black);
            break;
        case Step::WhiteBox:
            surface.setPenWidth(s.size);
            surface.fillBox(s.x1, y1, s.x2, y2, rt::colour::white);
            break;
        }
    }
}

} // namespace palvex
