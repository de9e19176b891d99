#include "app/print/form_layout.h"

#include <utility>

namespace palvex {

namespace {

// Rows of the layout, each with its A4 step and its A5 step.
struct Table {
    std::vector<Step> a4, a5;
    void add(Step onA4, Step onA5)
    {
        a4.push_back(std::move(onA4));
        a5.push_back(std::move(onA5));
    }
    const std::vector<Step>& on(Paper paper) const { return paper == Paper::A4 ? a4 : a5; }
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
    t.add(gothic(text(3120, 230, 20, "処   方   箋")), gothic(text(2250, 1, 12, "処   方   箋")));
    const std::string note = "(この処方せんは、どの保険薬局でも有効です。)";
    t.add(text(2460, 580, 10, note), text(1550, 200, 8, note));
}

// PAGE_NUMBER
void pageNumber(Table& t)
{
    const TextOf number = [](const PrintValues&, const Sheet& s) { return pageNumberText(s.number, s.count); };
    const When counted = [](const PrintValues&, const Sheet& s) { return s.count > 0; };
    t.add(only(text(6630, 680, 12, number), counted), only(text(4780, 220, 10, number), counted));
}

// FORM_FRAME rows 1 to 10: the outer box, the top rule, the white strip that parts the two
// top boxes (it must come before the edges it cuts are drawn again), the payer row, the
// dotted cell rules and the digit-group marks.
void frameTop(Table& t)
{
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
    t.add(line(600, 10300, 7500, 10300, 12), line(100, 7450, 5500, 7450, 12));
}

// FORM_FRAME rows 29 to 35, drawn after the refill box's caption.
void frameLower(Table& t)
{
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
    t.add(text(710, 1050, 8, "公費負担者番号"), text(180, 500, 6, "公費負担者番号"));
    for (int k = 0; k <= 7; ++k) {
        const TextOf cell = [k](const PrintValues& v, const Sheet&) { return v.payer[k]; };
        t.add(text(1625 + 300 * k, 990, 18, cell), text(855 + 238 * k, 430, 16, cell));
    }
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
    t.add(text(680, 2210, 10, "患"), text(170, 1310, 8, "患"));
    t.add(text(680, 2800, 10, "者"), text(170, 1880, 8, "者"));
}

// SIDE_LABELS 処 and 方 beside the drug area; A5 draws them later in the sheet than A4.
void sideLabelsDrugA4(Table& t)
{
    t.a4.push_back(text(680, 5110, 10, "処"));
    t.a4.push_back(text(680, 6800, 10, "方"));
}

void sideLabelsDrugA5(Table& t)
{
    t.a5.push_back(text(170, 3530, 8, "処"));
    t.a5.push_back(text(170, 4850, 8, "方"));
}

Table buildPage()
{
    Table t;
    formTitle(t);
    pageNumber(t);
    frameTop(t);
    // INSURER_NUMBER_BOX cell rules and group marks come here, between frame rows 10 and 11.
    frameMiddle(t);
    publicExpenseBox(t);
    sideLabelsPatient(t);
    sideLabelsDrugA4(t);
    // PATIENT_BLOCK, INSURED_CATEGORY_MARKS, INSURANCE_KIND_MARK, ISSUE_DATE and
    // VALIDITY_PERIOD; on A5 処 and 方 follow the last valid date, before INSURER_NUMBER_BOX.
    sideLabelsDrugA5(t);
    // MARK_COLUMN_HEADS with the rule under the heads, then frame row 28.
    frameRow28(t);
    // REFILL_BOX caption (on A4 the whole refill box), then frame rows 29 to 35.
    frameLower(t);
    return t;
}

std::string markText(const std::vector<bool>& marks, int line)
{
    return line >= 1 && line <= static_cast<int>(marks.size()) && marks[line - 1] ? "レ" : "  ";
}

// DRUG_LINE_AREA: row j shows drug line k with its two marks. On A5 the marks stand 7 units
// higher than their row's text.
Table buildDrugRow()
{
    const TextOf noChange = [](const PrintValues& v, const Sheet& s) { return markText(v.noChange, s.line); };
    const TextOf wish = [](const PrintValues& v, const Sheet& s) { return markText(v.patientWish, s.line); };
    const TextOf drug = [](const PrintValues& v, const Sheet& s) {
        return s.line >= 1 && s.line <= static_cast<int>(v.drugLines.size()) ? v.drugLines[s.line - 1] : std::string();
    };
    Table t;
    t.add(each(bold(text(1055, 4030, 13, noChange)), 180), each(bold(text(510, 2718, 11, noChange)), 136));
    t.add(each(bold(text(1555, 4030, 13, wish)), 180), each(bold(text(960, 2718, 11, wish)), 136));
    t.add(each(text(1985, 4030, 12, drug), 180), each(text(1300, 2725, 9, drug), 136));
    return t;
}

// END_OF_LIST_RULE, in the row after the last drug row.
Table buildEndOfList()
{
    Table t;
    t.add(each(text(2010, 4030, 12, " ----------------------- 以  下  余  白 ------------------------"), 180),
          each(text(1300, 2725, 9, " ------------------------ 以  下  余  白 ------------------------"), 136));
    return t;
}

} // namespace

const std::vector<Step>& pageSteps(Paper paper)
{
    static const Table t = buildPage();
    return t.on(paper);
}

const std::vector<Step>& drugRowSteps(Paper paper)
{
    static const Table t = buildDrugRow();
    return t.on(paper);
}

const std::vector<Step>& endOfListSteps(Paper paper)
{
    static const Table t = buildEndOfList();
    return t.on(paper);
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
    constexpr rt::Rgb black{0, 0, 0};
    constexpr rt::Rgb blue{0, 0, 255};
    constexpr rt::Rgb white{255, 255, 255};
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
            surface.setTextColour(s.blue ? blue : black);
            surface.text(s.x1, y1, s.value ? s.value(values, sheet) : s.literal);
            if (s.bold)
                surface.setBold(false);
            if (s.blue)
                surface.setTextColour(black);
            break;
        case Step::Line:
        case Step::Dotted:
            surface.setPenWidth(s.size);
            surface.line(s.x1, y1, s.x2, y2, black, s.kind == Step::Dotted ? rt::LineStyle::Dotted : rt::LineStyle::Solid);
            break;
        case Step::Box:
            surface.setPenWidth(s.size);
            surface.box(s.x1, y1, s.x2, y2, black);
            break;
        case Step::WhiteBox:
            surface.setPenWidth(s.size);
            surface.fillBox(s.x1, y1, s.x2, y2, white);
            break;
        }
    }
}

} // namespace palvex
