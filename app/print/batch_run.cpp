#include "app/print/batch_run.h"

#include "app/core/messages.h"
#include "app/core/module.h"
#include "app/print/batch_layout.h"
#include "app/print/batch_values.h"
#include "app/print/form8.h"
#include "app/print/print_job.h"
#include "app/store/stored_file.h"
#include "runtime/error.h"
#include "runtime/files/folder.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

using rt::Form;

// Before the dialog: an ordinary window that takes no clicks while the job is being set up.
void holdForm8(Form* form8)
{
    if (!form8)
        return;
    form8->setAlwaysOnTop(false);
    form8->setEnabled(false);
}

// After each printed prescription the form takes clicks again; they run after the job.
void returnForm8(Form* form8)
{
    if (!form8)
        return;
    form8->setPointer(Form::Pointer::Arrow);
    form8->show();
    form8->setEnabled(true);
    form8->setFocus();
}

void restoreForm8(Form* form8)
{
    form8->setEnabled(true);
    form8->setAlwaysOnTop(true);
    form8->setFocus();
}

// After the job or a cancelled dialog: the refresh resumes unless a search is on show, and
// the printed choice is cleared. The list is not rebuilt.
void endOfRun(Form* form8)
{
    if (!form8)
        return;
    if (!form8SearchActive())
        form8->control("TIMER3").setEnabled(true);
    rt::Control& list = form8->control("LIST6");
    for (int i = 0; i < list.count(); ++i)
        if (list.selected(i))
            list.setSelected(i, false);
    restoreForm8(form8);
}

// A file or printer failure: nothing of the job reaches the printer, and the rows stay
// selected as they were, so the user can run the same choice again once the cause is gone.
void failedRun(Form* form8, rt::Printer& printer)
{
    printer.abort();
    if (form8)
        form8->setPointer(Form::Pointer::Arrow);
    tellCantAccessRun(form8);
    if (form8)
        restoreForm8(form8);
}

// Only a file directly in the data root's SYO_DATA folder is a stored prescription.
bool storedPrescriptionAt(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return !name.empty() && storedPath(name) == path && rt::fileExists(path);
}

enum class Printed { Gone, Whole, Incomplete, Refused };

// One selected prescription as read: Gone when its file is gone (deleted since it was
// selected), Incomplete when a part of its files could not be read, Refused when its file
// holds more drug lines than the main window stores. Gone and Refused print no sheet.
struct StoredPrescription {
    Printed state = Printed::Gone;
    PrintValues values;
};

StoredPrescription readStored(const std::string& path)
{
    StoredPrescription read;
    if (!storedPrescriptionAt(path))
        return read;
    rt::pause(20);
    StoredState state = StoredState::Whole;
    try {
        read.values = batchPrintValues(path, &state);
    } catch (const rt::Error& e) {
        // Deleted between the look and the read: gone, as one deleted before the run.
        if (e.number() == rt::ERR_PATH && !storedPrescriptionAt(path))
            return StoredPrescription{};
        throw;
    }
    read.state = state == StoredState::TooLong ? Printed::Refused
               : state == StoredState::Whole   ? Printed::Whole
                                               : Printed::Incomplete;
    return read;
}

// After the job: the prescriptions printed from what could be read and those not printed,
// by file name.
void tellIncomplete(Form* form8, const std::vector<std::string>& incomplete, const std::vector<std::string>& refused,
                    const std::vector<std::string>& gone)
{
    if (incomplete.empty() && refused.empty() && gone.empty())
        return;
    if (form8)
        form8->setPointer(Form::Pointer::Arrow);
    rt::msgBox(batchIncompleteText(incomplete, refused, gone), rt::MB_OK | rt::MB_ICONINFORMATION,
               BATCH_INCOMPLETE_TITLE, form8);
}

// Up to 20 names, one a line, then how many more.
std::string nameLines(const std::vector<std::string>& names)
{
    constexpr size_t kNamed = 20;
    std::string text;
    for (size_t k = 0; k < names.size() && k < kNamed; ++k)
        text += names[k] + "\r\n";
    if (names.size() > kNamed)
        text += "ほか " + std::to_string(names.size() - kNamed) + " 件\r\n";
    return text;
}

} // namespace

rt::Paper batchPaper()
{
    if (M.RADIO1 && M.RADIO2)
        return !M.RADIO1->checked() && M.RADIO2->checked() ? rt::Paper::A5 : rt::Paper::A4;
    return rt::trimBlanks(M.PRINT_SIZE) == "0" ? rt::Paper::A5 : rt::Paper::A4;
}

void printBatchSheets(rt::Printer& printer, rt::Paper paper, const PrintValues& values)
{
    const int n = static_cast<int>(values.drugLines.size());
    const int sheets = pageCount(n);
    // A single drug line prints no page number.
    int page = 1;
    drawSteps(printer, batchPageSteps(paper), values, Sheet{page, n >= 2 ? sheets : 0, 0, 0});
    int row = 0;
    for (int k = 1; k <= n; ++k) {
        if (row == LINES_A_SHEET) {
            printer.newPage();
            row = 0;
            drawSteps(printer, batchPageSteps(paper), values, Sheet{++page, sheets, 0, 0});
        }
        drawSteps(printer, drugRowSteps(paper), values, Sheet{page, sheets, ++row, k});
    }
    if (row != 0 && row != LINES_A_SHEET)
        drawSteps(printer, endOfListSteps(paper), values, Sheet{page, sheets, row + 1, 0});
}

std::string batchIncompleteText(const std::vector<std::string>& incomplete, const std::vector<std::string>& refused,
                                const std::vector<std::string>& gone)
{
    std::string text;
    if (!incomplete.empty())
        text = BATCH_INCOMPLETE_HEAD + nameLines(incomplete) + "\r\n" + BATCH_INCOMPLETE_TAIL;
    for (const auto& [head, names] : {std::pair{&BATCH_REFUSED_HEAD, &refused}, std::pair{&BATCH_GONE_HEAD, &gone}}) {
        if (names->empty())
            continue;
        if (!text.empty())
            text += "\r\n\r\n";
        text += *head + nameLines(*names);
        text.resize(text.size() - 2);   // no line end after the last name
    }
    return text;
}

BatchOutcome BATCH_PRINT_RUN(const std::vector<std::string>& paths)
{
    Form* form8 = loadedForm8();
    const rt::Paper paper = batchPaper();
    rt::Printer printer(paper);
    holdForm8(form8);
    // Without a printer the dialog offers only a file: said first, as for a single print.
    if (!rt::printerInstalled())
        tellNoPrinter(form8);
    if (!printer.showDialog(form8 ? form8->widget() : nullptr)) {
        endOfRun(form8);
        return BatchOutcome::Cancelled;
    }
    // The sheets are laid out for the print size's paper: none goes out on another.
    if (printer.paper() != paper) {
        tellWrongPaper(paper, dialogPaperName(printer), true, form8);
        if (form8)
            restoreForm8(form8);
        return BatchOutcome::Cancelled;
    }
    if (form8)
        form8->setPointer(Form::Pointer::Hourglass);
    std::vector<std::string> incomplete, refused, gone;
    try {
        printer.beginDocument("PRINTER");
        bool sheetsBegun = false;
        for (const std::string& path : paths) {
            const StoredPrescription stored = readStored(path);
            if (stored.state == Printed::Refused || stored.state == Printed::Gone) {
                (stored.state == Printed::Gone ? gone : refused).push_back(rt::fileNameOf(path));
                continue;
            }
            // Every prescription begins on a sheet of its own.
            if (sheetsBegun)
                printer.newPage();
            sheetsBegun = true;
            printBatchSheets(printer, paper, stored.values);
            if (stored.state == Printed::Incomplete)
                incomplete.push_back(rt::fileNameOf(path));
            returnForm8(form8);
        }
        if (sheetsBegun)
            printer.endDocument();
        else
            printer.abort();   // none left to print: not even an empty sheet goes out
    } catch (const rt::Error&) {
        failedRun(form8, printer);
        return BatchOutcome::Failed;
    }
    tellIncomplete(form8, incomplete, refused, gone);
    endOfRun(form8);
    return BatchOutcome::Printed;
}

} // namespace palvex
