#pragma once
// The end of the program: the quit button "終 了" and the main window's close box share one
// dialogue (offer to save, confirm the end, release the lock record, end).
#include <string>

namespace palvex {

// The close box: runs at once, outside the event queue; rt::cancelClose keeps the window open.
void MAINFORM_QUERYCLOSE();

// The quit button; ends the process itself.
void BUTTON20_ON();

// The text and title of the quit confirmation for the first line of each road.
std::string quitQuestion(const std::string& firstLine);
std::string quitTitle();

void registerQuitProcedures();

} // namespace palvex
