#include "app/print/single_print.h"

#include "app/core/messages.h"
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

std::string trimmed(const rt::Control* control) { return rt::trimBlanks(control->text()); }

template <size_t N>
void trimmedTexts(std::array<std::string, N>& out, const std::array<rt::Control*, N>& controls)
{
    for (size_t k = 0; k < N; ++k)
        out[k] = trimmed(controls[k]);
}

// A check box counts for the print only when it is ticked.
template <size_t N>
void checkedBoxes(std::array<bool, N>& out, const std::array<rt::Control*, N>& controls)
{
    for (size_t k = 0; k < N; ++k)
        out[k] = controls[k]->checked();
}

void tellPrinterFailed()
{
    M.MAINFORM->setPointer(rt::Form::Pointer::Arrow);
    tellCantAccessChoose(M.MAINFORM);
}

// The job of one paper. A failure, a job the printer did not take included, leaves the main
// form and CHANGE_COUNT as they were: the prescription on it is still to be printed.
void INSATU(Paper paper)
{
    // Without a printer the dialog offers only a file: say so first, so that nobody takes the
    // file for a printed prescription. Printing to the file stays the user's choice.
    if (!rt::printerInstalled())
        tellNoPrinter(M.MAINFORM);
    const PrintValues values = mainformPrintValues();
    const PrintResult result = printPrescription(paper, values, M.MAINFORM->widget());
    if (result.outcome == PrintOutcome::Failed)
        tellPrinterFailed();
    if (result.outcome == PrintOutcome::WrongPaper)
        tellWrongPaper(paper, result.dialogPaper, false, M.MAINFORM);
}

void RADIO_ON(const std::string& size)
{
    M.PRINT_SIZE = size;
    writeSettingOrWarn(kPrintSizeFile, rt::trimBlanks(M.PRINT_SIZE), PRINT_SIZE_UNSAVED_TEXT,
                       rt::MB_OK | rt::MB_ICONEXCLAMATION, PRINT_SIZE_UNSAVED_TITLE, M.MAINFORM);
    M.MAINFORM->setFocus();
}

} // namespace

std::vector<std::string> drugTextLines()
{
    std::vector<std::string> lines = rt::shownLines(*M.EDIT53);
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

PrintValues mainformPrintValues()
{
    PrintValues v;
    trimmedTexts(v.payer, {M.EDIT2, M.EDIT3, M.EDIT4, M.EDIT5, M.EDIT6, M.EDIT7, M.EDIT8, M.EDIT9});
    trimmedTexts(v.recipient, {M.EDIT11, M.EDIT12, M.EDIT13, M.EDIT14, M.EDIT15, M.EDIT16, M.EDIT17});

    v.patientId = trimmed(M.EDIT31);
    v.nameReading = trimmed(M.EDIT71);
    v.name = trimmed(M.EDIT33);
    v.age = trimmed(M.EDIT35);
    v.sex = trimmed(M.COMBO6);
    trimmedTexts(v.birth, {M.COMBO1, M.COMBO2, M.COMBO3, M.COMBO4});
    checkedBoxes(v.category, {M.CHECK1, M.CHECK2, M.CHECK3, M.CHECK4});

    v.insuranceKind = M.COMBO10->listIndex();
    v.nationalHealth = M.CHECK6->checked();
    v.issueDate = trimmed(M.EDIT50);
    trimmedTexts(v.insurer, {M.EDIT19, M.EDIT20, M.EDIT21, M.EDIT22, M.EDIT23, M.EDIT24, M.EDIT25, M.EDIT26});
    v.cardSymbol = {rt::trimBlanks(M.EDIT28->line(0)), rt::trimBlanks(M.EDIT28->line(1))};
    v.branch = M.COMBO13->listIndex();

    v.department = trimmed(M.COMBO5);
    for (int i = 0; i < 5; ++i)
        v.address[i] = M.EDIT42->line(i);
    v.phone = trimmed(M.EDIT44);
    v.doctor = trimmed(M.COMBO7);
    v.licence = trimmed(M.EDIT48);
    v.validityDays = M.EDIT58->text();
    v.lastValidDate = trimmed(M.EDIT59);
    trimmedTexts(v.prefecture, {M.EDIT110, M.EDIT112});
    v.scoreTable = trimmed(M.EDIT114);
    trimmedTexts(v.institutionCode, {M.EDIT115, M.EDIT116, M.EDIT117, M.EDIT118, M.EDIT119, M.EDIT120, M.EDIT121});

    v.refill = M.CHECK24->checked();
    v.refillCount = M.EDIT187->text();
    v.askBeforeDispensing = M.CHECK19->checked();
    v.informInstitution = M.CHECK20->checked();
    checkedBoxes(v.dispensed, {M.CHECK21, M.CHECK22, M.CHECK23});
    rt::Control* const dates[5][3] = {{M.EDIT172, M.EDIT173, M.EDIT174}, {M.EDIT175, M.EDIT176, M.EDIT177},
                                      {M.EDIT178, M.EDIT179, M.EDIT180}, {M.EDIT181, M.EDIT182, M.EDIT183},
                                      {M.EDIT184, M.EDIT185, M.EDIT186}};
    for (int d = 0; d < 5; ++d)
        for (int part = 0; part < 3; ++part)
            v.dispensingDates[d][part] = dates[d][part]->text();

    trimmedTexts(v.secondPayer, {M.EDIT124, M.EDIT125, M.EDIT126, M.EDIT127, M.EDIT128, M.EDIT129, M.EDIT130, M.EDIT131});
    trimmedTexts(v.secondRecipient,
                 {M.EDIT132, M.EDIT133, M.EDIT134, M.EDIT135, M.EDIT136, M.EDIT137, M.EDIT138, M.EDIT139});
    v.splitCount = trimmed(M.EDIT140);
    v.splitPart = trimmed(M.EDIT141);
    for (int i = 0; i < 3; ++i)
        v.remarks[i] = M.EDIT62->line(i);

    v.drugLines = drugTextLines();
    v.noChange = selectedRows(M.LIST7);
    v.patientWish = selectedRows(M.LIST15);
    return v;
}

void BUTTON19_ON()
{
    if (refuseBlankLine(drugTextLines(), M.MAINFORM))
        return;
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
