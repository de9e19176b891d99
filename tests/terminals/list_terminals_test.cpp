// Two terminals editing the department list at once, each a program of its own on one data
// root: a deletion acts only on the item its user picked, and no add undoes another's.
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "app/core/module.h"
#include "app/master/clinic_master.h"
#include "runtime/files/list_file.h"
#include "runtime/text/text.h"
#include "tests/terminals/terminal_fixture.h"

namespace palvex::test {
namespace {

const Terminal kA{"PCA", "佐藤_PCA"};
const Terminal kB{"PCB", "鈴木_PCB"};
const std::vector<std::string> kFive = {"内科", "外科", "小児科", "眼科＂特殊＂", "耳鼻科"};
// Enough adds each that two would meet between the read and the write of the other.
constexpr int kRacingAdds = 150;

class ListTerminals : public TerminalTest {
protected:
    ListTerminals() : TerminalTest(kB) {}
    void TearDown() override
    {
        unloadClinicMasterForms();
        TerminalTest::TearDown();
    }

    std::string listPath() const { return root() + "DEF_DATA/SINRYOU"; }
    std::vector<std::string> listed() const { return rt::readListFile(listPath()).value_or(std::vector<std::string>{}); }
    rt::Control& c(const char* name) { return form2()->control(name); }

    void openDepartments()
    {
        h.click(*M.BUTTON4);
        h.runQueue();
        ASSERT_NE(form2(), nullptr);
    }
    void registerText(const std::string& text)
    {
        c("EDIT55").setText(text);
        h.click(c("BUTTON6"));
        h.runQueue();
    }
    void deleteRow(int r)
    {
        h.clickRow(c("LIST1"), r);
        h.runQueue();
        auto* l = qobject_cast<QListWidget*>(c("LIST1").widget());
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, l->visualItemRect(l->item(r)).center());
        h.runQueue();
    }
    static std::string name(char who, int i) { return std::string(1, who) + rt::toWide(std::to_string(100 + i)); }
};

TEST_F(ListTerminals, ChildOtherTerminalDeletesRowOne)
{
    if (!isOtherTerminal())
        GTEST_SKIP() << "runs only as terminal A of DeletionAfterAnotherTerminalsActsOnlyOnThePickedItem";
    openDepartments();
    ASSERT_EQ(c("LIST1").count(), 5);
    raise("a-open");
    ASSERT_TRUE(waitFor("b-open"));
    h.answer(rt::IDYES);
    deleteRow(0);
    EXPECT_EQ(listed(), std::vector<std::string>(kFive.begin() + 1, kFive.end()));
    raise("a-deleted");
}

TEST_F(ListTerminals, DeletionAfterAnotherTerminalsActsOnlyOnThePickedItem)
{
    if (isOtherTerminal())
        GTEST_SKIP();
    rt::writeListFile(listPath(), kFive);
    startOther(kA, "ListTerminals.ChildOtherTerminalDeletesRowOne");
    ASSERT_TRUE(waitFor("a-open"));
    openDepartments();
    ASSERT_EQ(c("LIST1").count(), 5);
    raise("b-open");
    ASSERT_TRUE(waitFor("a-deleted"));
    expectOtherPassed();

    // Row 4 still shows 眼科＂特殊＂; in the file it is now item 3, and item 4 is 耳鼻科.
    h.answer(rt::IDYES);
    h.answer(rt::IDOK);
    deleteRow(3);
    EXPECT_EQ(titlesShown(), (std::vector<std::string>{"DELETE", "NOT EXIST!"}));
    EXPECT_EQ(listed(), (std::vector<std::string>{"外科", "小児科", "眼科＂特殊＂", "耳鼻科"}));
    ASSERT_EQ(c("LIST1").count(), 4);

    // Picked again where it now stands, it goes.
    h.answer(rt::IDYES);
    deleteRow(2);
    EXPECT_EQ(listed(), (std::vector<std::string>{"外科", "小児科", "耳鼻科"}));
}

TEST_F(ListTerminals, ChildOtherTerminalAddsAndRaces)
{
    if (!isOtherTerminal())
        GTEST_SKIP() << "runs only as terminal A of AddsOfTwoTerminalsAreAllKept";
    openDepartments();
    raise("a-open");
    ASSERT_TRUE(waitFor("b-open"));
    registerText("皮膚科");
    raise("a-added");
    ASSERT_TRUE(waitFor("go"));
    for (int i = 1; i <= kRacingAdds; ++i)
        registerText(name('A', i));
    EXPECT_TRUE(h.dialogs.shown.empty());
}

// One add after another's, then both adding as fast as they can: every item stays, each
// terminal's in its own order.
TEST_F(ListTerminals, AddsOfTwoTerminalsAreAllKept)
{
    if (isOtherTerminal())
        GTEST_SKIP();
    rt::writeListFile(listPath(), {"内科", "外科"});
    startOther(kA, "ListTerminals.ChildOtherTerminalAddsAndRaces");
    ASSERT_TRUE(waitFor("a-open"));
    openDepartments();
    raise("b-open");
    ASSERT_TRUE(waitFor("a-added"));
    registerText("耳鼻科");
    EXPECT_EQ(listed(), (std::vector<std::string>{"内科", "外科", "皮膚科", "耳鼻科"}));

    raise("go");
    for (int i = 1; i <= kRacingAdds; ++i)
        registerText(name('B', i));
    expectOtherPassed();
    EXPECT_TRUE(h.dialogs.shown.empty());
    const std::vector<std::string> items = listed();
    ASSERT_EQ(items.size(), size_t(4 + 2 * kRacingAdds));
    for (char who : {'A', 'B'}) {
        std::vector<std::string> own, expected;
        for (const std::string& item : items)
            if (item.rfind(std::string(1, who), 0) == 0)
                own.push_back(item);
        for (int i = 1; i <= kRacingAdds; ++i)
            expected.push_back(name(who, i));
        EXPECT_EQ(own, expected) << who;
    }
}

} // namespace
} // namespace palvex::test
