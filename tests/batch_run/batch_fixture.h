#pragma once
// The main window after start-up with the batch-print form FORM8 opened as the user opens it,
// stored prescriptions under SYO_DATA, and every print going to a PDF file read back.
#include <memory>
#include <string>
#include <vector>

#include "runtime/paint/printer.h"
#include "tests/appsupport/app_fixture.h"
#include "tests/pdfsupport/pdf.h"
#include "tests/support/seams.h"

namespace palvex::test {

class BatchRunTest : public MainformTest {
public:
    static constexpr int kMargin = 250;
    // The stem of the complete prescription of tests/fixtures/save (issued 令和06年06月03日).
    static constexpr const char* kComplete = "2024_06_03_山田　太郎";

    // The complete prescription with the companions named (all four by default) under `stem`.
    void givenComplete(const std::string& stem,
                       const std::vector<std::string>& companions = {".talv", ".galv", ".kalv", ".salv"});
    // The complete prescription's 46 header lines with `lines` changed (line number -> text),
    // then `drugs`, stored under `stem` as CP932 with CR LF; the companions of the complete one.
    void givenStored(const std::string& stem, const std::vector<std::pair<int, std::string>>& lines,
                     const std::vector<std::string>& drugs);
    static std::vector<std::string> completeLines();
    static std::string storedFile(const std::string& stem) { return "SYO_DATA/" + stem + ".palv"; }

    // The paper radio of the main window as the user clicks it.
    void choosePaper(rt::Paper paper);
    // The main window's batch-print button: FORM8 with its list.
    void openForm8();
    rt::Form& form8();
    // The rows of these stored files selected in LIST6.
    void select(const std::vector<std::string>& stems);
    std::vector<int> selectedRows();
    // The next print job goes to <folder>/<name>, read back by pages().
    void printTo(const std::string& name);
    // FORM8's print button as the user presses it.
    void pressPrint();
    // The prescription loaded into the main window through the file-open form, then printed
    // by the main window's own print button on the chosen paper.
    void printSingle(const std::string& stem);

    // The batch-print button, which ends the work on a loaded prescription first; FORM8 with
    // only `stem` selected and its print button pressed. The boxes shown are those of the run.
    void printBatch(const std::string& stem);

    std::vector<pdf::Page> pages() const { return pdf::read(printed); }

    std::unique_ptr<rt::PdfPrintDialog> dialog;

protected:
    void beforeStartup() override;
    void SetUp() override;
    void TearDown() override;

    std::string printed;   // where the next job goes
};

// Words of a page as "text @x,y" (the place in printer units), sorted.
std::vector<std::string> placedWords(const pdf::Page& page);
// The words of `a` that `b` lacks, each once per missing copy.
std::vector<std::string> missingFrom(const std::vector<std::string>& a, const std::vector<std::string>& b);

} // namespace palvex::test
