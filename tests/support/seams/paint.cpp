// The print dialog's seams: Qt's dialog and the print system's printers unless a test put its
// own dialog in.
#include "tests/support/seams.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "runtime/paint/print_dialog.h"
#include "runtime/seams.h"

namespace rt {

namespace {
// Not owned: whoever sets it must keep it alive until it is replaced or reset to nullptr.
PrintDialogProvider* provider = nullptr;
}

void setPrintDialogProvider(PrintDialogProvider* p)
{
    provider = p;
}

bool PrintDialogProvider::printerInstalled() const
{
    return detail::systemHasPrinter();
}

bool PdfPrintDialog::exec(QPrinter& printer, QWidget*)
{
    ++shown;
    // Read before the switch to PDF, so that the preset page size and orientation can be set again
    // afterwards.
    const QPageLayout layout = printer.pageLayout();
    // Any size other than A5 is noted as A4.
    lastPaper = layout.pageSize().id() == QPageSize::A5 ? Paper::A5 : Paper::A4;
    lastPortrait = layout.orientation() == QPageLayout::Portrait;
    if (cancel)
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path_));
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
    // Thousandths to inches: 250 becomes 0.25.
    const double m = margin_ / 1000.0;
    printer.setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Inch);
    return true;
}

namespace seam {

bool printDialog(QPrinter& printer, QWidget* parent, bool& paperChosen)
{
    if (!provider)
        return detail::qtPrintDialog(printer, parent, paperChosen);
    // On a cancel paperChosen keeps the value the caller gave it.
    if (!provider->exec(printer, parent))
        return false;
    paperChosen = provider->paperChosen();
    return true;
}

bool printerInstalled()
{
    // A provider that doesn't override this ends up at systemHasPrinter as well.
    return provider ? provider->printerInstalled() : detail::systemHasPrinter();
}

} // namespace seam

} // namespace rt
