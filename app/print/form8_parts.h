#pragma once
// What the FORM8 sources share among themselves.
#include <string>
#include <vector>

#include "app/store/stored_list.h"
#include "runtime/forms/forms.h"

namespace rt {
class Form;
class Control;
}

namespace palvex {

inline constexpr const char* kForm8Mincho = "ＭＳ 明朝";
inline constexpr const char* kForm8Gothic = "ＭＳ ゴシック";

// The controls' faces, sizes and texts as every relist sets them.
const std::vector<rt::Look>& form8Texts();

// The search fields; "no search" is all of them blank and no doctor chosen.
inline const char* const kForm8SearchFields[] = {"EDIT149", "EDIT150", "EDIT151", "EDIT155", "EDIT156"};

// Row-limit radios and their values.
inline constexpr LimitRadio kForm8LimitRadios[] = {
    {"RADIO7", 100, 372}, {"RADIO8", 500, 468}, {"RADIO9", 1000, 564}, {"RADIO10", 2000, 660}, {"RADIO11", 5000, 756},
};

// FORM8_MAX_ROWS from HIRA_FUKUSU_KEN: "500" without the file or a record.
void readForm8MaxRows();

// COMBO8 and COMBO9: an empty entry, then the row numbers of LIST6; the empty one chosen.
void refillRangeNumbers(rt::Form& form8);

// TIMER3 on while no search is on show, off otherwise.
void timerUnlessSearching(rt::Form& form8);

void deselectAll(rt::Form& form8);

void registerForm8SearchProcedures();
void registerForm8SelectProcedures();
void registerForm8PrintProcedures();

} // namespace palvex
