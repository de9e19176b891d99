// Opening FORM8 from the main window, its rows built from the stored files, and the way back.
#include <gtest/gtest.h>

#include "app/core/module.h"
#include "app/print/batch_selection.h"
#include "app/store/file_list_row.h"
#include "runtime/forms/events.h"
#include "runtime/text/text.h"
#include "tests/batch_select/batch_fixture.h"

namespace palvex::test {
namespace {

using List = BatchSelectTest;

std::string cell(const std::string& text, int width) { return rt::padRightB(text, width); }

TEST_F(List, OpensOverTheDisabledMainWindowWithTheRowsNewestFirst)
{
    copyBatchFixtures();
    rt::Form& f = openForm8();
    EXPECT_TRUE(f.visible());
    EXPECT_FALSE(M.MAINFORM->enabled());
    EXPECT_TRUE(timerOn());
    EXPECT_EQ(ctl("TIMER3").interval(), 2000);
    EXPECT_TRUE(ctl("RADIO8").checked());   // 500 without HIRA_FUKUSU_KEN
    EXPECT_EQ(ctl("BUTTON56").text(), "印  刷");

    // The fixture files share one write time, so this order cannot come from the time shown in the
    // rows. The check is fatal because the lines below index r[0] to r[3].
    ASSERT_EQ(listedNames(), (std::vector<std::string>{kYamamoto, kTakahashi, kTanaka, kSato}));
    const std::vector<std::string> r = rows();
    // The whole row, byte for byte: every cell at its place, the path from byte 158.
    const std::string sato = cell("4", 4) + " " + cell("佐藤　花子", 16) + " " + "2024/06/03 09:05:07" + "  " +
                             cell("30", 3) + "   " + cell("平成06年04月02日", 16) + "  " +
                             cell("令和06年05月20日", 16) + "  " + cell("渡辺　健", 16) + "  " +
                             cell("定期処方", 20) + "    " + cell("済", 10) + std::string(20, ' ') + "SYO_DATA/" + kSato;
    EXPECT_EQ(r[3], sato);
    // The cells and gaps before the status take 127 bytes, the status 10 and the blank run 20,
    // which makes 157 bytes ahead of the path. A change to any cell width moves the path and the
    // columns read below.
    EXPECT_EQ(rt::lenB(r[3]) - rt::lenB("SYO_DATA/" + kSato), 157);

    // Status: none without a .talv, 属 for 2, ＊ for an empty item; doctor 0 is blank,
    // doctor 3 the third name once blank items are passed over.
    EXPECT_EQ(column(r[0], 128, 10), std::string(10, ' '));
    EXPECT_EQ(column(r[1], 128, 10), cell("＊", 10));
    EXPECT_EQ(column(r[2], 128, 10), cell("属", 10));
    EXPECT_EQ(column(r[0], 86, 16), std::string(16, ' '));
    EXPECT_EQ(column(r[1], 86, 16), cell("小林　誠", 16));
    // One issue date twice in a row: shown once.
    EXPECT_EQ(column(r[1], 68, 16), "令和06年06月03日");
    // Rows r[1] and r[2] are both of 3 June; the upper one carries the date and the repeat beneath
    // it is left blank.
    EXPECT_EQ(column(r[2], 68, 16), std::string(16, ' '));

    // One blank entry, then a number for each row: four rows give five items.
    EXPECT_EQ(items("COMBO8"), (std::vector<std::string>{"", "1", "2", "3", "4"}));
    EXPECT_EQ(items("COMBO9"), items("COMBO8"));
    EXPECT_EQ(ctl("COMBO8").listIndex(), 0);
    EXPECT_EQ(items("COMBO12"), (std::vector<std::string>{" ", "伊藤　正", "渡辺　健", "小林　誠"}));
    EXPECT_EQ(ctl("COMBO12").listIndex(), -1);

    h.click(ctl("BUTTON55"));
    h.runQueue();
    // loadedForm8() is asked directly, since form8() would throw once the form is gone.
    EXPECT_EQ(loadedForm8(), nullptr);
    EXPECT_TRUE(M.MAINFORM->enabled());

    // A close from the desktop gives the main window back too.
    openForm8();
    EXPECT_FALSE(M.MAINFORM->enabled());
    h.requestClose(form8());
    h.runQueue();
    EXPECT_EQ(loadedForm8(), nullptr);
    EXPECT_TRUE(M.MAINFORM->enabled());
}

TEST_F(List, UnreadableFileIsListedByItsNameAndTime)
{
    copyBatchFixtures();
    expectRowsForUnreadableAndDamagedFiles([this] { openForm8(); });
}

TEST_F(List, EmptyFolderOpensWithNoRowsAndTheTimerRunning)
{
    // No fixtures are copied here, so the list has nothing to show; both number combos still hold
    // their blank entry.
    openForm8();
    EXPECT_EQ(ctl("LIST6").count(), 0);
    EXPECT_EQ(items("COMBO8"), std::vector<std::string>{""});
    EXPECT_EQ(items("COMBO9"), std::vector<std::string>{""});
    EXPECT_TRUE(timerOn());
}

// Each case sets the three things that can raise a question (unsaved changes, a refused save, an
// open prescription), gives the answers, then checks whether FORM8 opened and what was left in the
// main window.
TEST_F(List, TheQuestionsBeforeOpening)
{
    struct Case {
        const char* what;
        int changes;
        const char* refused;
        const char* openFile;
        // Given in the order the boxes come up, one for each title expected below.
        std::vector<int> answers;
        std::vector<std::string> titles;
        bool opens;
    };
    const Case cases[] = {
        {"nothing to ask", 0, "0", "", {}, {}, true},
        {"changes not saved", 3, "0", "", {rt::IDNO}, {"ファイルに保存？"}, true},
        {"a refused save, then no", 0, "1", "", {rt::IDNO}, {"複数印刷"}, false},
        {"a refused save, then yes", 0, "1", "", {rt::IDYES}, {"複数印刷"}, true},
        {"an open prescription kept", 0, "0", kTanaka.c_str(), {rt::IDNO}, {"処方業務の終了"}, false},
        {"an open prescription ended", 0, "0", kTanaka.c_str(), {rt::IDYES}, {"処方業務の終了"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closes the FORM8 a previous case may have opened; otherwise it would still be loaded and
        // the check on c.opens would tell nothing about this case.
        BUTTON55_ON();
        h.dialogs.shown.clear();
        M.CHANGE_COUNT = static_cast<int16_t>(c.changes);
        M.SAVE_REFUSED = c.refused;
        M.EDIT66->setText(c.openFile);
        // The answers must be in place before the queue runs, because the boxes come up while the
        // event is being handled.
        for (int a : c.answers)
            h.answer(a);
        rt::postEvent("BUTTON54", "ON");
        h.runQueue();
        std::vector<std::string> titles;
        for (const auto& b : h.dialogs.shown)
            titles.push_back(b.title);
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(loadedForm8() != nullptr, c.opens);
        EXPECT_EQ(M.MAINFORM->enabled(), !c.opens);
        // The refusal mark is back at "0" whichever way the question was answered, so one refused
        // save does not ask again at the next attempt.
        EXPECT_EQ(M.SAVE_REFUSED, "0");
        // Opening clears the main window's state, for example a change count of 3 becomes 0. When
        // the user stays, the open file's name is kept.
        if (c.opens) {
            EXPECT_EQ(M.CHANGE_COUNT, 0);
            EXPECT_EQ(M.EDIT66->text(), "");
        } else {
            EXPECT_EQ(M.EDIT66->text(), c.openFile);
        }
    }
    // Reads the box left by the last case in the table, so that case has to stay last and has to
    // show this question.
    EXPECT_EQ(h.dialogs.shown.back().text, "現在表示している処方箋の処方業務を終了してよろしいですか？    ");
}

} // namespace
} // namespace palvex::test

namespace palvex::test {
namespace {

// Answering yes to the save question is not enough to open FORM8: if the save then stops, at a
// blank drug line or at its own confirmation, the main window keeps the typed text and the change
// count.
TEST_F(List, SaveThatWroteNothingKeepsTheTypedPrescription)
{
    struct Case {
        const char* what;
        const char* drugs;
        int saveAnswer;           // the save's own refusal or confirmation
        const char* lastTitle;
    };
    const Case cases[] = {
        {"blank line between drug lines", "ロキソニン錠６０ｍｇ\r\n\r\nムコスタ錠１００ｍｇ", rt::IDOK, "空欄の行"},
        {"save's confirmation declined", "ロキソニン錠６０ｍｇ", rt::IDNO, "保存"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.dialogs.shown.clear();
        M.EDIT33->setText("山田　太郎");
        M.EDIT53->setText(c.drugs);
        M.CHANGE_COUNT = 3;
        h.answer(rt::IDYES);   // save?
        h.answer(c.saveAnswer);
        rt::postEvent("BUTTON54", "ON");
        h.runQueue();
        // Two boxes are expected, the save question and then the save's own; the fatal check
        // guards the index on the next line.
        ASSERT_EQ(h.dialogs.shown.size(), 2u);
        EXPECT_EQ(h.dialogs.shown[1].title, c.lastTitle);
        EXPECT_EQ(loadedForm8(), nullptr);
        EXPECT_EQ(M.EDIT33->text(), "山田　太郎");
        EXPECT_EQ(M.EDIT53->text(), c.drugs);
        EXPECT_EQ(M.CHANGE_COUNT, 3);
    }
}

} // namespace
} // namespace palvex::test
