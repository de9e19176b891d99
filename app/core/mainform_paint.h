#pragma once
// What the start-up paints on the main window's picture and sets on its controls, kept as
// ordered tables of steps run by one small painter: the order of the steps is the order in
// which the window is prepared, because later paint covers earlier paint.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/forms/control_def.h"
#include "runtime/paint/picture.h"

namespace rt {
class Form;
class Picture;
}

namespace palvex {

namespace paint {

inline constexpr const char* MINCHO = "ＭＳ 明朝";
inline constexpr const char* GOTHIC = "ＭＳ ゴシック";

// Drawing state of the picture.
struct Face { std::string face; };
struct Size { int pixels; };
struct Bold { bool on; };
struct Italic { bool on; };
struct Colour { rt::Rgb colour; };
// Picture operations; positions are client-area pixels.
struct Text { int x, y; std::string text; };
// Engraved labels painted as one group: every white copy first, then every grey copy.
struct Engraved { std::vector<rt::PlacedText> group; };
struct Frame { int x1, y1, x2, y2; };   // sunken frame
struct Edge { int x1, y1, x2, y2; };    // sunken edge
struct Patch { int x1, y1, x2, y2; };   // background patch
// Control set-up: look the control up; where a face is given set face then size; then the text.
struct SetUp {
    std::string control;
    std::string face;                   // empty: bound only
    int size = 0;
    std::optional<std::string> text;
};
// The same font on a numbered series, as EDIT2..EDIT9; `clear` empties each text too.
struct SetUpSeries {
    std::string prefix;
    int first, last;
    std::string face;
    int size;
    bool clear;
};
// A list filled in index order, then `select` chosen (kNoSelection: no item chosen).
inline constexpr int kNoSelection = -1;
struct Items {
    std::string control;
    std::vector<std::string> items;
    int select;
};
// A step that needs more than a table row (reading a file, sizing a list).
struct Do { std::function<void(rt::Form&)> run; };

using Step = std::variant<Face, Size, Bold, Italic, Colour, Text, Engraved, Frame, Edge, Patch, SetUp,
                          SetUpSeries, Items, Do>;

// Runs the steps in order. Each step is one statement of the start-up: an error goes to the
// module error handler, which ends the program on a damaged or unreachable file and otherwise
// lets the next step run, so a failure leaves only its own element unset.
void run(rt::Form& form, const std::vector<Step>& steps);

} // namespace paint

// The start-up's stretches of the main window, in the order it calls them. Each reads the
// module values it needs (VERSION_TEXT, CURRENT_ERA, DATA_ROOT) from M.
void paintTitleBlock(rt::Form& mainform);
void paintHeaderCellsAndButtons(rt::Form& mainform);
void setUpPatientBlock(rt::Form& mainform);
void setUpIssueDateAndRemarkItems(rt::Form& mainform);
void setUpInstitutionBlock(rt::Form& mainform);
void setUpDrugArea(rt::Form& mainform);
void paintDrugAreaHeadsAndValidity(rt::Form& mainform);

// The institution's address and name as EDIT42 shows them: the non-blank lines of
// DEF_DATA\SYOZI_B, each followed by CR LF. Nothing when the file is missing or holds no
// record (the box then keeps its text). A short record throws error 54.
std::optional<std::string> readInstitutionLines();
// Fills EDIT42 from readInstitutionLines(), leaving it alone when there is nothing to read.
void fillInstitutionBox(rt::Form& mainform);

// The validity period in days from DEF_DATA\KIKAN_B, blanks trimmed; the file is created
// empty when missing, and an empty file gives "". A short record throws error 54.
std::string readValidityDays();
// The two-line validity sentence at (464,284) with the days in blue, engraved.
void paintValiditySentence(rt::Picture& picture, const std::string& days);

} // namespace palvex
