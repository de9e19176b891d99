// Choosing rows by clicks and by number range, each choice tested against the other terminals'
// lock records.
#include <cstdio>
#include <gtest/gtest.h>
#include <tuple>

#include "app/core/module.h"
#include "app/print/batch_selection.h"
#include "tests/batch_select/batch_fixture.h"

namespace palvex::test {
namespace {

using Select = BatchSelectTest;

// Chooses rows by click or by the numbers in COMBO8 and COMBO9, and checks what the lock records
// in USERS make of each choice. A record under another terminal's key that names a chosen row
// refuses the whole choice, not just that row. The expected message is put together from a
// sentence for one or several rows, a run of blanks, the user's name and this closing text. After
// a refusal the refresh timer comes back on, unless a search result is on show, which a relist
// would replace. Each answer is queued before the action that brings up its box, and boxes() keeps
// growing through a test.
const std::string kLater = "\r\n\r\n現在印刷できません。後程再度選択して下さい。   ";
const std::string kOneRow = "選択された処方箋は他のユーザーが入力中です。";
const std::string kSeveral = "選択された処方箋の中に他のユーザーが入力中の処方箋があります。";

// Rows top to bottom: 0 山本, 1 高橋, 2 田中, 3 佐藤.
TEST_F(Select, ClicksToggleRowsAndHoldTheRefreshWhileAnyIsSelected)
{
    copyBatchFixtures();
    openForm8();
    click(0);
    click(2);
    EXPECT_EQ(selectedRows(), (std::vector<int>{0, 2}));
    EXPECT_FALSE(timerOn());
    EXPECT_EQ(form8SelectedPaths(), (std::vector<std::string>{"SYO_DATA/" + kYamamoto, "SYO_DATA/" + kTanaka}));
    // Deselecting one of two rows must not restart the refresh, as a relist would drop the row
    // still chosen. Only the last deselection switches the timer on.
    click(0);
    EXPECT_EQ(selectedRows(), std::vector<int>{2});
    EXPECT_FALSE(timerOn());
    click(2);
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_TRUE(timerOn());
    EXPECT_TRUE(h.dialogs.shown.empty());
}

TEST_F(Select, ARowOpenElsewhereRefusesTheWholeChoice)
{
    copyBatchFixtures();
    writeLockRecord("山田_PC1", "SYO_DATA/" + kSato);       // this terminal's own record
    writeLockRecord("高橋_PC3", "");                        // nothing open
    writeLockRecord("鈴木_PC2", "SYO_DATA/" + kTanaka);
    openForm8();
    // The mark fills two of the column's ten places and eight blanks fill the rest.
    EXPECT_EQ(column(rows()[2], 128, 10), "！" + std::string(8, ' '));
    click(3);   // own record: no word
    // Rows 3 and 0 are now both selected, so the click on row 2 makes three. One locked row among
    // them clears all three and brings the wording for several.
    click(0);
    EXPECT_TRUE(h.dialogs.shown.empty());
    h.answer(rt::IDOK);
    click(2);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].first, kSeveral + "    \r\n( ユーザー名：鈴木 )" + kLater);
    EXPECT_EQ(boxes()[0].second, "入力中！");
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_TRUE(timerOn());
    EXPECT_EQ(M.LOCK_BLOCKED, 0);   // a click only shows the refusal

    // One row alone, while a search is on show: the refresh stays off.
    typeIn(ctl("EDIT150"), "田中\n");
    h.answer(rt::IDOK);
    // The search left 田中 as the only row, so index 0 is now the locked one and the choice is a
    // single row.
    click(0);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].first, kOneRow + "    \r\n( ユーザー名：鈴木 )" + kLater);
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_FALSE(timerOn());
}

// Ownership goes by the whole key: neither the same staff name nor a key that begins with this
// terminal's makes a record its own.
TEST_F(Select, KeysThatOnlyResembleTheOwnAreOtherTerminals)
{
    copyBatchFixtures();
    writeLockRecord("PC2", "SYO_DATA/" + kSato);             // a key without a staff name
    writeLockRecord("山田_PC10", "SYO_DATA/" + kTanaka);     // holds this terminal's key
    openForm8();
    h.answer(rt::IDOK);
    click(3);
    h.answer(rt::IDOK);
    // The first refusal cleared row 3, so this click is again a choice of one row, with its own
    // box and its own answer.
    click(2);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_NE(boxes()[0].first.find("( ユーザー名： )"), std::string::npos);
    EXPECT_NE(boxes()[1].first.find("( ユーザー名：山田 )"), std::string::npos);
}

TEST_F(Select, AnUnreadableRecordTellsToChooseAgainWithAFreshList)
{
    copyBatchFixtures();
    writeBytes("USERS/鈴木_PC2", std::string(100, ' '));   // shorter than a record
    openForm8();
    ASSERT_EQ(ctl("LIST6").count(), 4);
    h.answer(rt::IDOK);
    // No record names this row; one unreadable record is enough to refuse it.
    click(1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], std::make_pair(std::string("Can't access  !    \r\n\r\nもう一度選択して下さい。           "),
                                         std::string("SORRY  !")));
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_EQ(ctl("LIST6").count(), 4);
    EXPECT_TRUE(timerOn());
    EXPECT_TRUE(h.errors.empty());
}

TEST_F(Select, RangeSelectsInEitherOrderAndTheEmptyNumberIsRefused)
{
    copyBatchFixtures();
    openForm8();
    click(0);
    // Entry 0 is the empty one, so entry and number agree, and number n stands for row n - 1. From
    // 3 to 2 is put in order as 2 to 3 and selects rows 1 and 2, replacing the clicked row 0.
    h.pick(ctl("COMBO8"), 3);
    h.pick(ctl("COMBO9"), 2);
    h.runQueue();
    h.click(ctl("BUTTON58"));
    h.runQueue();
    EXPECT_EQ(selectedRows(), (std::vector<int>{1, 2}));
    EXPECT_EQ(ctl("COMBO8").text(), "2");
    EXPECT_EQ(ctl("COMBO9").text(), "3");
    EXPECT_FALSE(timerOn());

    // An empty end is refused before the selection is touched, so rows 1 and 2 stay chosen and the
    // refresh stays off.
    h.pick(ctl("COMBO9"), 0);
    h.runQueue();
    h.answer(rt::IDOK);
    h.click(ctl("BUTTON58"));
    h.runQueue();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], std::make_pair(std::string("複数選択 No.の設定に誤りがあります。      "),
                                         std::string("BAD NUMBER!")));
    EXPECT_EQ(selectedRows(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(timerOn());

    h.click(ctl("BUTTON59"));
    h.runQueue();
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_EQ(ctl("COMBO8").listIndex(), 0);
    EXPECT_EQ(ctl("COMBO9").listIndex(), 0);
    EXPECT_TRUE(timerOn());
}

TEST_F(Select, RangeOverARowOpenElsewhere)
{
    copyBatchFixtures();
    writeLockRecord("鈴木_PC2", "SYO_DATA/" + kTanaka);
    openForm8();
    // Numbers 1 to 4 cover rows 0 to 3 with the locked row 2 among them, while 3 to 3 is that row
    // alone. The blanks before the line break differ between the two texts and from the four after
    // a click.
    for (auto [from, to, text] : {std::tuple{1, 4, kSeveral + "     "}, std::tuple{3, 3, kOneRow + "      "}}) {
        // Picked anew in each pass, because the refusal puts the numbers back to the empty entry.
        h.pick(ctl("COMBO8"), from);
        h.pick(ctl("COMBO9"), to);
        h.runQueue();
        h.answer(rt::IDOK);
        h.click(ctl("BUTTON58"));
        h.runQueue();
        ASSERT_FALSE(boxes().empty());
        EXPECT_EQ(boxes().back().first, text + "\r\n( ユーザー名：鈴木 )" + kLater);
        // No search: a fresh list with the refresh on.
        EXPECT_TRUE(selectedRows().empty());
        EXPECT_EQ(ctl("COMBO8").listIndex(), 0);
        EXPECT_TRUE(timerOn());
    }

    // With a search on show: the rows stay, unselected, the numbers empty, the refresh off.
    typeIn(ctl("EDIT150"), "一郎\n");
    h.pick(ctl("COMBO8"), 1);
    h.pick(ctl("COMBO9"), 1);
    h.runQueue();
    h.answer(rt::IDOK);
    h.click(ctl("BUTTON58"));
    h.runQueue();
    // A relist here would bring back all four rows, so the single name shows that the search
    // result was kept.
    EXPECT_EQ(listedNames(), std::vector<std::string>{kTanaka});
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_EQ(ctl("COMBO9").listIndex(), 0);
    EXPECT_FALSE(timerOn());
}

TEST_F(Select, RangeBeyondAShortenedListTestsTheRowsThereAre)
{
    copyBatchFixtures();
    openForm8();
    std::remove(("SYO_DATA/" + kYamamoto).c_str());
    // Locks what becomes the last row once 山本 is gone, so a refusal can only come from testing the
    // list to its end.
    writeLockRecord("鈴木_PC2", "SYO_DATA/" + kSato);
    SAIHYOUJI_2();   // the refresh leaves the numbers 1 to 4 on offer
    ASSERT_EQ(ctl("LIST6").count(), 3);
    // Numbers 2 to 4 mean rows 1 to 3, but the shortened list ends at row 2. The range has to stop
    // there without an error and still test that row.
    h.pick(ctl("COMBO8"), 2);
    h.pick(ctl("COMBO9"), 4);
    h.runQueue();
    h.answer(rt::IDOK);
    h.click(ctl("BUTTON58"));
    h.runQueue();
    ASSERT_EQ(boxes().size(), 1u);   // 佐藤, now row 3, was tested
    EXPECT_EQ(boxes()[0].second, "入力中！");
    EXPECT_TRUE(h.errors.empty());
}

} // namespace
} // namespace palvex::test
