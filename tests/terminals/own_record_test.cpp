// "My own lock record" is the record named exactly by my key, for the in-use check and for the
// network form's deletion alike: PC1's terminal refuses what PC10 has open and may delete
// PC10's record, but not its own.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/module.h"
#include "app/store/form5.h"
#include "app/store/network.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "tests/terminals/terminal_fixture.h"

namespace palvex::test {
namespace {

namespace fs = std::filesystem;

const std::string kYamada = "2024_06_03_山田　太郎.palv";
const std::string kSuzuki = "2024_06_03_鈴木　一郎.palv";
const Terminal kPc1{"PC1", "山田_PC1"};
const Terminal kPc10{"PC10", "山田_PC10"};

class OwnRecord : public TerminalTest {
protected:
    OwnRecord() : TerminalTest(kPc1) {}

    std::string record(const Terminal& t) const { return root() + "USERS/" + t.key; }

    // The user key's row of the network form's list, clicked and deleted with Yes.
    void deleteKey(rt::Form& form12, const std::string& key)
    {
        rt::Control& files = form12.control("LIST11");
        for (int i = 0; i < files.count(); ++i)
            if (files.itemText(i) == key)
                form12.control("LIST10").setListIndex(i);
        ASSERT_GE(form12.control("LIST10").listIndex(), 0) << key;
        h.answer(rt::IDYES);
        h.click(form12.control("BUTTON143"));
        h.runQueue();
    }
};

// The terminal PC10: opens 山田 and keeps it open until PC1 is done.
TEST_F(OwnRecord, ChildTerminalPc10OpensYamada)
{
    if (!isOtherTerminal())
        GTEST_SKIP() << "runs only as PC10 of Pc1DeletesPc10sRecordButNotItsOwn";
    openStored(kYamada);
    ASSERT_EQ(M.EDIT66->text(), kYamada);
    EXPECT_EQ(rt::readPathFile(record(kPc10)), root() + "SYO_DATA/" + kYamada);
    raise("pc10-open");
    ASSERT_TRUE(waitFor("pc1-done"));
    // PC1 deleted the record; PC10 still sees PC1's and is refused 鈴木.
    EXPECT_FALSE(fs::exists(record(kPc10)));
    h.answer(rt::IDYES);   // 山田 is closed for FORM5
    h.answer(rt::IDOK);
    clickRowOf(kSuzuki);
    EXPECT_EQ(titlesShown(), (std::vector<std::string>{"処方業務の終了", "入力中！"}));
}

TEST_F(OwnRecord, Pc1DeletesPc10sRecordButNotItsOwn)
{
    if (isOtherTerminal())
        GTEST_SKIP();
    writeStored(kYamada, "山田　太郎", "Rp1　ＡＢＣ");
    writeStored(kSuzuki, "鈴木　一郎", "Rp1　ＤＥＦ");
    startOther(kPc10, "OwnRecord.ChildTerminalPc10OpensYamada");
    ASSERT_TRUE(waitFor("pc10-open"));

    // PC10's record is another terminal's for the in-use check; PC1 opens 鈴木 instead.
    h.answer(rt::IDOK);
    clickRowOf(kYamada);
    ASSERT_EQ(titlesShown(), std::vector<std::string>{"入力中！"});
    EXPECT_NE(h.dialogs.shown[0].text.find("( ユーザー名：山田 )"), std::string::npos);
    openStored(kSuzuki);
    ASSERT_EQ(M.EDIT66->text(), kSuzuki);

    // ... and for the network form: PC1 may delete it, but not its own.
    h.dialogs.shown.clear();
    std::unique_ptr<rt::Form> form12 = h.build(form12Def());
    h.runQueue();
    h.answer(rt::IDOK);
    deleteKey(*form12, kPc1.key);
    EXPECT_EQ(titlesShown(), std::vector<std::string>{"BAD USER NAME!"});
    EXPECT_TRUE(fs::exists(record(kPc1)));
    h.dialogs.shown.clear();
    h.dialogs.answers.clear();
    deleteKey(*form12, kPc10.key);
    EXPECT_EQ(titlesShown(), std::vector<std::string>{"DELETE"});
    EXPECT_FALSE(fs::exists(record(kPc10)));
    EXPECT_EQ(form12->control("LIST11").count(), 1);
    form12.reset();

    raise("pc1-done");
    expectOtherPassed();

    // With the record gone, 山田 is free again.
    h.dialogs.shown.clear();
    h.answer(rt::IDYES);   // 鈴木 is closed for FORM5
    clickRowOf(kYamada);
    EXPECT_EQ(titlesShown(), std::vector<std::string>{"処方業務の終了"});
}

} // namespace
} // namespace palvex::test
