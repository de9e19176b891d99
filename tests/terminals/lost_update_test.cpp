// A save over a stored prescription that another terminal has open: refused by name, with
// FORM11 back for another name or a cancel. The terminal that has it open saves over it as before.
#include <gtest/gtest.h>

#include "app/core/module.h"
#include "app/store/store.h"
#include "tests/terminals/terminal_fixture.h"

namespace palvex::test {
namespace {

const std::string kStem = "2024_06_03_山田　太郎";
const std::string kFile = kStem + ".palv";
const Terminal kA{"PCA", "佐藤_PCA"};
const Terminal kB{"PCB", "鈴木_PCB"};

class LostUpdate : public TerminalTest {
protected:
    LostUpdate() : TerminalTest(kB) {}

    void fill(const std::string& drugs)
    {
        M.EDIT33->setText("山田　太郎");
        M.EDIT50->setText("令和06年06月03日");
        M.EDIT53->setText(drugs);
    }
};

// Terminal A: opens 山田, waits while B saves, then saves over its own file.
TEST_F(LostUpdate, ChildTerminalAOpensAndLaterSavesItsOwnFile)
{
    if (!isOtherTerminal())
        GTEST_SKIP() << "runs only as terminal A of SecondTerminalCannotReplaceAnOpenFile";
    openStored(kFile);
    ASSERT_EQ(M.EDIT66->text(), kFile);
    raise("a-open");
    ASSERT_TRUE(waitFor("b-saved"));

    M.EDIT53->setText("Rp1　Ａの追記");
    h.answer(rt::IDYES);
    presses = {"BUTTON142", "BUTTON133"};
    BUTTON16_ON();
    h.runQueue();
    EXPECT_EQ(formsShown, (std::vector<std::string>{"FORM13", "FORM11"}));
    EXPECT_EQ(titlesShown(), std::vector<std::string>{"保存"});
    EXPECT_EQ(M.EDIT66->text(), "");
}

TEST_F(LostUpdate, SecondTerminalCannotReplaceAnOpenFile)
{
    if (isOtherTerminal())
        GTEST_SKIP();
    writeStored(kFile, "山田　太郎", "Rp1　Ａの処方");
    startOther(kA, "LostUpdate.ChildTerminalAOpensAndLaterSavesItsOwnFile");
    ASSERT_TRUE(waitFor("a-open"));

    // 上書き保存 twice, each refused naming A's user; then a cancel keeps the form.
    fill("Rp1　Ｂの処方");
    M.CHANGE_COUNT = 2;
    h.answer(rt::IDYES);
    h.answer(rt::IDOK);
    h.answer(rt::IDOK);
    presses = {"BUTTON142", "BUTTON133", "BUTTON133", "BUTTON135"};
    BUTTON16_ON();
    h.runQueue();
    EXPECT_EQ(formsShown, (std::vector<std::string>{"FORM13", "FORM11", "FORM11", "FORM11"}));
    ASSERT_EQ(titlesShown(), (std::vector<std::string>{"保存", "入力中！", "入力中！"}));
    EXPECT_EQ(h.dialogs.shown[1].text, "現在この処方箋は他のユーザーが入力中です。       \r\n( ユーザー名：佐藤 )"
                                       "\r\n\r\n現在選択できません。後程再度選択して下さい。   ");
    EXPECT_EQ(h.dialogs.shown[1].style, rt::MB_OK | rt::MB_ICONINFORMATION);
    EXPECT_EQ(storedLinesOf(kFile).at(46), "Rp1　Ａの処方");
    EXPECT_EQ(M.EDIT53->text(), "Rp1　Ｂの処方");
    EXPECT_EQ(M.CHANGE_COUNT, 2);

    // Refused once more, then stored under a second name.
    h.dialogs.shown.clear();
    formsShown.clear();
    h.answer(rt::IDYES);
    h.answer(rt::IDOK);
    presses = {"BUTTON142", "BUTTON133", "BUTTON134"};
    BUTTON16_ON();
    h.runQueue();
    EXPECT_EQ(titlesShown(), (std::vector<std::string>{"保存", "入力中！"}));
    EXPECT_EQ(storedLinesOf(kStem + "(09_05_07).palv").at(46), "Rp1　Ｂの処方");
    EXPECT_EQ(storedLinesOf(kFile).at(46), "Rp1　Ａの処方");

    raise("b-saved");
    expectOtherPassed();
    // A's save went to its own file; B's stays beside it.
    EXPECT_EQ(storedLinesOf(kFile).at(46), "Rp1　Ａの追記");
    EXPECT_EQ(storedLinesOf(kStem + "(09_05_07).palv").at(46), "Rp1　Ｂの処方");
}

} // namespace
} // namespace palvex::test
