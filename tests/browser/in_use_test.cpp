// Other terminals' lock records: the in-use mark of the list and the refusal of a chosen row.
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

using InUse = BrowserTest;

const std::string kTaro = "SYO_DATA/2024_06_03_山田　太郎.palv";
const std::string kIchiro = "SYO_DATA/2024_06_03_鈴木　一郎.palv";
const std::string kRefusal = "現在この処方箋は他のユーザーが入力中です。       \r\n( ユーザー名：鈴木 )\r\n\r\n"
                             "現在選択できません。後程再度選択して下さい。   ";

TEST_F(InUse, AnotherUsersRecordMarksAndRefusesTheOwnIsIgnored)
{
    copyBrowserFixtures();
    writeLockRecord("鈴木_PC2", kTaro);
    writeLockRecord("山田_PC1", kIchiro);   // this terminal's own record
    writeLockRecord("高橋_PC3", "");        // nothing open
    openForm5();
    const std::vector<std::string> r = rows();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(column(r[1], 128, 10), "！" + std::string(8, ' '));
    EXPECT_EQ(fileListRowPath(r[1]), kTaro);
    EXPECT_EQ(column(r[1], 158, static_cast<int>(rt::lenB(kTaro))), kTaro);
    EXPECT_EQ(column(r[0], 128, 10), "属" + std::string(8, ' '));

    // The own record's prescription: chosen without a word.
    h.clickRow(ctl("LIST3"), 0);
    h.runQueue();
    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_EQ(ctl("EDIT92").text(), "2024_06_03_鈴木　一郎.palv");
    EXPECT_TRUE(ctl("RADIO14").checked());
    EXPECT_TRUE(ctl("BUTTON145").enabled());
    EXPECT_FALSE(timerOn());

    // Another user's: the refusal, and nothing stays chosen.
    h.answer(rt::IDOK);
    h.clickRow(ctl("LIST3"), 1);
    h.runQueue();
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "入力中！");
    EXPECT_EQ(h.dialogs.shown[0].text, kRefusal);
    EXPECT_EQ(ctl("LIST3").listIndex(), -1);
    EXPECT_EQ(ctl("EDIT92").text(), "");
    for (const char* radio : {"RADIO13", "RADIO14", "RADIO15"}) {
        EXPECT_FALSE(ctl(radio).checked()) << radio;
        EXPECT_FALSE(ctl(radio).enabled()) << radio;
    }
    EXPECT_FALSE(ctl("BUTTON145").enabled());
    EXPECT_TRUE(timerOn());
    EXPECT_EQ(M.LOCK_BLOCKED, 0);   // a click only shows the refusal
}

TEST_F(InUse, CheckReportsToTheOpenAndDeleteCallers)
{
    copyBrowserFixtures();
    writeLockRecord("鈴木_PC2", kTaro);
    openForm5();
    ctl("LIST3").setListIndex(1);
    M.LOCK_CHECK_MODE = 3;
    h.answer(rt::IDOK);
    HIRAKU_CHECK();
    EXPECT_EQ(M.LOCK_BLOCKED, 1);
    EXPECT_EQ(M.LOCK_CHECK_MODE, 0);

    ctl("LIST3").setListIndex(0);
    M.LOCK_CHECK_MODE = 1;
    HIRAKU_CHECK();
    EXPECT_EQ(M.LOCK_BLOCKED, 0);
    EXPECT_EQ(M.LOCK_CHECK_MODE, 1);
    EXPECT_EQ(h.dialogs.shown.size(), 1u);
}

TEST_F(InUse, RecordsThatNameTheSameFileOtherwise)
{
    copyBrowserFixtures();
    // A key that only begins with this terminal's is another terminal.
    writeLockRecord("山田_PC10", kTaro);
    // A terminal reaching this folder through a shared root records the longer path.
    writeLockRecord("鈴木_PC2", "/srv/share/PALVEXRX/SYO_DATA/2024_05_20_山田　花子.palv");
    openForm5();
    const std::vector<std::string> r = rows();
    EXPECT_EQ(column(r[1], 128, 2), "！");
    EXPECT_EQ(column(r[2], 128, 2), "！");

    h.answer(rt::IDOK);
    h.clickRow(ctl("LIST3"), 1);
    h.runQueue();
    h.answer(rt::IDOK);
    h.clickRow(ctl("LIST3"), 2);
    h.runQueue();
    ASSERT_EQ(h.dialogs.shown.size(), 2u);
    EXPECT_NE(h.dialogs.shown[0].text.find("( ユーザー名：山田 )"), std::string::npos);
    EXPECT_EQ(h.dialogs.shown[1].text, kRefusal);
}

TEST_F(InUse, UnreadableRecordTellsToChooseAgainAndRelists)
{
    copyBrowserFixtures();
    writeBytes("USERS/鈴木_PC2", std::string(100, ' '));   // shorter than a record
    openForm5();
    ASSERT_EQ(ctl("LIST3").count(), 5);   // the list passes it over
    h.answer(rt::IDOK);
    h.clickRow(ctl("LIST3"), 0);
    h.runQueue();
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "SORRY  !");
    EXPECT_EQ(h.dialogs.shown[0].text, "Can't access  !    \r\n\r\nもう一度選択して下さい。           ");
    EXPECT_EQ(ctl("LIST3").count(), 5);
    EXPECT_EQ(ctl("LIST3").listIndex(), -1);
    EXPECT_TRUE(timerOn());
    EXPECT_TRUE(h.errors.empty());
}

} // namespace
} // namespace palvex::test
