#pragma once
// Per-terminal options beside the drug text (function keys, issue date on open), the read-me
// button and the residual-drug choices.
namespace palvex {

// Click procedures, also run by the caption clicks of the form picture.
void CHECK17_ON();
void CHECK18_ON();

// The issue-date option's caption button in its pressed (on) or raised (off) look; the raised
// look also wipes the issue-date frame.
void paintIssueDateOptionButton(bool on);

void registerBodyOptionProcedures();

} // namespace palvex
