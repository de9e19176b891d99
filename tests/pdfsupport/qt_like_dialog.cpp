/*
 * Plays a dialog the user accepts: counts the call, runs the hook, then sets output, paper and
 * orientation on the printer, replacing any preset.
 */
#include "tests/pdfsupport/qt_like_dialog.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace pdf {

bool QtLikeDialog::exec(QPrinter& printer, QWidget*)
{
    ++shown;
    if (whileOpen)
        whileOpen();
    QPageSize paper = fileDefault;
    if (queue.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(queue);
        paper = QPrinterInfo::printerInfo(queue).defaultPageSize();
    }
    // A default-constructed QPageSize is invalid, which stands for nothing picked.
    printer.setPageSize(picked.isValid() ? picked : paper);
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return true;
}

} // namespace pdf
