#pragma once
// The age step that ends the issue-date reset BUTTON21_ON: the age EDIT35 from the birth-date
// boxes COMBO1-COMBO4 at the issue date EDIT50, with a warning for a birth date after it.
// The birth-date boxes' own change procedures run the same steps, and the issue-date entry its
// first ones.
#include <optional>
#include <string>

namespace palvex {

void BIRTH_DATE_UPDATE();

// The birth-date boxes' texts, trimmed.
struct BirthDateTexts {
    std::string era, year, month, day;
};

// The first steps of every age update: the window takes the focus; with a box empty the age
// is emptied and there is none; otherwise the change is counted and an empty issue date
// becomes today's.
std::optional<BirthDateTexts> birthDateForAge();

} // namespace palvex
