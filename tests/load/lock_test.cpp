// This terminal's open-lock record after a load, the refusal of a prescription that another
// terminal has open, and loads that end with the access message instead of a success.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/module.h"
#include "app/store/store.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"
#include "tests/load/load_fixture.h"

namespace palvex::test {
namespace {

namespace fs = std::filesystem;

const std::string kStem = "2024_06_03_山田　太郎";
const std::string kFile = kStem + ".palv";
const std::string kPath = "SYO_DATA/" + kFile;

using LoadLock = LoadTest;

TEST_F(LoadLock, ExistingRecordRewrittenInPlaceKeepingItsTail)
{
    givenStored("save/complete", kStem);
    const std::string oldPath = "SYO_DATA/2024_05_31_長い名前の以前の患者さんです(10_11_12).palv";
    std::string record = rt::toSjis(oldPath) + std::string(1900 - rt::lenB(oldPath), ' ');
    record += "末尾" + std::string(96, 'x');
    writeBytes(ownLock(), record);

    load(kFile);

    const std::string expected = rt::toSjis(kPath) + std::string(1900 - rt::lenB(kPath), ' ') + "末尾" + std::string(96, 'x');
    EXPECT_EQ(bytes(ownLock()), expected);
}

TEST_F(LoadLock, DamagedOwnRecordIsWrittenAfresh)
{
    // A record cut short would make every other terminal's in-use check fail.
    givenStored("save/complete", kStem);
    writeBytes(ownLock(), rt::toSjis("SYO_DATA/壊"));

    load(kFile);

    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_EQ(bytes(ownLock()), freshLockRecord(kPath));
    EXPECT_EQ(M.EDIT33->text(), "山田　太郎");
}

TEST_F(LoadLock, RefusedWhileAnotherTerminalHasItOpen)
{
    struct Case {
        std::string otherKey;
        std::string shownName;
    };
    // A key that merely contains this terminal's key (PC1 in PC10) is another terminal too.
    for (const Case& c : {Case{"佐藤一郎_PC2", "佐藤一郎"}, Case{"山田花子_PC10", "山田花子"}}) {
        SCOPED_TRACE(c.otherKey);
        givenStored("save/complete", kStem);
        rt::writePathFile("USERS/" + c.otherKey, kPath);
        h.dialogs.shown.clear();
        h.answer(rt::IDOK);

        load(kFile);

        ASSERT_EQ(titlesShown(), std::vector<std::string>{"入力中！"});
        EXPECT_EQ(h.dialogs.shown[0].text, "現在この処方箋は他のユーザーが入力中です。       \r\n( ユーザー名：" +
                                               c.shownName + " )\r\n\r\n現在選択できません。後程再度選択して下さい。   ");
        ASSERT_NE(form5(), nullptr);
        EXPECT_EQ(form5()->control("LIST3").listIndex(), -1);
        EXPECT_EQ(M.LOCK_BLOCKED, 0);
        EXPECT_EQ(M.LOCK_CHECK_MODE, 0);
        EXPECT_EQ(M.EDIT66->text(), "");
        EXPECT_EQ(M.EDIT33->text(), "");
        EXPECT_FALSE(mainform->enabled());
        EXPECT_FALSE(rt::fileExists(ownLock()));
        form5()->close();
        rt::removeFile("USERS/" + c.otherKey);
    }
}

TEST_F(LoadLock, OwnRecordHoldingTheSameFileDoesNotRefuse)
{
    givenStored("save/complete", kStem);
    rt::writePathFile(ownLock(), kPath);   // left behind by a crash

    load(kFile);

    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_EQ(M.EDIT66->text(), kFile);
    EXPECT_EQ(bytes(ownLock()), freshLockRecord(kPath));
}

TEST_F(LoadLock, NoRowChosenOnlyAsksForOne)
{
    givenStored("save/complete", kStem);
    rt::writePathFile("USERS/佐藤一郎_PC2", kPath);
    h.answer(rt::IDOK);

    load("");

    ASSERT_EQ(titlesShown(), std::vector<std::string>{"not select!"});
    EXPECT_EQ(h.dialogs.shown[0].text, "リストが選択されていません！  ");
    EXPECT_NE(form5(), nullptr);
    EXPECT_FALSE(mainform->enabled());
    EXPECT_FALSE(rt::fileExists(ownLock()));
}

TEST_F(LoadLock, ClearAllBlanksTheRecordEvenWhenItWasDamaged)
{
    // A short record would be a damaged file (54) under the record lock, which ends the program.
    for (const std::string& before : {std::string(), rt::toSjis("SYO_DATA/壊")}) {
        givenStored("save/complete", kStem);
        load(kFile);
        ASSERT_EQ(M.EDIT66->text(), kFile);
        if (!before.empty())
            writeBytes(ownLock(), before);

        ZENBU_KESU();

        EXPECT_TRUE(h.errors.empty());
        EXPECT_EQ(M.EDIT66->text(), "");
        EXPECT_EQ(bytes(ownLock()), std::string(1900, ' ') + std::string(100, '\0'));
    }
}

// The load ends with "Can't access  !" and a blank, usable main window; nothing is recorded.
class LoadAccessFailure : public LoadTest {
protected:
    void expectAccessFailure()
    {
        ASSERT_EQ(titlesShown(), std::vector<std::string>{"SORRY  !"});
        EXPECT_EQ(h.dialogs.shown[0].text, "Can't access  !    \r\n\r\nもう一度選択して下さい。           ");
        EXPECT_EQ(form5(), nullptr);
        EXPECT_TRUE(mainform->enabled());
        EXPECT_TRUE(mainform->visible());
        EXPECT_EQ(M.EDIT33->text(), "");
        EXPECT_EQ(M.EDIT53->text(), "");
        // No file name or marks of the failed load are left for a later save to use.
        EXPECT_EQ(M.EDIT66->text(), "");
        for (rt::Control* column : {M.LIST7, M.LIST15}) {
            EXPECT_EQ(column->count(), 1000);
            EXPECT_FALSE(column->selected(0)) << column->name();
            EXPECT_EQ(column->itemText(0), "  □");
        }
        EXPECT_EQ(M.CHANGE_COUNT, 0);
    }
};

TEST_F(LoadAccessFailure, StoredFileDeletedAfterTheListWasBuilt)
{
    givenStored("save/complete", kStem, {".palv", ".talv", ".galv", ".kalv"});
    openForm5();
    choose(kFile);
    rt::removeFile("SYO_DATA/" + kFile);
    h.answer(rt::IDOK);

    pressOpen();

    expectAccessFailure();
    EXPECT_FALSE(rt::fileExists(ownLock()));
    EXPECT_FALSE(rt::fileExists("SYO_DATA/TUIK_DATA/" + kStem + ".salv"));
}

TEST_F(LoadAccessFailure, WithoutTheUsersFolder)
{
    givenStored("save/complete", kStem);
    openForm5();
    choose(kFile);
    fs::remove_all("USERS");
    h.answer(rt::IDOK);

    pressOpen();

    expectAccessFailure();
    EXPECT_FALSE(fs::exists("USERS"));
}

TEST_F(LoadAccessFailure, UserKeyThatWouldNameAnotherFile)
{
    // The key names the lock record; it must not steer the record's write onto a stored file.
    for (const std::string& key : {"../SYO_DATA/" + kFile, std::string("..\\SYO_DATA\\x_PC1")}) {
        SCOPED_TRACE(key);
        givenStored("save/complete", kStem);
        rt::writePathFile("USER_NAME", key);
        h.dialogs.shown.clear();
        h.answer(rt::IDOK);

        load(kFile);

        expectAccessFailure();
        EXPECT_EQ(bytes("SYO_DATA/" + kFile), fixtureBytes("save/complete.palv"));
        EXPECT_FALSE(fs::exists("SYO_DATA/x_PC1"));
        EXPECT_TRUE(fs::is_empty("USERS"));
    }
}

} // namespace
} // namespace palvex::test
