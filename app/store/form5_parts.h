#pragma once
// What the FORM5 sources share among themselves.
#include <string>
#include <vector>

#include "app/store/stored_list.h"

namespace rt {
class Form;
class Control;
}

namespace palvex {

inline constexpr const char* kForm5Mincho = "ＭＳ 明朝";

// A control's font size and text as the set-up gives them; a null text leaves the text alone.
struct Form5Text {
    const char* name;
    int size;
    const char* text;
};
const std::vector<Form5Text>& form5Texts();

// The search boxes and the hidden address box, emptied together.
inline const char* const kSearchBoxes[] = {"EDIT78", "EDIT79", "EDIT83", "EDIT85", "EDIT88"};

// Row-limit radios and their values.
inline constexpr LimitRadio kLimitRadios[] = {
    {"RADIO3", 100, 372}, {"RADIO4", 500, 468}, {"RADIO5", 1000, 564}, {"RADIO6", 2000, 660}, {"RADIO12", 5000, 756},
};

// LIST_MAX_ROWS from HIRA_HYOUJI_KEN: "100" without the file or a record.
void readListMaxRows();

// COMBO11 emptied to its blank item and the doctor names, which it returns.
std::vector<std::string> fillDoctorCombo(rt::Form& form5);

void registerForm5SelectProcedures();
void registerForm5SearchProcedures();

} // namespace palvex
