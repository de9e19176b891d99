// FORM5's list from a fixture data folder: order, numbers, columns, status marks, and the
// opening and leaving of the form.
#include <gtest/gtest.h>

#include "app/core/module.h"
#include "app/store/browser.h"
#include "app/store/file_list_row.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/text/text.h"
#include "tests/browser/browser_fixture.h"

namespace palvex::test {
namespace {

using List = BrowserTest;

TEST_F(List, FixtureFolderNewestFirstWithItsColumns)
{
    copyBrowserFixtures();
    openForm5();
    EXPECT_TRUE(form5().visible());
    EXPECT_FALSE(M.MAINFORM->enabled());
    EXPECT_EQ(listedNames(), (std::vector<std::string>{
                                 "2024_06_03_鈴木　一郎.palv", "2024_06_03_山田　太郎.palv", "2024_05_20_山田　花子.palv",
                                 "2024_04_01_長谷川　由美子様方.palv", "2024_03_15_メモ.palv"}));
    const std::vector<std::string> r = rows();
    struct Expect {
        std::string number, name, age, birth, issue, doctor, remarks, status;
    };
    const Expect expected[] = {
        {"1", "鈴木　一郎", "8", "平成28年01月05日", "令和06年06月03日", "", "", "属"},
        {"2", "山田　太郎", "45", "昭和54年03月12日", "", "伊藤　三郎", "ロキソニン錠は食後", "済"},
        {"3", "山田　花子", "70", "昭和29年11月30日", "令和06年05月20日", "", "", "＊"},
        {"4", "長谷川　由美子様", "102", "大正11年04月01日", "令和06年04月01日", "", "備考の長い文章がここ", ""},
        {"5", "", "", "", "", "", "", ""},
    };
    ASSERT_EQ(r.size(), 5u);
    for (size_t i = 0; i < r.size(); ++i) {
        const Expect& e = expected[i];
        const auto trimmed = [&](int start, int width) {
            std::string s = column(r[i], start, width);
            return s.erase(s.find_last_not_of(' ') + 1);
        };
        SCOPED_TRACE(r[i]);
        EXPECT_EQ(trimmed(1, 4), e.number);
        EXPECT_EQ(trimmed(6, 16), e.name);
        EXPECT_EQ(column(r[i], 23, 19), "2024/06/03 09:05:07");
        EXPECT_EQ(trimmed(44, 3), e.age);
        EXPECT_EQ(trimmed(50, 16), e.birth);
        EXPECT_EQ(trimmed(68, 16), e.issue);
        EXPECT_EQ(trimmed(86, 16), e.doctor);
        EXPECT_EQ(trimmed(104, 20), e.remarks);
        EXPECT_EQ(trimmed(128, 10), e.status);
        EXPECT_EQ(column(r[i], 138, 20), std::string(20, ' '));
        EXPECT_EQ(fileListRowPath(r[i]).rfind("SYO_DATA/", 0), 0u);
    }
    // The doctor list of the search: a blank first item, then the names without blank lines.
    rt::Control& combo = ctl("COMBO11");
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(1), "佐藤　一郎");
    EXPECT_EQ(combo.itemText(3), "伊藤　三郎");
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_EQ(M.DOCTOR_COUNT, 3);
}

TEST_F(List, UnreadableFileIsListedByItsNameAndTime)
{
    copyBrowserFixtures();
    expectRowsForUnreadableAndDamagedFiles([this] { openForm5(); });
}

TEST_F(List, EmptyFolderGivesAnEmptyListAndBackGivesTheMainWindow)
{
    openForm5();
    EXPECT_EQ(ctl("LIST3").count(), 0);
    EXPECT_TRUE(timerOn());
    h.click(ctl("BUTTON27"));
    h.runQueue();
    EXPECT_EQ(loadedForm5(), nullptr);
    EXPECT_TRUE(M.MAINFORM->enabled());
}

TEST_F(List, KeyOfTheBareComputerNameMayNotOpen)
{
    rt::writePathFile("USER_NAME", "PC1");
    h.answer(rt::IDOK);
    rt::postEvent("BUTTON26", "ON");
    h.runQueue();
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "CAUTION  !");
    EXPECT_EQ(h.dialogs.shown[0].text,
              "ユーザー名が設定されていませんので、ファイルを開くことはできません。   \r\n\r\n"
              "「Network」ボタンによってユーザー名を設定して下さい。   ");
    EXPECT_EQ(loadedForm5(), nullptr);
    EXPECT_TRUE(M.MAINFORM->enabled());
}

TEST_F(List, UnsavedChangesAskFirstAndARefusedSaveAsksToOpen)
{
    M.CHANGE_COUNT = 3;   // no patient name: the save refuses
    h.answer(rt::IDYES);  // save?
    h.answer(rt::IDOK);   // the refusal
    h.answer(rt::IDNO);   // open anyway?
    rt::postEvent("BUTTON26", "ON");
    h.runQueue();
    ASSERT_EQ(h.dialogs.shown.size(), 3u);
    EXPECT_EQ(h.dialogs.shown[0].title, "ファイルに保存？");
    EXPECT_EQ(h.dialogs.shown[2].text, "ファイルを開きますか？   ");
    EXPECT_EQ(M.SAVE_REFUSED, "0");
    EXPECT_EQ(loadedForm5(), nullptr);
    EXPECT_EQ(M.CHANGE_COUNT, 3);
}

TEST_F(List, SaveThatWroteNothingKeepsTheTypedPrescription)
{
    struct Case {
        const char* what;
        const char* drugs;
        int saveAnswer;           // the save's own confirmation or refusal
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
        rt::postEvent("BUTTON26", "ON");
        h.runQueue();
        ASSERT_EQ(h.dialogs.shown.size(), 2u);
        EXPECT_EQ(h.dialogs.shown[1].title, c.lastTitle);
        EXPECT_EQ(loadedForm5(), nullptr);
        EXPECT_EQ(M.EDIT33->text(), "山田　太郎");
        EXPECT_EQ(M.EDIT53->text(), c.drugs);
        EXPECT_EQ(M.CHANGE_COUNT, 3);
        EXPECT_TRUE(rt::listFiles("SYO_DATA/").empty());
    }
}

TEST_F(List, DoubleClickAsksAndOpensOnYes)
{
    copyBrowserFixtures();
    openForm5();
    h.answer(rt::IDNO);
    doubleClickRow(0);
    h.runQueue();
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "open!");
    EXPECT_EQ(h.dialogs.shown[0].text, "2024_06_03_鈴木　一郎.palv\r\n\r\nこのファイルを開きます。　よろしいですか？ ");
    EXPECT_NE(loadedForm5(), nullptr);
    EXPECT_FALSE(timerOn());

    h.answer(rt::IDYES);
    doubleClickRow(0);
    h.runQueue();
    EXPECT_EQ(loadedForm5(), nullptr);
    EXPECT_EQ(M.EDIT33->text(), "鈴木　一郎");
    EXPECT_EQ(rt::readPathFile("USERS/山田_PC1"), "SYO_DATA/2024_06_03_鈴木　一郎.palv");
}

} // namespace
} // namespace palvex::test
