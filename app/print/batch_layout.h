#pragma once
// The batch print's sheet: the printed form's steps (form_layout.h) drawn from the stored
// files, with the batch's own differences.
#include <vector>

#include "app/print/form_layout.h"

namespace palvex {

// The sheet as the batch draws it, step for step the single print's sheet, but:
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
const std::vector<Step>& batchPageSteps(Paper paper);

} // namespace palvex
