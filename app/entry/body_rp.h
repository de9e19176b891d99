#pragma once
// Rp numbering of the drug text and the insured card's branch number.
#include <string>

namespace palvex {

// The next Rp number of a drug text: one more than its count of "日分", at least two digits.
std::string nextRpNumber(const std::string& drugText);

// Inserts the next Rp number at EDIT53's caret through the clipboard. The button's procedure,
// also called by the main loop while Scroll Lock is down.
void BUTTON149_ON();

void registerBodyRpProcedures();

} // namespace palvex
