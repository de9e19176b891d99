// The six searches of FORM8: what each finds, the fields it leaves, and the way back.
#include <gtest/gtest.h>

#include "app/core/module.h"
#include "app/print/batch_selection.h"
#include "tests/batch_select/batch_fixture.h"

namespace palvex::test {
namespace {

using Search = BatchSelectTest;

TEST_F(Search, EachFieldFindsByItsOwnLines)
{
    struct Case {
        const char* field;
        const char* typed;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"EDIT150", "田中", {kTanaka}},
        {"EDIT150", "子", {kYamamoto, kSato}},
        {"EDIT151", "ﾀﾅｶ", {kTanaka}},                      // half-width finds full-width
        {"EDIT151", "ｶｽﾞｺ", {kYamamoto}},                   // ｽ and ﾞ make ズ
        {"EDIT149", "123", {kTanaka}},                       // not 1234
        {"EDIT149", "１２３４", {kTakahashi}},
        {"EDIT155", "ロキソニン", {kTanaka}},                // a drug line, not the remark of 山本
        {"EDIT156", "ロキソニン", {kYamamoto}},
        {"EDIT156", "ダイエット", {kTakahashi}},             // the second remark line
    };
    copyBatchFixtures();
    openForm8();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        typeIn(ctl(c.field), std::string(c.typed) + "\n");
        EXPECT_EQ(listedNames(), c.found);
        EXPECT_EQ(ctl(c.field).text(), c.typed);
        EXPECT_EQ(M.SEARCH_TEXT, c.typed);
        EXPECT_FALSE(timerOn());
        EXPECT_EQ(ctl("COMBO8").count(), static_cast<int>(c.found.size()) + 1);
        EXPECT_TRUE(h.dialogs.shown.empty());
    }
}

// A stored ID holding 0xFA58 (㈱, which Windows writes 0x878A) is found by the character as
// another program pastes it.
TEST_F(Search, AnIdHoldingAPairWindowsWritesAnotherWayIsFound)
{
    copyBatchFixtures();
    const std::string kKimura = "2024_06_05_木村　花子.palv";
    copyFixture("store/id_pair.palv", "SYO_DATA/" + kKimura);
    openForm8();
    typeIn(ctl("EDIT149"), "");   // the user clicks into it first
    h.paste(ctl("EDIT149"), "A㈱");
    h.runQueue();
    typeIn(ctl("EDIT149"), "\n");
    EXPECT_EQ(listedNames(), std::vector<std::string>{kKimura});
    EXPECT_TRUE(h.dialogs.shown.empty());
}

TEST_F(Search, DoctorChoiceFindsTheIndexAndTheBlankBringsBackTheList)
{
    copyBatchFixtures();
    openForm8();
    h.pick(ctl("COMBO12"), 3);
    h.runQueue();
    EXPECT_EQ(listedNames(), std::vector<std::string>{kTakahashi});
    EXPECT_EQ(M.SEARCH_MODE, 6);
    EXPECT_FALSE(timerOn());

    h.pick(ctl("COMBO12"), 0);
    h.runQueue();
    EXPECT_EQ(ctl("LIST6").count(), 4);
    EXPECT_EQ(ctl("COMBO12").listIndex(), -1);
    EXPECT_TRUE(timerOn());
}

TEST_F(Search, TypingWithoutEnterOnlyStopsTheRefreshAndFocusEmptiesTheOthers)
{
    copyBatchFixtures();
    openForm8();
    typeIn(ctl("EDIT150"), "山田");
    EXPECT_FALSE(timerOn());
    EXPECT_EQ(ctl("LIST6").count(), 4);

    h.pick(ctl("COMBO12"), 2);
    h.runQueue();
    typeIn(ctl("EDIT156"), "腰");
    EXPECT_EQ(ctl("EDIT150").text(), "");
    EXPECT_EQ(ctl("COMBO12").listIndex(), -1);
    EXPECT_EQ(listedNames(), std::vector<std::string>{kSato});   // the doctor's result stays

    // Enter in a field of blanks: nothing searched, the field ends empty.
    typeIn(ctl("EDIT149"), "　 \n");
    EXPECT_EQ(ctl("EDIT149").text(), "");
    EXPECT_EQ(ctl("EDIT156").text(), "");
    EXPECT_EQ(listedNames(), std::vector<std::string>{kSato});
    EXPECT_FALSE(timerOn());
}

// Coming back into a field selects its criterion; Enter then searches it again, it does not
// type the line break over it.
TEST_F(Search, EnterOverTheSelectedCriterionSearchesItAgain)
{
    copyBatchFixtures();
    openForm8();
    typeIn(ctl("EDIT150"), "田中\n");
    ASSERT_EQ(listedNames(), std::vector<std::string>{kTanaka});
    h.focus(ctl("EDIT150"));
    h.runQueue();
    ASSERT_EQ(ctl("EDIT150").selLength(), 2);
    h.key(ctl("EDIT150"), Qt::Key_Return);
    h.runQueue();
    EXPECT_EQ(ctl("EDIT150").text(), "田中");
    EXPECT_EQ(M.SEARCH_TEXT, "田中");
    EXPECT_EQ(listedNames(), std::vector<std::string>{kTanaka});
}

TEST_F(Search, NothingFoundSaysSoAndResets)
{
    copyBatchFixtures();
    openForm8();
    h.answer(rt::IDOK);
    typeIn(ctl("EDIT149"), "abc\n");   // 山本's ID is ABC
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], std::make_pair(std::string("検索結果はありません！"), std::string("NOT EXIST!")));
    EXPECT_EQ(ctl("LIST6").count(), 4);
    EXPECT_EQ(ctl("EDIT149").text(), "");
    EXPECT_TRUE(timerOn());
}

TEST_F(Search, HitsOpenElsewhereAreMarkedAndStopAtTheRowLimit)
{
    for (int i = 1; i <= 120; ++i)
        writeStored("2023_01_" + std::to_string(1000 + i) + "_患者.palv", {{5, "患者　" + std::to_string(i)}});
    writeLockRecord("鈴木_PC2", "SYO_DATA/2023_01_1120_患者.palv");
    openForm8();
    h.click(ctl("RADIO7"));   // 100
    h.runQueue();
    typeIn(ctl("EDIT150"), "患者\n");
    ASSERT_EQ(ctl("LIST6").count(), 100);
    EXPECT_EQ(listedNames().front(), "2023_01_1120_患者.palv");
    EXPECT_EQ(column(rows().front(), 128, 2), "！");
    EXPECT_EQ(column(rows()[1], 128, 2), "  ");
    EXPECT_EQ(items("COMBO9").back(), "100");
}

} // namespace
} // namespace palvex::test
