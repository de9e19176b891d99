#include "app/print/single_print.h"

#include "app/core/module.h"
#include "app/print/print_job.h"
#include "runtime/error.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

constexpr const char* kPrintSizeFile = "INSATU_RAD";

std::vector<bool> selectedRows(rt::Control* list)
{
    std::vector<bool> rows(list->count());
    for (int i = 0; i < list->count(); ++i)
        rows[i] = list->selected(i);
    return rows;
}

// The job of one paper. A failure leaves the main form and CHANGE_COUNT as they were: the
// prescription on it is still to be printed.
void INSATU(Paper paper)
{
    const PrintValues values = mainformPrintValues();
    const PrintResult result = printPrescription(paper, values, M.MAINFORM->widget());
    if (result.outcome != PrintOutcome::Failed)
        return;
    M.MAINFORM->setPointer(rt::Form::Pointer::Arrow);
    rt::msgBox(PRINTER_FAILED_TEXT, rt::MB_OK | rt::MB_ICONINFORMATION, PRINTER_FAILED_TITLE, M.MAINFORM);
}

void RADIO_ON(const std::string& size)
{
    M.PRINT_SIZE = size;
    try {
        rt::writeSettingFile(kPrintSizeFile, rt::trimBlanks(M.PRINT_SIZE));
    } catch (const rt::Error&) {
        rt::msgBox(PRINT_SIZE_UNSAVED_TEXT, rt::MB_OK | rt::MB_ICONEXCLAMATION, PRINT_SIZE_UNSAVED_TITLE, M.MAINFORM);
    }
    M.MAINFORM->setFocus();
}

} // namespace

std::vector<std::string> drugTextLines()
{
    const int n = std::max(1, M.EDIT53->lineCount());
    std::vector<std::string> lines(n);
    for (int i = 0; i < n; ++i)
        lines[i] = M.EDIT53->line(i);
    return lines;
}

PrintValues mainformPrintValues()
{
    PrintValues v;
    rt::Control* const payer[] = {M.EDIT2, M.EDIT3, M.EDIT4, M.EDIT5, M.EDIT6, M.EDIT7, M.EDIT8, M.EDIT9};
    for (size_t k = 0; k < v.payer.size(); ++k)
        v.payer[k] = rt::trimBlanks(payer[k]->text());
    rt::Control* const recipient[] = {M.EDIT11, M.EDIT12, M.EDIT13, M.EDIT14, M.EDIT15, M.EDIT16, M.EDIT17};
    for (size_t k = 0; k < v.recipient.size(); ++k)
        v.recipient[k] = rt::trimBlanks(recipient[k]->text());
    v.drugLines = drugTextLines();
    v.noChange = selectedRows(M.LIST7);
    v.patientWish = selectedRows(M.LIST15);
    return v;
}

void BUTTON19_ON()
{
    if (blankLineBetween(drugTextLines()) > 0) {
        rt::msgBox(BLANK_LINE_TEXT, rt::MB_OK | rt::MB_ICONINFORMATION, BLANK_LINE_TITLE, M.MAINFORM);
        return;
    }
    if (M.RADIO1->checked())
        INSATU_A4();
    if (M.RADIO2->checked())
        INSATU_A5();
}

void INSATU_A4() { INSATU(Paper::A4); }
void INSATU_A5() { INSATU(Paper::A5); }

void RADIO1_ON() { RADIO_ON("1"); }
void RADIO2_ON() { RADIO_ON("0"); }

void registerPrintProcedures()
{
    rt::registerProcedure("BUTTON19_ON", BUTTON19_ON);
    rt::registerProcedure("RADIO1_ON", RADIO1_ON);
    rt::registerProcedure("RADIO2_ON", RADIO2_ON);
}

} // namespace palvex
