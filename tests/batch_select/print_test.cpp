// The print button: refusals before the printer is touched, and the batch run started with the
// selected rows' prescriptions in list order.
#include <gtest/gtest.h>

#include "app/core/module.h"
#include "app/print/batch_selection.h"
#include "runtime/paint/printer.h"
#include "tests/batch_select/batch_fixture.h"
#include "tests/pdfsupport/pdf.h"
#include "tests/support/seams.h"

namespace palvex::test {
namespace {

// Presses BUTTON56 with a dialog that writes the job to a PDF instead of a printer, so a test can
// count how often the dialog was shown and read the sheets back. Refused presses must end with a
// count of 0, while a finished run leaves one sheet for each selected row. Rows are chosen first
// and lock records changed afterwards, because the press tests the choice again.
class Print : public BatchSelectTest {
protected:
    void SetUp() override
    {
        BatchSelectTest::SetUp();
        rt::setPrintDialogProvider(&dialog);
    }
    void press()
    {
        h.click(ctl("BUTTON56"));
        h.runQueue();
    }
    // Joins the words without blanks, so a name that the PDF splits into several words is still
    // found.
    std::string pageText(const pdf::Page& p)
    {
        std::string all;
        for (const pdf::Word& w : p.words)
            all += w.text;
        return all;
    }

    rt::PdfPrintDialog dialog{folder() + "/batch.pdf"};
};

TEST_F(Print, NothingListedOrNothingSelectedPrintsNothing)
{
    openForm8();
    press();
    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_EQ(dialog.shown, 0);

    // The form opened on an empty folder, so BUTTON93 has to relist before the second press can
    // meet rows with none selected.
    copyBatchFixtures();
    h.click(ctl("BUTTON93"));
    h.runQueue();
    h.answer(rt::IDOK);
    press();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], std::make_pair(std::string("印刷対象受診者が選択されていません。     "),
                                         std::string("not select")));
    EXPECT_EQ(dialog.shown, 0);
}

TEST_F(Print, SelectedRowsPrintInListOrderOnePrescriptionASheet)
{
    copyBatchFixtures();
    openForm8();
    // Clicked bottom row first, so sheets printed in click order would fail the page checks below.
    click(3);   // 佐藤
    click(1);   // 高橋
    press();
    EXPECT_TRUE(h.dialogs.shown.empty());
    ASSERT_EQ(dialog.shown, 1);
    const std::vector<pdf::Page> pages = pdf::read(dialog.path());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pageText(pages[0]).find("高橋"), std::string::npos);
    EXPECT_EQ(pageText(pages[0]).find("佐藤"), std::string::npos);
    EXPECT_NE(pageText(pages[1]).find("佐藤"), std::string::npos);
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_TRUE(timerOn());
    EXPECT_EQ(M.LOCK_BLOCKED, 0);
    EXPECT_EQ(M.LOCK_CHECK_MODE, 2);
}

TEST_F(Print, APrescriptionOpenedElsewhereSinceTheChoiceStopsTheRun)
{
    copyBatchFixtures();
    openForm8();
    click(0);
    click(2);
    // Written after the clicks, since a click on a row already open elsewhere would be refused
    // itself. Row 2 alone is locked, yet row 0 must not print either.
    writeLockRecord("鈴木_PC2", "SYO_DATA/" + kTanaka);
    h.answer(rt::IDOK);
    press();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].second, "入力中！");
    EXPECT_EQ(dialog.shown, 0);
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_EQ(M.LOCK_BLOCKED, 0);
    EXPECT_EQ(M.LOCK_CHECK_MODE, 0);
    EXPECT_TRUE(form8().enabled());
}

TEST_F(Print, ARecordThatCannotBeReadStopsTheRunToo)
{
    copyBatchFixtures();
    openForm8();
    click(2);
    // Too short for a lock record and naming no file, it still has to stop the run.
    writeBytes("USERS/鈴木_PC2", std::string(100, ' '));
    h.answer(rt::IDOK);
    press();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].second, "SORRY  !");
    EXPECT_EQ(dialog.shown, 0);
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_EQ(M.LOCK_BLOCKED, 0);
}

} // namespace
} // namespace palvex::test
