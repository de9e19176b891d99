#include "app/print/print_job.h"

#include "app/core/messages.h"
#include "runtime/error.h"
#include "runtime/forms/events.h"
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
        return {PrintOutcome::Cancelled, 0, {}};
    if (printer.paper() != paper)
        return {PrintOutcome::WrongPaper, 0, dialogPaperName(printer)};
    try {
        printer.beginDocument("PRINTER");
        printSheets(printer, paper, values);
        printer.endDocument();
    } catch (const rt::Error& e) {
        printer.abort();
        return {PrintOutcome::Failed, e.number(), {}};
    }
    return {PrintOutcome::Printed, 0, {}};
}

void tellNoPrinter(rt::Form* owner)
{
    rt::msgBox(NO_PRINTER_TEXT, rt::MB_OK | rt::MB_ICONINFORMATION, NO_PRINTER_TITLE, owner);
}

namespace {

std::string paperName(Paper p) { return p == Paper::A4 ? "Ａ４" : "Ａ５"; }

} // namespace

std::string dialogPaperName(const rt::Printer& printer)
{
    if (const std::optional<Paper> p = printer.paper())
        return paperName(*p);
    return printer.paperName();
}

// Lines short enough for the message box to show each whole: it breaks a longer one anywhere.
std::string wrongPaperText(Paper set, const std::string& chosen, bool fromBatch)
{
    const Paper other = set == Paper::A4 ? Paper::A5 : Paper::A4;
    const std::string picked = chosen.empty() ? std::string("選ばれた用紙") : chosen + "の用紙";
    const std::string change = fromBatch ? "「戻る」で複数印刷を閉じ、" : "";
    return "印刷サイズが" + paperName(set) + "に設定されているため、\r\n" + picked + "には印刷できません。　　　\r\n\r\n" +
           paperName(set) + "で印刷するときは、\r\n印刷画面のプロパティで用紙を" + paperName(set) + "にして下さい。\r\n" +
           paperName(other) + "で印刷するときは、" + change + "\r\n「印刷サイズ：」の" + paperName(other) +
           "を選んでから印刷して下さい。";
}

void tellWrongPaper(Paper set, const std::string& chosen, bool fromBatch, rt::Form* owner)
{
    rt::msgBox(wrongPaperText(set, chosen, fromBatch), rt::MB_OK | rt::MB_ICONINFORMATION, WRONG_PAPER_TITLE, owner);
}

} // namespace palvex
