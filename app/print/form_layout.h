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
};

// Which print draws the form: the batch print places the A4 side labels 処 and 方 lower and
// leaves a two-blank gap for empty validity days on A4 too.
enum class Run { Single, Batch };

// The sheet: everything but the drug rows and the end-of-list rule, in drawing order.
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
