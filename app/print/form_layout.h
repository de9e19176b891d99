#pragma once
// The printed prescription form as data: per paper, the ordered drawing steps of one sheet,
// of a drug row and of the end-of-list rule. Order matters: a white box blanks what was
// drawn before it. The single print and the batch print draw the same steps.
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

// The steps whose drawing the batch print changes (see pageSteps).
enum class Field { None, DrugSideLabel, PageNumber, Sex, BirthDate, BranchNumber, PharmacyDate, ValiditySentence };

struct Step {
    enum Kind { Text, Line, Dotted, Box, WhiteBox };
    Kind kind = Text;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int pitch = 0;          // y grows by pitch for each drug row (y + pitch * row)
    int size = 0;           // text: points; rules: pen width in thousandths of an inch
    Face face = Face::Mincho;
    bool bold = false;
    bool blue = false;
    std::string literal;
    TextOf value;           // the printed text when set, else the literal
    When when;              // drawn only when it holds
    int line = 0;           // the stored line that brings it onto a batch-printed first sheet; 0 before any
    Field field = Field::None;
};

// Which print draws the form.
enum class Run { Single, Batch };

// The sheet: everything but the drug rows and the end-of-list rule, in drawing order.
// The batch print draws the same steps from the stored files, with these differences:
// - a header step shows only once the stored file reached its line (PrintValues::storedLines);
//   what comes from the companion files, the code-box captions and on A4 the signature box
//   and the residual-drug captions show even for a file without lines;
// - A4: 処 and 方 stand lower, at y 5460 and 7050; empty validity days keep a two-blank gap;
// - the page number shows only with two or more drug lines;
// - the birth date is the stored text as saved (PrintValues::birthText);
// - the branch number is built from its number, so one above 100 prints its digits;
// - the pharmacy date line shows only with an era, except on A4 sheets of a prescription with
//   two or more drug lines, which the batch redraws whole;
// - A5: the first sheet prints "()" for a stored sex value above 0 that is neither 1 nor 2.
const std::vector<Step>& pageSteps(Paper paper, Run run = Run::Single);
// One drug row (Sheet::row j from 1 to 21, Sheet::line k).
const std::vector<Step>& drugRowSteps(Paper paper);
// The end-of-list rule, drawn in Sheet::row.
const std::vector<Step>& endOfListSteps(Paper paper);

// Draws the steps in order on the surface.
void drawSteps(rt::PrintSurface& surface, const std::vector<Step>& steps, const PrintValues& values,
               const Sheet& sheet);

// The face names the printer knows.
std::string faceName(Face face);

// "    p / m"; empty when the prescription has no sheet count (m = 0).
std::string pageNumberText(int sheet, int sheets);

} // namespace palvex
