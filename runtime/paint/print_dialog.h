#pragma once
// Qt's print dialog and the print system's printers, as the program's print-dialog seam uses
// them (runtime/seams.h).
class QPrinter;
class QWidget;

namespace rt::detail {

// Qt's dialog without page range or selection; false when cancelled. A paper the user picked
// in the printer's properties is put on the printer and `paperChosen` set.
bool qtPrintDialog(QPrinter& printer, QWidget* parent, bool& paperChosen);
// The print system's own answer whether a printer is installed.
bool systemHasPrinter();

} // namespace rt::detail
