#pragma once
// The age step that ends the issue-date reset BUTTON21_ON: the age EDIT35 from the birth-date
// boxes COMBO1-COMBO4 at the issue date EDIT50, with a warning for a birth date after it.
// The birth-date boxes' own change procedures run the same steps.
namespace palvex {

void BIRTH_DATE_UPDATE();

} // namespace palvex
