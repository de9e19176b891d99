// The run over several selected prescriptions: one job in list order, each from a fresh
// sheet with its continuation sheets and page numbers; files gone or short; the dialog
// cancelled; and failures that discard the job and keep the choice.
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <filesystem>
#include <functional>
#include <random>

#include <QPageSize>

#include "app/core/module.h"
#include "app/print/batch_run.h"
#include "app/print/form8.h"
#include "app/store/file_list_row.h"
#include "app/store/stored_file.h"
#include "runtime/files/text_file.h"
#include "tests/batch_run/batch_fixture.h"
#include "tests/pdfsupport/qt_like_dialog.h"
#include "tests/support/seams.h"

namespace palvex::test {
namespace {

namespace fs = std::filesystem;
using BatchJob = BatchRunTest;

std::vector<std::string> drugs(int n, const std::string& name)
{
    std::vector<std::string> lines;
    for (int k = 1; k <= n; ++k)
        lines.push_back(name + std::to_string(k));
    return lines;
}

bool pdfExists(const std::string& path) { return QFile::exists(QString::fromStdString(path)); }

// The page's words near a printer place (text top-left), or "" for none.
std::string wordAt(const pdf::Page& page, int x, int y)
{
    for (const pdf::Word& w : page.words)
        if (std::abs(w.x - BatchRunTest::kMargin - x) < 4 && std::abs(w.y - BatchRunTest::kMargin - y) < 4)
            return w.text;
    return {};
}

// The page number as the page shows it ("1 / 2"), or "" for none.
std::string pageNumberOn(const pdf::Page& page) { return page.lineAt(680 + BatchRunTest::kMargin, 20); }

TEST_F(BatchJob, SeveralPrescriptionsInOneJobInListOrder)
{
    // Issue dates set the list order, newest first.
    givenStored("2024_06_05_long", {{5, "長井一郎"}, {30, "令和06年06月05日"}}, drugs(23, "ムコスタ錠"));
    givenStored("2024_06_04_gone", {{5, "消田二郎"}, {30, "令和06年06月04日"}}, drugs(2, "ロキソニン錠"));
    givenStored("2024_06_03_one", {{5, "一条三郎"}, {30, "令和06年06月03日"}}, drugs(1, "ガスター錠"));
    givenStored("2024_06_02_none", {{5, "空野四郎"}, {30, "令和06年06月02日"}}, {});
    choosePaper(rt::Paper::A4);
    openForm8();
    select({"2024_06_02_none", "2024_06_03_one", "2024_06_04_gone", "2024_06_05_long"});
    ASSERT_EQ(form8SelectedPaths().front(), storedFile("2024_06_05_long"));
    fs::remove(storedFile("2024_06_04_gone"));   // deleted by another terminal after the listing
    h.answer(rt::IDOK);
    pressPrint();

    // The file gone takes no sheet and is named after the job.
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, BATCH_INCOMPLETE_TITLE);
    EXPECT_EQ(h.dialogs.shown[0].text, BATCH_GONE_HEAD + "2024_06_04_gone.palv");
    const auto p = pages();
    ASSERT_EQ(p.size(), 4u);
    // 23 drug lines: two sheets, each the whole form; line 22 heads the second; the 変更不可
    // mark of line 1 (.galv) on the first only.
    EXPECT_EQ(p[0].find("長井一郎").size(), 1u);
    EXPECT_EQ(pageNumberOn(p[0]), "1 / 2");
    EXPECT_EQ(wordAt(p[0], 1985, 4030 + 180), "ムコスタ錠1");
    EXPECT_EQ(wordAt(p[0], 1985, 4030 + 180 * 21), "ムコスタ錠21");
    EXPECT_EQ(wordAt(p[0], 1055, 4030 + 180), "レ");
    EXPECT_EQ(p[1].find("長井一郎").size(), 1u);
    EXPECT_EQ(pageNumberOn(p[1]), "2 / 2");
    EXPECT_EQ(wordAt(p[1], 1985, 4030 + 180), "ムコスタ錠22");
    EXPECT_EQ(wordAt(p[1], 1055, 4030 + 180), "");
    EXPECT_NE(p[1].lineAt(4030 + 180 * 3 + kMargin, 20).find("以 下 余 白"), std::string::npos);
    for (const auto& page : p)
        EXPECT_FALSE(page.words.empty());
    // One drug line: no page number, the end-of-list rule in row 2.
    EXPECT_EQ(p[2].find("一条三郎").size(), 1u);
    EXPECT_EQ(pageNumberOn(p[2]), "");
    EXPECT_NE(p[2].lineAt(4030 + 180 * 2 + kMargin, 20).find("以 下 余 白"), std::string::npos);
    // The header alone: no page number, no drug row, no rule.
    EXPECT_EQ(p[3].find("空野四郎").size(), 1u);
    EXPECT_EQ(pageNumberOn(p[3]), "");
    EXPECT_EQ(p[3].textIn(1900 + kMargin, 4100 + kMargin, 7500 + kMargin, 8000 + kMargin), "");

    // The end of the run: no row selected, the list as it was, FORM8 back for the user.
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_EQ(form8().control("LIST6").count(), 4);
    EXPECT_TRUE(form8().enabled());
    EXPECT_TRUE(form8().control("TIMER3").enabled());
}

// Deleted by another terminal in the moment between the run's look at the file and its read:
// named as one gone before the run, no sheet for it, and the others printed.
TEST_F(BatchJob, AFileDeletedAsTheRunReadsItIsNamedAndTheOthersPrint)
{
    givenStored("2024_06_05_gone", {{5, "消田二郎"}, {30, "令和06年06月05日"}}, drugs(2, "ロキソニン錠"));
    givenStored("2024_06_04_kept", {{5, "一条三郎"}, {30, "令和06年06月04日"}}, drugs(1, "ガスター錠"));
    choosePaper(rt::Paper::A4);
    openForm8();
    select({"2024_06_05_gone", "2024_06_04_kept"});
    ASSERT_EQ(form8SelectedPaths().front(), storedFile("2024_06_05_gone"));
    // The run's first pause lies between its look at the first file and the read.
    bool deleted = false;
    rt::setPauseHook([&](int ms) {
        h.pauses.push_back(ms);
        if (!deleted && ms == 20)
            deleted = fs::remove(storedFile("2024_06_05_gone"));
    });
    const struct Back {
        rt::test::Harness& h;
        ~Back()
        {
            rt::test::Harness& harness = h;
            rt::setPauseHook([&harness](int ms) { harness.pauses.push_back(ms); });
        }
    } back{h};
    h.answer(rt::IDOK);
    pressPrint();
    ASSERT_TRUE(deleted);

    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, BATCH_INCOMPLETE_TITLE);
    EXPECT_EQ(h.dialogs.shown[0].text, BATCH_GONE_HEAD + "2024_06_05_gone.palv");
    const auto p = pages();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].find("一条三郎").size(), 1u);
    EXPECT_TRUE(selectedRows().empty());
}

TEST_F(BatchJob, A5SheetsOfTwentyOneLines)
{
    givenStored("2024_06_05_long", {}, drugs(43, "ムコスタ錠"));
    choosePaper(rt::Paper::A5);
    openForm8();
    select({"2024_06_05_long"});
    pressPrint();
    EXPECT_EQ(dialog->lastPaper, rt::Paper::A5);
    const auto p = pages();
    ASSERT_EQ(p.size(), 3u);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(p[s].find("山田").size() + p[s].find("山田　太郎").size(), 1u);
        EXPECT_EQ(wordAt(p[s], 1300, 2725 + 136), "ムコスタ錠" + std::to_string(21 * s + 1));
    }
    EXPECT_NE(p[2].lineAt(220 + kMargin, 20).find("3 / 3"), std::string::npos);
}

// A stored sex the list cannot show (3) prints "()" on the first A5 sheet only; the A5 sheets
// after it and every A4 sheet print no sex.
TEST_F(BatchJob, SexTheListLacksPrintsEmptyParenthesesOnTheFirstA5Sheet)
{
    givenStored("2024_06_05_long", {{7, "3"}}, drugs(22, "ムコスタ錠"));
    for (rt::Paper paper : {rt::Paper::A5, rt::Paper::A4}) {
        const bool a5 = paper == rt::Paper::A5;
        SCOPED_TRACE(a5 ? "A5" : "A4");
        choosePaper(paper);
        openForm8();
        select({"2024_06_05_long"});
        pressPrint();
        const auto p = pages();
        ASSERT_EQ(p.size(), 2u);
        const int x = (a5 ? 2500 : 3730) + kMargin, y = (a5 ? 1435 : 2310) + kMargin;
        EXPECT_EQ(p[0].textIn(x - 10, y - 30, x + 500, y + 30), a5 ? "()" : "");
        EXPECT_EQ(p[1].textIn(x - 10, y - 30, x + 500, y + 30), "");
        h.click(form8().control("BUTTON55"));
        h.runQueue();
    }
}

TEST_F(BatchJob, TrailingBlankDrugLinesArePrintedRows)
{
    // The main window's print drops them; stored after the last drug line, the batch prints
    // them as rows, counts them for the sheets and puts the end-of-list rule after them.
    auto lines = drugs(20, "ムコスタ錠");
    lines.insert(lines.end(), {"", "　"});
    givenStored("2024_06_05_blank", {}, lines);
    choosePaper(rt::Paper::A4);
    openForm8();
    select({"2024_06_05_blank"});
    pressPrint();
    const auto p = pages();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(pageNumberOn(p[0]), "1 / 2");
    EXPECT_EQ(pageNumberOn(p[1]), "2 / 2");
    EXPECT_EQ(p[1].lineAt(4030 + 180 + kMargin, 20), "");
    EXPECT_NE(p[1].lineAt(4030 + 180 * 2 + kMargin, 20).find("以 下 余 白"), std::string::npos);
}

TEST_F(BatchJob, ShortAndEmptyStoredFiles)
{
    // Twelve stored lines: the patient's lines print, the header after them does not.
    givenComplete("2024_06_05_short");
    auto lines = completeLines();
    lines.resize(12);
    rt::writeLines(storedFile("2024_06_05_short"), lines);
    givenComplete("2024_06_04_empty");
    rt::writeLines(storedFile("2024_06_04_empty"), {});
    choosePaper(rt::Paper::A4);
    openForm8();
    select({"2024_06_05_short", "2024_06_04_empty"});
    h.answer(rt::IDOK);
    pressPrint();
    // Neither is a prescription as the save writes it: both are named.
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].text, "次の処方箋はファイルの一部が読めないため、読めた内容だけを印刷しました。　　　\r\n\r\n"
                                       "2024_06_05_short.palv\r\n2024_06_04_empty.palv\r\n\r\n"
                                       "印刷した処方箋の内容を確認して下さい。");
    const auto p = pages();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].find("山田").size() + p[0].find("山田　太郎").size(), 1u);
    EXPECT_EQ(p[0].find("昭和45年3月12日").size(), 1u);
    EXPECT_TRUE(p[0].find("区").empty());
    EXPECT_TRUE(p[0].find("交付年月日").empty());
    EXPECT_TRUE(p[0].find("外科").empty());
    // No line at all: only what the companions bring, the institution-code digits among it.
    EXPECT_TRUE(p[1].find("処   方   箋").empty() && p[1].find("処").empty());
    EXPECT_EQ(wordAt(p[1], 4495, 3180).rfind("1", 0), 0u);
    EXPECT_TRUE(selectedRows().empty());
}

TEST_F(BatchJob, CancelledDialogPrintsNothingAndClearsTheChoice)
{
    givenComplete(kComplete);
    struct Case { const char* search; bool timerAfter; };
    for (const Case c : {Case{"", true}, Case{"ムコスタ", false}}) {
        SCOPED_TRACE(c.search);
        openForm8();
        form8().control("EDIT155").setText(c.search);
        form8().control("TIMER3").setEnabled(false);
        select({kComplete});
        dialog->cancel = true;
        pressPrint();
        EXPECT_EQ(dialog->shown, 1);
        EXPECT_FALSE(pdfExists(printed));
        EXPECT_TRUE(selectedRows().empty());
        EXPECT_TRUE(form8().enabled());
        EXPECT_EQ(form8().control("TIMER3").enabled(), c.timerAfter);
        h.click(form8().control("BUTTON55"));
        h.runQueue();
        dialog->shown = 0;
    }
}

TEST_F(BatchJob, WithoutAPrinterTheUserIsToldBeforeTheDialogOffersTheFile)
{
    givenComplete(kComplete);
    openForm8();
    select({kComplete});
    dialog->printers = false;
    int dialogsBefore = -1;
    h.dialogs.whileShown = [&](const rt::test::ShownBox&) {
        dialogsBefore = dialog->shown;
        EXPECT_FALSE(pdfExists(printed));
    };
    h.answer(rt::IDOK);
    pressPrint();
    h.dialogs.whileShown = nullptr;
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "プリンタ未設定！");
    EXPECT_EQ(h.dialogs.shown[0].text, "プリンタが設定されていません。　　　\r\n\r\n"
                                       "次の印刷画面では、ファイルへの出力だけができます。\r\n"
                                       "用紙に印刷するときは、プリンタを設定してから印刷して下さい。");
    EXPECT_EQ(h.dialogs.shown[0].owner, &form8());
    EXPECT_EQ(dialogsBefore, 0);
    // The file, chosen in the dialog all the same, is printed.
    EXPECT_EQ(dialog->shown, 1);
    EXPECT_EQ(pages().size(), 1u);
}

// Another terminal holding the first record of a file locked while the run reads it (an open
// file description's lock, which conflicts with the run's own opener).
class HeldLock {
public:
    explicit HeldLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR))
    {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_len = 2000;
        held_ = fd_ >= 0 && fcntl(fd_, F_OFD_SETLK, &lock) == 0;
    }
    ~HeldLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

TEST_F(BatchJob, FailuresDiscardTheJobAndKeepTheChoice)
{
    givenStored("2024_06_05_first", {{5, "一番太郎"}, {30, "令和06年06月05日"}}, drugs(2, "ムコスタ錠"));
    givenStored("2024_06_04_held", {{5, "二番花子"}, {30, "令和06年06月04日"}}, drugs(2, "ムコスタ錠"));
    struct Case {
        const char* name;
        std::function<std::unique_ptr<HeldLock>(BatchRunTest&)> cause;
    };
    const Case cases[] = {
        {"the printer cannot be reached",
         [](BatchRunTest& t) {
             t.printTo("no such folder/job.pdf");
             return std::unique_ptr<HeldLock>();
         }},
        {"the second prescription's mark record is held by another terminal",
         [](BatchRunTest& t) {
             t.printTo("job.pdf");
             return std::make_unique<HeldLock>("SYO_DATA/TUIK_DATA/2024_06_04_held.galv");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openForm8();
        select({"2024_06_05_first", "2024_06_04_held"});
        const auto chosen = selectedRows();
        const auto cause = c.cause(*this);
        if (cause) {
            ASSERT_TRUE(cause->held());
        }
        h.dialogs.shown.clear();
        h.answer(rt::IDOK);
        pressPrint();

        ASSERT_EQ(h.dialogs.shown.size(), 1u);
        EXPECT_EQ(h.dialogs.shown[0].title, "SORRY  !");
        EXPECT_EQ(h.dialogs.shown[0].text, "Can't access  !    \r\n\r\nもう一度実行して下さい。           ");
        EXPECT_EQ(h.dialogs.shown[0].style, rt::MB_OK | rt::MB_ICONINFORMATION);
        // Nothing of the job is left to print, the first prescription included.
        EXPECT_FALSE(pdfExists(printed));
        EXPECT_EQ(selectedRows(), chosen);
        EXPECT_TRUE(form8().enabled());
        h.click(form8().control("BUTTON55"));
        h.runQueue();
    }
}

TEST_F(BatchJob, ADamagedPrescriptionPrintsWhatCanBeReadAndTheRunGoesOn)
{
    // The middle one's department number is no number the save writes: its lookup fails.
    givenStored("2024_06_05_first", {{5, "一番太郎"}, {30, "令和06年06月05日"}}, drugs(2, "ムコスタ錠"));
    givenStored("2024_06_04_bad", {{5, "二番花子"}, {21, "99999999999999999999"}, {30, "令和06年06月04日"}},
                drugs(2, "ガスター錠"));
    givenStored("2024_06_03_third", {{5, "三番次郎"}, {30, "令和06年06月03日"}}, drugs(1, "ロキソニン錠"));
    choosePaper(rt::Paper::A4);
    openForm8();
    select({"2024_06_05_first", "2024_06_04_bad", "2024_06_03_third"});
    h.answer(rt::IDOK);
    pressPrint();

    const auto p = pages();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].find("一番太郎").size(), 1u);
    EXPECT_EQ(p[0].find("外科").size(), 1u);
    EXPECT_EQ(wordAt(p[0], 1985, 4030 + 180 * 2), "ムコスタ錠2");
    // The damaged one: everything but its department.
    EXPECT_EQ(p[1].find("二番花子").size(), 1u);
    EXPECT_TRUE(p[1].find("外科").empty());
    EXPECT_EQ(wordAt(p[1], 1985, 4030 + 180 * 2), "ガスター錠2");
    EXPECT_EQ(p[2].find("三番次郎").size(), 1u);
    EXPECT_EQ(wordAt(p[2], 1985, 4030 + 180), "ロキソニン錠1");

    // Told once, at the end, naming the damaged one only.
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "caution!");
    EXPECT_EQ(h.dialogs.shown[0].style, rt::MB_OK | rt::MB_ICONINFORMATION);
    EXPECT_EQ(h.dialogs.shown[0].text, "次の処方箋はファイルの一部が読めないため、読めた内容だけを印刷しました。　　　\r\n\r\n"
                                       "2024_06_04_bad.palv\r\n\r\n印刷した処方箋の内容を確認して下さい。");
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_TRUE(form8().enabled());
}

// The sheets of the batch are laid out for the print size's paper; a dialog that ends on
// another sends nothing and keeps the choice for another try.
TEST_F(BatchJob, APaperPickedInTheDialogOtherThanThePrintSizeSendsNothingAndKeepsTheChoice)
{
    givenStored("2024_06_05_long", {}, drugs(22, "ムコスタ錠"));
    pdf::QtLikeDialog qtLike;
    qtLike.file = QString::fromStdString(printed);
    rt::setPrintDialogProvider(&qtLike);
    struct Case { rt::Paper size; QPageSize::PageSizeId picked; const char* message; };
    const Case cases[] = {
        {rt::Paper::A4, QPageSize::A5,
         "印刷サイズがＡ４に設定されているため、\r\nＡ５の用紙には印刷できません。　　　\r\n\r\n"
         "Ａ４で印刷するときは、\r\n印刷画面のプロパティで用紙をＡ４にして下さい。\r\n"
         "Ａ５で印刷するときは、「戻る」で複数印刷を閉じ、\r\n「印刷サイズ：」のＡ５を選んでから印刷して下さい。"},
        {rt::Paper::A5, QPageSize::JisB5,
         "印刷サイズがＡ５に設定されているため、\r\nJIS B5の用紙には印刷できません。　　　\r\n\r\n"
         "Ａ５で印刷するときは、\r\n印刷画面のプロパティで用紙をＡ５にして下さい。\r\n"
         "Ａ４で印刷するときは、「戻る」で複数印刷を閉じ、\r\n「印刷サイズ：」のＡ４を選んでから印刷して下さい。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        choosePaper(c.size);
        openForm8();
        select({"2024_06_05_long"});
        const auto chosen = selectedRows();
        qtLike.picked = QPageSize(c.picked);
        h.dialogs.shown.clear();
        h.answer(rt::IDOK);
        pressPrint();
        ASSERT_EQ(h.dialogs.shown.size(), 1u);
        EXPECT_EQ(h.dialogs.shown[0].title, "用紙サイズ！");
        EXPECT_EQ(h.dialogs.shown[0].text, c.message);
        EXPECT_EQ(h.dialogs.shown[0].owner, &form8());
        EXPECT_FALSE(pdfExists(printed));
        EXPECT_EQ(selectedRows(), chosen);
        EXPECT_TRUE(form8().enabled());

        // The same choice again with the paper of the print size: printed on it.
        qtLike.picked = QPageSize(c.size == rt::Paper::A4 ? QPageSize::A4 : QPageSize::A5);
        h.dialogs.shown.clear();
        pressPrint();
        EXPECT_TRUE(h.dialogs.shown.empty());
        const auto p = pages();
        ASSERT_EQ(p.size(), 2u);
        EXPECT_NEAR(p[0].width, c.size == rt::Paper::A4 ? 8268 : 5827, 10);
        QFile::remove(QString::fromStdString(printed));
        h.click(form8().control("BUTTON55"));
        h.runQueue();
    }
}

// A stored file cut inside line 30 and one whose birth date holds bytes that are no
// Shift-JIS print what they hold and are named after the run; a whole one is not.
TEST_F(BatchJob, ACutOrNotShiftJisStoredFileIsNamedAfterTheRun)
{
    givenComplete("2024_06_05_cut");
    copyFixture("batch_run/cut_in_line30.palv", storedFile("2024_06_05_cut"));
    givenComplete("2024_06_04_sjis");
    copyFixture("batch_run/not_sjis.palv", storedFile("2024_06_04_sjis"));
    givenComplete("2024_06_03_whole");
    choosePaper(rt::Paper::A4);
    openForm8();
    select({"2024_06_05_cut", "2024_06_04_sjis", "2024_06_03_whole"});
    h.answer(rt::IDOK);
    pressPrint();

    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "caution!");
    EXPECT_EQ(h.dialogs.shown[0].owner, &form8());
    EXPECT_EQ(h.dialogs.shown[0].text, "次の処方箋はファイルの一部が読めないため、読めた内容だけを印刷しました。　　　\r\n\r\n"
                                       "2024_06_05_cut.palv\r\n2024_06_04_sjis.palv\r\n\r\n"
                                       "印刷した処方箋の内容を確認して下さい。");
    const auto p = pages();
    ASSERT_EQ(p.size(), 3u);
    // Cut: the patient printed, no drug line, no validity period.
    EXPECT_EQ(p[0].find("山田").size() + p[0].find("山田　太郎").size(), 1u);
    EXPECT_TRUE(p[0].find("アムロジピン錠５ｍｇ").empty());
    EXPECT_TRUE(p[0].find("令和06年06月06日").empty());
    // Not Shift-JIS: all of it, the damaged birth date as it stands.
    EXPECT_EQ(p[1].find("アムロジピン錠５ｍｇ").size(), 1u);
    EXPECT_EQ(p[2].find("アムロジピン錠５ｍｇ").size(), 1u);
    EXPECT_EQ(p[2].find("昭和45年3月12日").size(), 1u);
}

// Files with more drug lines than the main window stores are not printed and take no sheet:
// random bytes of 10 MB and one line too many.
TEST_F(BatchJob, AStoredFileLongerThanTheMainWindowStoresIsNotPrintedAndIsNamed)
{
    givenComplete("2024_06_05_random");
    std::mt19937 random(20261217);
    std::string noise(10 * 1024 * 1024, '\0');
    for (char& b : noise)
        b = static_cast<char>(random() & 0xFF);
    writeBytes(storedFile("2024_06_05_random"), noise);
    givenStored("2024_06_04_long", {{5, "長井一郎"}}, drugs(MOST_DRUG_LINES + 1, "ムコスタ錠"));
    givenStored("2024_06_03_whole", {{5, "一条三郎"}}, drugs(2, "ガスター錠"));
    choosePaper(rt::Paper::A4);

    struct Case { std::vector<std::string> chosen; size_t sheets; const char* message; };
    const Case cases[] = {
        {{"2024_06_05_random"}, 0,
         "次の処方箋はファイルが壊れているため、印刷しませんでした。　　　\r\n\r\n2024_06_05_random.palv"},
        {{"2024_06_05_random", "2024_06_04_long", "2024_06_03_whole"}, 1,
         "次の処方箋はファイルが壊れているため、印刷しませんでした。　　　\r\n\r\n"
         "2024_06_05_random.palv\r\n2024_06_04_long.palv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.size());
        openForm8();
        select(c.chosen);
        h.dialogs.shown.clear();
        h.answer(rt::IDOK);
        pressPrint();
        ASSERT_EQ(h.dialogs.shown.size(), 1u);
        EXPECT_EQ(h.dialogs.shown[0].title, "caution!");
        EXPECT_EQ(h.dialogs.shown[0].text, c.message);
        if (c.sheets == 0) {
            EXPECT_FALSE(pdfExists(printed));   // not even an empty sheet
        } else {
            const auto p = pages();
            ASSERT_EQ(p.size(), c.sheets);
            EXPECT_EQ(p[0].find("一条三郎").size(), 1u);
            EXPECT_EQ(wordAt(p[0], 1985, 4030 + 180 * 2), "ガスター錠2");
        }
        EXPECT_TRUE(selectedRows().empty());
        h.click(form8().control("BUTTON55"));
        h.runQueue();
    }
}

TEST(BatchIncompleteText, BothKindsInOneMessage)
{
    EXPECT_EQ(batchIncompleteText({"2024_06_04_cut.palv"}, {"2024_06_05_big.palv"}),
              "次の処方箋はファイルの一部が読めないため、読めた内容だけを印刷しました。　　　\r\n\r\n"
              "2024_06_04_cut.palv\r\n\r\n印刷した処方箋の内容を確認して下さい。\r\n\r\n"
              "次の処方箋はファイルが壊れているため、印刷しませんでした。　　　\r\n\r\n2024_06_05_big.palv");
}

TEST(BatchIncompleteText, GoneNamedAfterTheOthers)
{
    EXPECT_EQ(batchIncompleteText({}, {"2024_06_05_big.palv"}, {"2024_06_04_消田.palv", "2024_06_03_x.palv"}),
              "次の処方箋はファイルが壊れているため、印刷しませんでした。　　　\r\n\r\n2024_06_05_big.palv\r\n\r\n"
              "次の処方箋はファイルが見つからないため、印刷しませんでした。　　　\r\n\r\n"
              "2024_06_04_消田.palv\r\n2024_06_03_x.palv");
}

TEST(BatchIncompleteText, NamesTheFirstTwentyAndCountsTheRest)
{
    std::vector<std::string> names;
    for (int k = 1; k <= 23; ++k)
        names.push_back("2024_06_" + std::to_string(k) + "_山田.palv");
    const std::string text = batchIncompleteText(names);
    EXPECT_NE(text.find("2024_06_20_山田.palv\r\nほか 3 件\r\n\r\n"), std::string::npos);
    EXPECT_EQ(text.find("2024_06_21_"), std::string::npos);
}

} // namespace
} // namespace palvex::test
