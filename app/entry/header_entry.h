#pragma once
// Header entry of the main window: the payer and recipient digit boxes, the patient fields,
// the issue date with its validity days and last valid date, the birth-date era list, the
// refill and dispensing-done boxes, and the click on the form surface.
#include <optional>
#include <string>

namespace rt {
class Control;
}

namespace palvex {

struct Module;

// Registers every event procedure of the header entry (one call does all of them).
void registerHeaderEntryProcedures();

// The procedures that the main form's click runs directly.
void MAINFORM_CLICK();
void FOC_01();

// Input-method modes the header boxes ask for.
enum ImeMode : int {
    IME_OFF = 2,            // closed: keys give half-width characters
    IME_HIRAGANA = 4,       // native full-width, hiragana
    IME_KATAKANA_HALF = 6,  // native half-width katakana
};

// Helpers shared with the other header boxes (insurer digits, institution codes):

// Removes the box's selection; text and caret stay.
void removeSelection(rt::Control& box);
// Selects the box's whole text without scrolling.
void selectWholeText(rt::Control& box);
// The focus procedures of a box whose text is selected on entry: <name>_SETFOCUS sets the
// input mode and selects the whole text, <name>_KILLFOCUS removes the selection.
void registerSelectingBox(const std::string& name, rt::Control* Module::*box, ImeMode ime = IME_OFF);

// What a one-digit box keeps of its text: one full-width character, or nothing.
std::string oneDigitValue(const std::string& text);
// The rule of a one-digit box: counts the change, keeps one full-width digit (or the box
// empties) and moves the focus to `next`.
void oneDigitChange(rt::Control& box, rt::Control& next);

// Enter in a multi-line box. Returns false while the text holds no CR LF. Otherwise counts
// the change, takes the line break out (every CR and LF of a one-line field, only the first
// CR LF of a box that may hold more lines), trims blanks and writes the text back.
enum class LineBreaks { All, FirstOnly };
bool takeEnter(rt::Control& box, LineBreaks which);
// The text an Enter leaves (the same rule without the box); nullopt while there is no CR LF.
std::optional<std::string> enteredText(std::string text, LineBreaks which);

// Whether the omit-last-date option is on.
bool omitLastDate();

// The clinic's default validity days into EDIT58 and the validity notice.
void defaultValidityDays();

// The last valid date from EDIT50 and EDIT58 into EDIT59; days that give no date empty both
// boxes (after the beep when the caller asks for it), an issue date that is no date empties EDIT59.
void LAST_VALID_DATE_CALC(bool beep = false);

// The painted refill caption with its strike-through while CHECK24 is not ticked.
void paintRefillLabel();

// The refill box's click: an unticked box empties the count, the caption is repainted, the
// window takes the focus and the change is counted. The click on the caption runs it too.
void CHECK24_ON();

} // namespace palvex
