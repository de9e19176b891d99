#pragma once
// The print job of one prescription: its drug lines 21 a sheet, every sheet the whole form,
// and the end-of-list rule after the last line when its sheet is not full.
#include <optional>
#include <string>
#include <vector>

#include "app/print/form_layout.h"

namespace rt {
class Form;
}

namespace palvex {

inline constexpr int LINES_A_SHEET = 21;


// Sheets of n drug lines, as the page number shows them: 0 for none, else ceil(n / 21).
int pageCount(int n);

// Draws every sheet of the prescription on a begun document, from its first page on.
void printSheets(rt::Printer& printer, Paper paper, const PrintValues& values);

enum class PrintOutcome { Printed, Cancelled, Failed, WrongPaper };

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::Cancelled;
    int error = 0;                      // the error number when Failed
    std::string dialogPaper;            // the paper the dialog ended with when WrongPaper (its name)
};

// The whole job: the print dialog on the default printer with the paper, the document
// "PRINTER", the sheets, the end. Cancel begins nothing, nor does a dialog that ends on
// another paper (the form is laid out for this one); a failure discards what was begun.
PrintResult printPrescription(Paper paper, const PrintValues& values, QWidget* parent = nullptr);

// Said before the print dialog when no printer is set up: the dialog then offers only a file.
inline const std::string NO_PRINTER_TITLE = "プリンタ未設定！";
inline const std::string NO_PRINTER_TEXT =
    "プリンタが設定されていません。　　　\r\n\r\n"
    "次の印刷画面では、ファイルへの出力だけができます。\r\n"
    "用紙に印刷するときは、プリンタを設定してから印刷して下さい。";
void tellNoPrinter(rt::Form* owner);

// The print dialog ended on a paper other than the print size's: nothing was sent.
inline const std::string WRONG_PAPER_TITLE = "用紙サイズ！";
// The name of the paper a printer's job is on: "Ａ４", "Ａ５", or as its dialog lists it.
std::string dialogPaperName(const rt::Printer& printer);
// The text for the print size `set`, the dialog's paper by that name, from the main window or
// from the batch-print form, on which the print size cannot be changed.
std::string wrongPaperText(Paper set, const std::string& chosen, bool fromBatch);
void tellWrongPaper(Paper set, const std::string& chosen, bool fromBatch, rt::Form* owner);

} // namespace palvex
