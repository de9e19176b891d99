#pragma once
// The print job of one prescription: its drug lines 21 a sheet, every sheet the whole form,
// and the end-of-list rule after the last line when its sheet is not full.
#include <string>
#include <vector>

#include "app/print/form_layout.h"

namespace palvex {

inline constexpr int LINES_A_SHEET = 21;


// Sheets of n drug lines, as the page number shows them: 0 for none, else ceil(n / 21).
int pageCount(int n);

// Draws every sheet of the prescription on a begun document, from its first page on.
void printSheets(rt::Printer& printer, Paper paper, const PrintValues& values);

enum class PrintOutcome { Printed, Cancelled, Failed };

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::Cancelled;
    int error = 0;       // the error number when Failed
};

// The whole job: the print dialog on the default printer with the paper, the document
// "PRINTER", the sheets, the end. Cancel begins nothing; a failure discards what was begun.
PrintResult printPrescription(Paper paper, const PrintValues& values, QWidget* parent = nullptr);

} // namespace palvex
