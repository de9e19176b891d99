#pragma once
// The open through the open-file dialog (BUTTON17, a button the main window never shows): the
// stored prescription's own text file alone, read into the main window by line number.
#include <string>

namespace palvex {

void BUTTON17_ON();

// What the open-file dialog is asked to show.
struct OpenFileRequest {
    std::string title;
    std::string filter;          // "name(pattern);name(pattern)": each entry shown whole
    std::string initialFolder;   // absolute, without a final separator
};

void registerFileDialogProcedures();

} // namespace palvex
