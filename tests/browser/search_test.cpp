// The six searches over the stored prescriptions, RESET, and a search that finds nothing.
#include <gtest/gtest.h>

#include "app/core/module.h"
#include "app/store/browser.h"
#include "runtime/text/text.h"
#include "tests/browser/browser_fixture.h"

namespace palvex::test {
namespace {

using Search = BrowserTest;

const std::string kIchiro = "2024_06_03_鈴木　一郎.palv";
const std::string kTaro = "2024_06_03_山田　太郎.palv";
const std::string kHanako = "2024_05_20_山田　花子.palv";

TEST_F(Search, EachBoxFindsByItsOwnLines)
{
    copyBrowserFixtures();
    openForm5();
    struct Case {
        const char* box;
        std::string typed;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"EDIT78", "山田", {kTaro, kHanako}},                // line 5, part of the name
        {"EDIT79", "ﾔﾏﾀﾞ", {kTaro, kHanako}},              // half-width typed, full width stored
        {"EDIT79", "スズキ", {kIchiro}},                     // full width typed, half width stored
        {"EDIT83", "123", {kIchiro, kTaro}},                 // " 123 " and "１２３", not "1234"
        {"EDIT85", "ロキソニン", {kIchiro}},                 // drug lines only, not the remark line 41
        {"EDIT88", "ロキソニン", {kTaro}},                   // remark line 41
        {"EDIT88", "腎機能", {kIchiro}},                     // remark line 42
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        typeIn(ctl(c.box), c.typed);
        EXPECT_FALSE(timerOn());                 // typing stops the refresh, Enter or not
        EXPECT_EQ(ctl("LIST3").count(), 5);      // nothing searched yet
        typeIn(ctl(c.box), "\n");
        EXPECT_EQ(listedNames(), c.found);
        EXPECT_EQ(ctl(c.box).text(), c.typed);   // the criterion stays, without the line break
        EXPECT_EQ(M.SEARCH_TEXT, c.typed);
        EXPECT_EQ(column(rows()[0], 1, 4), "1   ");
        EXPECT_FALSE(timerOn());
        h.click(ctl("BUTTON28"));
        h.runQueue();
        EXPECT_EQ(ctl("LIST3").count(), 5);
        EXPECT_EQ(ctl(c.box).text(), "");
        EXPECT_TRUE(timerOn());
    }
    EXPECT_TRUE(h.dialogs.shown.empty());
}

// A stored ID holding 0xFA58 (㈱, which Windows writes 0x878A) is found by the character as
// another program pastes it, as typed, and with the pair's own mark.
TEST_F(Search, AnIdHoldingAPairWindowsWritesAnotherWayIsFound)
{
    copyBrowserFixtures();
    const std::string kKimura = "2024_06_05_木村　花子.palv";
    copyFixture("store/id_pair.palv", "SYO_DATA/" + kKimura);
    openForm5();
    for (const std::string& pasted : {std::string("A㈱"), std::string("Ａ㈱ "), rt::fromSjis("A\xFA\x58")}) {
        SCOPED_TRACE(pasted);
        typeIn(ctl("EDIT83"), "");   // the user clicks into it first
        h.paste(ctl("EDIT83"), pasted);
        h.runQueue();
        typeIn(ctl("EDIT83"), "\n");
        EXPECT_EQ(listedNames(), std::vector<std::string>{kKimura});
        EXPECT_TRUE(h.dialogs.shown.empty());
        h.click(ctl("BUTTON28"));
        h.runQueue();
    }
}

TEST_F(Search, DoctorPickFindsItsNumberOnly)
{
    copyBrowserFixtures();
    openForm5();
    h.pick(ctl("COMBO11"), 3);   // 伊藤　三郎: line 28 "3", not "13", "0" or "-1"
    h.runQueue();
    EXPECT_EQ(listedNames(), std::vector<std::string>{kTaro});
    EXPECT_EQ(column(rows()[0], 86, 16), "伊藤　三郎      ");
    EXPECT_EQ(column(rows()[0], 68, 16), "令和06年06月03日");   // the first row shows its date
    EXPECT_FALSE(timerOn());

    h.pick(ctl("COMBO11"), 0);   // the blank item: the full list
    h.runQueue();
    EXPECT_EQ(ctl("LIST3").count(), 5);
    EXPECT_EQ(ctl("COMBO11").listIndex(), -1);
    EXPECT_TRUE(timerOn());
}

TEST_F(Search, NothingFoundTellsSoAndShowsTheFullList)
{
    copyBrowserFixtures();
    openForm5();
    h.answer(rt::IDOK);
    typeIn(ctl("EDIT83"), "ABC\n");   // "abc" is stored: case counts
    h.runQueue();
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].text, "検索結果はありません！");
    EXPECT_EQ(h.dialogs.shown[0].title, "NOT EXIST!");
    EXPECT_EQ(ctl("LIST3").count(), 5);
    EXPECT_EQ(ctl("EDIT83").text(), "");
    EXPECT_TRUE(timerOn());
}

TEST_F(Search, EnterInABlankBoxSearchesNothing)
{
    copyBrowserFixtures();
    openForm5();
    typeIn(ctl("EDIT78"), "  \n");
    h.runQueue();
    EXPECT_EQ(ctl("EDIT78").text(), "");
    EXPECT_EQ(ctl("LIST3").count(), 5);
    EXPECT_FALSE(timerOn());
    EXPECT_TRUE(h.dialogs.shown.empty());
}

// Coming back into a box selects its criterion; Enter then searches it again, it does not
// type the line break over it.
TEST_F(Search, EnterOverTheSelectedCriterionSearchesItAgain)
{
    copyBrowserFixtures();
    openForm5();
    typeIn(ctl("EDIT78"), "山田\n");
    h.runQueue();
    ASSERT_EQ(listedNames(), (std::vector<std::string>{kTaro, kHanako}));
    h.focus(ctl("EDIT78"));
    h.runQueue();
    ASSERT_EQ(ctl("EDIT78").selLength(), 2);
    h.key(ctl("EDIT78"), Qt::Key_Return);
    h.runQueue();
    EXPECT_EQ(ctl("EDIT78").text(), "山田");
    EXPECT_EQ(M.SEARCH_TEXT, "山田");
    EXPECT_EQ(listedNames(), (std::vector<std::string>{kTaro, kHanako}));
    EXPECT_TRUE(h.dialogs.shown.empty());
}

TEST_F(Search, FocusOnABoxEmptiesTheOtherCriteria)
{
    copyBrowserFixtures();
    openForm5();
    typeIn(ctl("EDIT85"), "ロキソニン\n");
    h.runQueue();
    ASSERT_EQ(ctl("LIST3").count(), 1);
    h.focus(ctl("EDIT88"));
    h.runQueue();
    EXPECT_EQ(ctl("EDIT85").text(), "");
    EXPECT_EQ(ctl("LIST3").count(), 1);   // the result stays until a new search
}

} // namespace
} // namespace palvex::test
