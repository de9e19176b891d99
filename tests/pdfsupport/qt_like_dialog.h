#pragma once
// A print dialog that accepts as Qt's does: it selects the chosen printer (a CUPS queue by
// name, or a PDF file) and leaves that printer's default paper on the job, whatever paper the
// job was preset to, unless the user picked one in its properties.
#include <functional>

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include "runtime/paint/printer.h"
#include "tests/support/seams.h"

namespace pdf {

class QtLikeDialog : public rt::PrintDialogProvider {
public:
    bool exec(QPrinter& printer, QWidget* parent) override;
    bool paperChosen() const override { return picked.isValid(); }
    bool printerInstalled() const override { return !askSystem || PrintDialogProvider::printerInstalled(); }

    QString queue;                          // a CUPS queue; empty: the file below
    QString file;                           // PDF output when there is no queue
    QPageSize fileDefault{QPageSize::A4};   // the "printer's" default paper when printing to the file
    QPageSize picked;                       // a paper the user picked in the properties
    bool landscape = false;                 // the dialog leaves landscape on the printer
    bool askSystem = false;                 // whether a printer is installed: the print system's
                                            // answer, else yes
    std::function<void()> whileOpen;        // runs before the user accepts
    int shown = 0;
};

} // namespace pdf
