#include "app/print/print_job.h"

#include "app/core/messages.h"
#include "runtime/error.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

void drawPage(rt::Printer& printer, Paper paper, const PrintValues& values, int sheet, int sheets)
{
    drawSteps(printer, pageSteps(paper), values, Sheet{sheet, sheets, 0, 0});
}

} // namespace

int pageCount(int n)
{
    if (n <= 0)
        return 0;
    return (n + LINES_A_SHEET - 1) / LINES_A_SHEET;
}

void printSheets(rt::Printer& printer, Paper paper, const PrintValues& values)
{
    const int n = drugLineCount(values.drugLines);
    const int m = pageCount(n);
    int p = 0, c = 0, j = 0;
    // The first pass runs even without drug lines: one sheet with the form and row 1.
    for (int k = 1; k == 1 || k <= n; ++k) {
        if (c % LINES_A_SHEET == 0) {
            ++p;
            j = 0;
            if (c != 0)
                printer.newPage();
            drawPage(printer, paper, values, p, m);
        }
        ++c;
        ++j;
        drawSteps(printer, drugRowSteps(paper), values, Sheet{p, m, j, k});
    }
    if (j != LINES_A_SHEET && n != 0 && j != 0)
        drawSteps(printer, endOfListSteps(paper), values, Sheet{p, m, j + 1, 0});
}

PrintResult printPrescription(Paper paper, const PrintValues& values, QWidget* parent)
{
    rt::Printer printer(paper);
    if (!printer.showDialog(parent))
        return {PrintOutcome::Cancelled, 0};
    try {
        printer.beginDocument("PRINTER");
        printSheets(printer, paper, values);
        printer.endDocument();
    } catch (const rt::Error& e) {
        printer.abort();
        return {PrintOutcome::Failed, e.number()};
    }
    return {PrintOutcome::Printed, 0};
}

} // namespace palvex
