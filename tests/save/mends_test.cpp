// What the save does where a plain reading would lose data or overwrite without asking: a
// stored file that cannot be written, dialogs closed without a button, names taken on disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/module.h"
#include "app/store/stored_file.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/files/text_file.h"
#include "runtime/text/text.h"
#include "tests/save/save_fixture.h"

namespace palvex::test {
namespace {

namespace fs = std::filesystem;

// What the stored names below start with: the issue date 令和06年06月03日 as 2024_06_03, an underscore
// and the patient's name. Tests append an extension, or a time in parentheses and then the
// extension.
const std::string kStem = "2024_06_03_山田　太郎";
// One line that no saved prescription consists of, so a file still equal to it was not written to.
const std::string kOld = rt::toSjis("旧い処方箋\r\n");

class SaveMends : public SaveTest {
protected:
    // Puts only the .palv on disk, without companions, so any companion a test finds later came
    // from the save. With `listed` false the file exists but LIST2 does not know of it.
    void givenStored(const std::string& name, bool listed = true)
    {
        rt::writeFileBytes("SYO_DATA/" + name, kOld);
        if (listed)
            M.LIST2->addItem(name);
    }
    std::string stored(const std::string& name) { return bytes("SYO_DATA/" + name); }
};

TEST_F(SaveMends, StoredFileThatCannotBeWrittenKeepsTheForm)
{
    // A folder where the file would go: the write fails however the program runs.
    fs::create_directories("SYO_DATA/" + kStem + ".palv");
    // The lock record names the open prescription. A completed save clears that record along with
    // the form, so unchanged bytes at the end show that the clearing never ran.
    M.USER_KEY = "職員_PC1";
    rt::writePathFile("USERS/職員_PC1", "/data/SYO_DATA/2024_06_01_山田　太郎.palv");
    const std::string lockBefore = bytes("USERS/職員_PC1");
    fillMinimal();
    // The open file is dated 06_01 while the form saves as 06_03. A non-blank EDIT66 matters here,
    // because clearing the form leaves the lock record alone when no prescription is open.
    M.EDIT66->setText("2024_06_01_山田　太郎.palv");
    M.CHANGE_COUNT = 5;
    // Answers are queued in the order the dialogs come: Yes to 保存, then OK to the failure message.
    h.answer(rt::IDYES);
    h.answer(rt::IDOK);
    presses = {"BUTTON142"};

    save();

    ASSERT_EQ(titlesShown(), (std::vector<std::string>{"保存", "SORRY  !"}));
    EXPECT_EQ(h.dialogs.shown[1].text.rfind("Can't access  !", 0), 0u);
    EXPECT_EQ(M.CHANGE_COUNT, 5);
    EXPECT_EQ(M.EDIT66->text(), "2024_06_01_山田　太郎.palv");
    EXPECT_EQ(M.EDIT33->text(), "山田　太郎");
    EXPECT_FALSE(M.EDIT53->text().empty());
    // The companions are checked too: a failed .palv must not leave marks or a status behind for a
    // prescription that does not exist.
    EXPECT_TRUE(companionNames().empty());
    EXPECT_EQ(bytes("USERS/職員_PC1"), lockBefore);
}

// A companion that cannot be written would lose the marks or the status: the save says so,
// leaves no file of the new prescription behind (none to be listed) and keeps the form.
TEST_F(SaveMends, CompanionThatCannotBeWrittenLeavesNothingAndKeepsTheForm)
{
    const char* const exts[] = {".talv", ".galv", ".kalv", ".salv"};
    for (const char* blocked : exts) {
        SCOPED_TRACE(blocked);
        // The previous round's blocker is a folder and this round needs that name free again, so
        // all four names are cleared before one is blocked.
        for (const char* ext : exts)
            fs::remove_all("SYO_DATA/TUIK_DATA/" + kStem + ext);
        fs::create_directories("SYO_DATA/TUIK_DATA/" + kStem + blocked);
        // The window and the dialog log live on across rounds. Without these resets an entry or a
        // title from an earlier round would spoil the exact comparisons below.
        M.LIST2->clearItems();
        h.dialogs.shown.clear();
        fillMinimal();
        M.EDIT66->setText("");
        M.CHANGE_COUNT = 5;
        h.answer(rt::IDYES);
        h.answer(rt::IDOK);
        presses = {"BUTTON142"};

        save();

        ASSERT_EQ(titlesShown(), (std::vector<std::string>{"保存", "SORRY  !"}));
        EXPECT_EQ(h.dialogs.shown[1].text.rfind("Can't access  !", 0), 0u);
        // The .palv itself is not blocked in any round, so its absence shows that the failure of
        // one companion takes the main file back as well.
        EXPECT_TRUE(storedNames().empty());
        EXPECT_EQ(companionNames(), std::vector<std::string>{});
        EXPECT_EQ(M.LIST2->count(), 0);
        EXPECT_EQ(M.EDIT66->text(), "");
        EXPECT_EQ(M.CHANGE_COUNT, 5);
        EXPECT_EQ(M.EDIT33->text(), "山田　太郎");
    }
}

TEST_F(SaveMends, Form11ClosedWithoutAButtonCancels)
{
    givenStored(kStem + ".palv");
    // A leftover 5 would overwrite the file if closing FORM11 left the choice untouched; the close
    // has to set it to 1.
    M.SAVE_CHOICE = 5;   // the previous save's answer was "上書き保存"
    fillMinimal();
    M.CHANGE_COUNT = 3;
    h.answer(rt::IDYES);
    presses = {"BUTTON142", "close"};

    save();

    EXPECT_EQ(formsShown, (std::vector<std::string>{"FORM13", "FORM11"}));
    EXPECT_EQ(M.SAVE_CHOICE, 1);
    EXPECT_EQ(stored(kStem + ".palv"), kOld);
    EXPECT_EQ(storedNames(), std::vector<std::string>{kStem + ".palv"});
    EXPECT_EQ(M.CHANGE_COUNT, 3);
    EXPECT_EQ(M.EDIT33->text(), "山田　太郎");
}

TEST_F(SaveMends, Form13ClosedWithoutAButtonSavesTheStatusToBeEditedAgain)
{
    // Starts from a different status, so the "0" read back can only come from closing FORM13.
    M.STATUS_CHOICE = "1";
    fillMinimal();
    h.answer(rt::IDYES);
    presses = {"close"};

    save();

    const auto extras = readExtras("SYO_DATA/TUIK_DATA/" + kStem + ".talv");
    ASSERT_TRUE(extras.has_value());
    // The extras_item numbers count from one and the vector from zero, hence the subtraction.
    EXPECT_EQ((*extras)[extras_item::STATUS - 1], "0");
}

TEST_F(SaveMends, NameTakenOnDiskSinceTheListWasReadAsksFirst)
{
    givenStored(kStem + ".palv", false);   // saved by another terminal after the reset
    fillMinimal();
    h.answer(rt::IDYES);
    presses = {"BUTTON142", "BUTTON135"};

    save();

    // FORM11 appears although LIST2 has no such entry, so the name must be looked up on disk and
    // not only in the list.
    EXPECT_EQ(formsShown, (std::vector<std::string>{"FORM13", "FORM11"}));
    EXPECT_EQ(stored(kStem + ".palv"), kOld);
}

TEST_F(SaveMends, SecondNameAlreadyTakenIsAskedAgainNotOverwritten)
{
    givenStored(kStem + ".palv");
    givenStored(kStem + "(09_05_07).palv");
    // One time for each try at a second name: 09_05_07 is taken, so FORM11 comes again, and the
    // next try gets 09_05_08.
    times = {{9, 5, 7}, {9, 5, 8}};
    fillMinimal();
    h.answer(rt::IDYES);
    presses = {"BUTTON142", "BUTTON134", "BUTTON134"};

    save();

    EXPECT_EQ(formsShown, (std::vector<std::string>{"FORM13", "FORM11", "FORM11"}));
    EXPECT_EQ(stored(kStem + "(09_05_07).palv"), kOld);
    EXPECT_EQ(stored(kStem + ".palv"), kOld);
    EXPECT_EQ(readStoredPrescription("SYO_DATA/" + kStem + "(09_05_08).palv").at(4), "山田　太郎");
    EXPECT_TRUE(rt::fileExists("SYO_DATA/TUIK_DATA/" + kStem + "(09_05_08).talv"));
}

TEST_F(SaveMends, OverwriteOfAnOpenedPrescriptionWritesItsOwnFile)
{
    // Opened from a time-suffixed copy; the plain name stays unwritten.
    const std::string opened = kStem + "(10_00_00).palv";
    givenStored(opened);
    fillMinimal();
    // EDIT66 decides the target: the overwrite goes to this name, not to the one built from date
    // and patient.
    M.EDIT66->setText(opened);
    h.answer(rt::IDYES);
    presses = {"BUTTON144", "BUTTON133"};

    save();

    EXPECT_EQ(storedNames(), std::vector<std::string>{opened});
    EXPECT_EQ(readStoredPrescription("SYO_DATA/" + opened).at(4), "山田　太郎");
    EXPECT_EQ(companionNames(), (std::vector<std::string>{kStem + "(10_00_00).galv", kStem + "(10_00_00).kalv",
                                                          kStem + "(10_00_00).salv", kStem + "(10_00_00).talv"}));
}

TEST_F(SaveMends, FileNamesAcrossErasAndUnsafeCharacters)
{
    // Era years become western ones: 平成31 is 1988 + 31 = 2019, 昭和64 is 1925 + 64 = 1989. 大正 yields
    // no year, so the name starts with an underscore. Characters a file name cannot hold turn
    // full-width, while leading dots and a trailing space and dot are dropped.
    const struct {
        const char* issueDate;
        const char* name;
        const char* file;
    } cases[] = {
        {"平成31年04月30日", "山田　太郎", "2019_04_30_山田　太郎.palv"},
        {"令和01年05月01日", "山田　太郎", "2019_05_01_山田　太郎.palv"},
        {"昭和64年01月07日", "山田　太郎", "1989_01_07_山田　太郎.palv"},
        {"令和06年12月31日", "山田　太郎", "2024_12_31_山田　太郎.palv"},
        {"大正10年01月01日", "山田　太郎", "_01_01_山田　太郎.palv"},
        {"令和06年06月03日", "../山田:太郎?", "2024_06_03_／山田：太郎？.palv"},
        {"令和06年06月03日", "佐藤 \"花子\" .", "2024_06_03_佐藤 ＂花子＂.palv"},
    };
    for (const auto& c : cases) {
        fillMinimal(c.name, c.issueDate);
        h.answer(rt::IDYES);
        presses = {"BUTTON141"};
        save();
        EXPECT_TRUE(rt::fileExists(std::string("SYO_DATA/") + c.file)) << c.issueDate << " " << c.name;
        // Only the file name is altered; the prescription keeps the patient's name as entered.
        EXPECT_EQ(readStoredPrescription(std::string("SYO_DATA/") + c.file).at(4), c.name) << c.file;
        const std::string base = std::string(c.file).substr(0, std::string(c.file).rfind('.'));
        EXPECT_TRUE(rt::fileExists("SYO_DATA/TUIK_DATA/" + base + ".talv")) << base;
    }
    // No case replaced another's file, which is also why one press per save was enough and FORM11
    // never had to be answered.
    EXPECT_EQ(storedNames().size(), std::size(cases));
}

// A patient name whose stored file's name the disk cannot take (255 bytes, UTF-8 on the disk)
// is refused before anything is asked or written, as typed; the longest name that fits is
// stored, even as the second file with the time in its name.
TEST_F(SaveMends, ANameTooLongForTheFileNameIsRefusedBeforeAnythingIsWritten)
{
    // The count is 11 bytes for the date and its underscores, 229 for the name, 10 for the time in
    // parentheses and 5 for the extension: 255.
    std::string fits;   // 76 full-width characters and one letter: 229 bytes, 255 with the time
    for (int i = 0; i < 76; ++i)
        fits += i % 2 ? "郎" : "山";
    fits += "A";
    struct Case {
        std::string name;
        bool refused;
    };
    // The first name has 231 bytes and would fit plain at 247, but not with the time at 257, so it
    // is refused already. The second fills 255 bytes by itself. The refused cases come first,
    // while the folders are still empty.
    const Case cases[] = {
        {std::string(fits).replace(fits.size() - 1, 1, "田"), true},   // 77 full-width
        {[] { std::string n; for (int i = 0; i < 85; ++i) n += "鈴"; return n; }(), true},
        {fits, false},
    };
    M.MAINFORM->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillMinimal("");
        M.EDIT33->setText("");
        h.type(*M.EDIT33, c.name);
        h.runQueue();
        // Taken after typing, since the refusal must leave the count as the typing made it.
        const int changes = M.CHANGE_COUNT;
        h.dialogs.shown.clear();
        if (c.refused) {
            h.answer(rt::IDOK);
            h.click(*M.BUTTON16);
            h.runQueue();
            ASSERT_EQ(titlesShown(), std::vector<std::string>{"NAME TOO LONG !"});
            EXPECT_EQ(h.dialogs.shown[0].text, "「氏　名」が長すぎるため、保存するファイルの名前を作れません。   \r\n\r\n"
                                               "氏名を短くしてから、もう一度実行して下さい。   ");
            EXPECT_TRUE(storedNames().empty());
            EXPECT_TRUE(companionNames().empty());
            EXPECT_EQ(M.EDIT33->text(), c.name);
            EXPECT_EQ(M.CHANGE_COUNT, changes);
            EXPECT_TRUE(M.EDIT33->hasFocus());
            continue;
        }
        // The plain name is taken beforehand so that FORM11 comes up and the longer name with the
        // time gets used.
        givenStored("2024_06_03_" + c.name + ".palv");
        h.answer(rt::IDYES);
        presses = {"BUTTON142", "BUTTON134"};   // 済, then a second file
        h.click(*M.BUTTON16);
        h.runQueue();
        const std::string second = "2024_06_03_" + c.name + "(09_05_07).palv";
        EXPECT_EQ(second.size(), 255u);
        // The name with the time sorts first because "(" comes before "." in byte order.
        EXPECT_EQ(storedNames(), (std::vector<std::string>{second, "2024_06_03_" + c.name + ".palv"}));
        EXPECT_EQ(companionNames().size(), 4u);
        EXPECT_EQ(M.CHANGE_COUNT, 0);
    }
}

} // namespace
} // namespace palvex::test
