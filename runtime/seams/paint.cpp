// The print dialog's seams as the programs have them: Qt's dialog, the print system's printers.
#include "runtime/seams.h"

#include "runtime/paint/print_dialog.h"

namespace rt::seam {

bool printDialog(QPrinter& printer, QWidget* parent, bool& paperChosen)
{
    return detail::qtPrintDialog(printer, parent, paperChosen);
}

bool printerInstalled()
{
    return detail::systemHasPrinter();
}

} // namespace rt::seam
