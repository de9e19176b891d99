#pragma once
// The batch print run: the stored prescriptions chosen on FORM8, each from its stored file and
// companions, in one print job on the paper of the print-size choice, each from a fresh sheet
// with its continuation sheets.
#include <string>
#include <vector>

#include "app/print/print_values.h"
#include "runtime/paint/printer.h"

namespace palvex {

enum class BatchOutcome { Printed, Cancelled, Failed };

// FORM8's print button calls this with the paths it took from the selected rows of LIST6
// (from byte 158, trimmed, in list order), after its own refusals and the in-use check.
// The run: FORM8 made an ordinary disabled window, the print dialog, one document "PRINTER",
// every path in turn, the document ended.
// After the job or a cancelled dialog: TIMER3 on again when no search is active, every row of
// LIST6 deselected, FORM8 enabled, on top and focused.
// A stored or companion file that is only partly read (any failure but a missing path or
// refused access, a stored file cut before its header's end or inside a line, or bytes that
// are no CP932 text) prints what was read and the run goes on; a stored file with more drug
// lines than the main window stores is not printed and takes no sheet, nor does one whose
// file is gone by the time its turn comes (deleted since it was selected). After the job one
// message names every such prescription.
// A dialog that ends on a paper other than the print size's sends nothing: a message says so,
// and FORM8 is back with its choice, as after a failure.
// A file or printer failure: the "SORRY  !" message, the document discarded (nothing reaches
// the printer), FORM8 enabled, on top and focused with its rows and their selection as they
// were, so the same choice can be printed again.
// Without FORM8 loaded the job runs alone.
BatchOutcome BATCH_PRINT_RUN(const std::vector<std::string>& paths);

// The paper of the print-size choice: A5 when MAINFORM's RADIO2 is marked and RADIO1 is not,
// else A4.
rt::Paper batchPaper();

// Draws every sheet of one stored prescription's values on a begun document, from the page
// in hand: all its drug lines, 21 a sheet, the page number only when it has two or more.
void printBatchSheets(rt::Printer& printer, rt::Paper paper, const PrintValues& values);

// The message after a job that printed prescriptions from what could be read of their files,
// or left some out: their file names, one a line, the first 20 of each kind and then how
// many more.
inline const std::string BATCH_INCOMPLETE_TITLE = "caution!";
inline const std::string BATCH_INCOMPLETE_HEAD =
    "次の処方箋はファイルの一部が読めないため、読めた内容だけを印刷しました。　　　\r\n\r\n";
inline const std::string BATCH_INCOMPLETE_TAIL = "印刷した処方箋の内容を確認して下さい。";
inline const std::string BATCH_REFUSED_HEAD =
    "次の処方箋はファイルが壊れているため、印刷しませんでした。　　　\r\n\r\n";
inline const std::string BATCH_GONE_HEAD =
    "次の処方箋はファイルが見つからないため、印刷しませんでした。　　　\r\n\r\n";
std::string batchIncompleteText(const std::vector<std::string>& incomplete,
                                const std::vector<std::string>& refused = {},
                                const std::vector<std::string>& gone = {});

} // namespace palvex
