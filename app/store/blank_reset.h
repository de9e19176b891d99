#pragma once
// The blank reset of the main window before a step to a neighbouring stored prescription:
// unlike MAINFORM_START it reads no file and keeps the clinic defaults and LIST2 as they are.
namespace palvex {

void MAINFORM_ST();

} // namespace palvex
