#pragma once
// The printed prescription form as data: per paper, the ordered drawing steps of one sheet,
// of a drug row and of the end-of-list rule. Order matters: a white box blanks what was
// drawn before it. The single print draws these steps; the batch takes them with its own
// differences (batch_layout.h).
#include <functional>
#include <string>
#include <vector>

#include "app/print/print_values.h"
#include "runtime/paint/printer.h"

namespace palvex {

using rt::Paper;

// Where a step is drawn: the sheet, and for the drug rows the row j and the drug line k.
struct Sheet {
    int number = 1;     // p, from 1
    int count = 0;      // m, 0 when there are no drug lines
    int row = 0;        // j
    int line = 0;       // k
};

using TextOf = std::function<std::string(const PrintValues&, const Sheet&)>;
using When = std::function<bool(const PrintValues&, const Sheet&)>;

enum class Face { Mincho, Gothic };

// What a step belongs to on the sheet: a value with its caption, or the form itself.
enum class Item {
    Form,                // title, frame, side labels, notes and captions of the form
    PageNumber,
    Payer,               // the public-expense payer number and its caption
    Recipient,
    PatientId,
    NameReading,
    Name,
    Age,
    Sex,
    Birth,               // the birth date's caption
    BirthDate,
    Category,            // the insured-category captions
    ElderlyMark,         // the 〇 of each category: 後期, 本人, 被保険者, 被扶養者
    SelfMark,
    InsuredMark,
    DependantMark,
    InsuranceKind,
    NationalHealth,
    Insurer,
    CardSymbol,
    Branch,              // the branch number's caption
    BranchNumber,
    Department,
    Address,
    Phone,
    Doctor,
    Licence,
    InstitutionCodes,    // the prefecture, score-table and institution-code boxes whole
    IssueDate,
    Validity,            // the validity captions and the sentence's first line
    ValidityDays,        // the sentence's second line, with the days
    LastValidDate,
    DrugSideLabel,       // 処 and 方
    ResidualCaption,     // the residual-drug instruction and its two choices
    ResidualMarks,
    SecondPayer,         // the second payer and recipient digits
    SecondRecipient,
    PharmacyDate,        // the dispensing-date row of the pharmacy block
    SplitNote,
    Signature,           // the prescriber's signature box
    Remarks,
};

struct Step {
    enum Kind { Text, Line, Dotted, Box, WhiteBox };
    Kind kind = Text;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int pitch = 0;          // y grows by pitch for each drug row (y + pitch * row)
    int size = 0;           // text: points; rules: pen width in thousandths of an inch
    int right = 0;          // text: narrowed to end by this x when wider (0: as wide as it is)
    Face face = Face::Mincho;
    bool bold = false;
    bool blue = false;
    std::string literal;
    TextOf value;           // the printed text when set, else the literal
    When when;              // drawn only when it holds
    Item item = Item::Form;
};

// A value of the print values, the same on every sheet.
template <class F>
TextOf value(F f)
{
    return [f](const PrintValues& v, const Sheet&) { return std::string(f(v)); };
}

template <class F>
When when(F f)
{
    return [f](const PrintValues& v, const Sheet&) { return static_cast<bool>(f(v)); };
}

// The sheet: everything but the drug rows and the end-of-list rule, in drawing order.
const std::vector<Step>& pageSteps(Paper paper);
// One drug row (Sheet::row j from 1 to 21, Sheet::line k).
const std::vector<Step>& drugRowSteps(Paper paper);
// The end-of-list rule, drawn in Sheet::row.
const std::vector<Step>& endOfListSteps(Paper paper);

// Draws the steps in order on the surface.
void drawSteps(rt::PrintSurface& surface, const std::vector<Step>& steps, const PrintValues& values,
               const Sheet& sheet);

// The validity sentence's second line; `blankWhenEmpty` keeps the days' gap when there are none.
TextOf validitySecondLine(bool blankWhenEmpty);

// The face names the printer knows.
std::string faceName(Face face);

// "    p / m"; empty when the prescription has no sheet count (m = 0).
std::string pageNumberText(int sheet, int sheets);

} // namespace palvex
