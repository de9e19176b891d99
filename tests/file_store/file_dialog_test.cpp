// The open through the file dialog: its dialog, the save offer before it, and the stored
// prescription read into the form by line number.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/store/file_dialog.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/files/text_file.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"
#include "tests/file_store/file_store_fixture.h"
#include "tests/appsupport/seams.h"

namespace palvex::test {
namespace {

const std::string kChosen = "2024_05_20_佐藤　花子.palv";

class FileDialogOpen : public FileStoreTest {
protected:
    void SetUp() override
    {
        FileStoreTest::SetUp();
        setOpenFileDialog([this](const OpenFileRequest& r) {
            requests.push_back(r);
            return choice;
        });
        writeStored(kChosen, "佐藤　花子", {"Rp1　ロキソニン錠６０ｍｇ　３錠", "　　分３　毎食後　７日分"},
                    {{3, "00987"}, {44, "Z1"}});
    }
    void TearDown() override
    {
        setOpenFileDialog({});
        FileStoreTest::TearDown();
    }

    void open()
    {
        rt::callProcedure("BUTTON17_ON");
        h.runQueue();
    }
    std::string chosenPath() const { return folder() + "/SYO_DATA/" + kChosen; }

    std::string choice = "\x1b";
    std::vector<OpenFileRequest> requests;
};

TEST_F(FileDialogOpen, LoadsTheChosenFileWithoutTouchingTheLockRecord)
{
    givenOpenPrescription();
    M.LIST7->setItemText(0, "  レ");
    M.LIST7->setSelected(0, true);
    choice = chosenPath();

    open();

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "ファイルのオープン");
    EXPECT_EQ(requests[0].filter, "院外処方箋ファイル(*.palv);すべてのファイル(*.*)");
    EXPECT_EQ(requests[0].initialFolder, folder() + "/SYO_DATA");
    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_EQ(M.EDIT66->text(), kChosen);
    EXPECT_EQ(M.EDIT31->text(), "00987");
    EXPECT_EQ(M.EDIT33->text(), "佐藤　花子");
    EXPECT_EQ(M.EDIT53->line(0), "Rp1　ロキソニン錠６０ｍｇ　３錠");
    EXPECT_TRUE(M.CHECK19->checked());
    EXPECT_EQ(M.CHANGE_COUNT, 0);
    // The marks of the prescription shown before do not stand beside the new lines.
    EXPECT_EQ(M.LIST7->itemText(0), "  □");
    EXPECT_FALSE(M.LIST7->selected(0));
    EXPECT_EQ(rt::trimBlanks(lockField()), openedPathBytes());
}

struct Case {
    const char* name;
    bool changes;
    std::vector<int> answers;
    bool chooses;       // the dialog returns the file (else: cancelled)
    bool dialogShown;
    bool loaded;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const Case kCases[] = {
    {"Unchanged_Cancelled", false, {}, false, true, false},
    {"Changed_SaveNo_Cancelled", true, {rt::IDNO}, false, true, false},
    {"Changed_SaveNo_Chosen", true, {rt::IDNO}, true, true, true},
    // Yes saves (here refused for the blank patient name) and ends the open: no dialog follows.
    {"Changed_SaveYes", true, {rt::IDYES, rt::IDOK}, true, false, false},
};

class FileDialogPrompt : public FileDialogOpen, public ::testing::WithParamInterface<Case> {};

TEST_P(FileDialogPrompt, OffersTheSaveFirst)
{
    const Case& c = GetParam();
    M.EDIT33->setText("　");
    M.EDIT31->setText("11111");
    M.CHANGE_COUNT = c.changes ? 3 : 0;
    for (int a : c.answers)
        h.answer(a);
    if (c.chooses)
        choice = chosenPath();

    open();

    EXPECT_EQ(requests.size(), c.dialogShown ? 1u : 0u);
    if (c.changes) {
        ASSERT_FALSE(h.dialogs.shown.empty());
        EXPECT_EQ(h.dialogs.shown[0].title, "ファイルに保存？");
        EXPECT_EQ(h.dialogs.shown[0].buttons(), rt::MB_YESNO);
    }
    EXPECT_EQ(M.EDIT31->text(), c.loaded ? "00987" : "11111");
    EXPECT_EQ(M.EDIT66->text(), c.loaded ? kChosen : "");
    EXPECT_EQ(M.CHANGE_COUNT, c.loaded || !c.changes ? 0 : 3);
}

INSTANTIATE_TEST_SUITE_P(Table, FileDialogPrompt, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

int bluish(const QImage& img, int x1, int y1, int x2, int y2)
{
    return rt::test::countPixels(img, x1, y1, x2, y2, rt::test::bluish);
}

// The open has line rules of its own: the 平成 year list runs to 100; 被保険者 is marked by a
// blue row of asterisks, not a circle; the stored validity days go into their box as they are,
// without the clinic's period and without a new notice; the drug text keeps its last line break.
TEST_F(FileDialogOpen, ReadsTheLinesByItsOwnRules)
{
    writeStored(kChosen, "佐藤　花子", {"Rp1　ロキソニン錠６０ｍｇ　３錠"},
                {{8, "1"}, {9, "32"}, {15, "1"}, {31, "7"}});
    writeStored("2024_05_21_no_days.palv", "佐藤　花子", {}, {{31, ""}});
    rt::writeSettingFile("DEF_DATA/KIKAN_B", "4");
    MAINFORM_START();   // the notice as the open's own reset draws it: four days
    const QRect notice(460, 282, 269, 28);
    const QImage noticeOfTheReset = h.picture(*mainform).copy(notice);

    choice = chosenPath();
    open();

    EXPECT_EQ(M.COMBO1->text(), "平成");
    EXPECT_EQ(M.COMBO2->count(), 101);
    EXPECT_EQ(M.COMBO2->text(), "32");
    EXPECT_TRUE(M.CHECK3->checked());
    const QImage img = h.picture(*mainform);
    EXPECT_GT(bluish(img, 175, 261, 240, 272), 20);   // the asterisks under 被保険者
    EXPECT_EQ(bluish(img, 190, 244, 214, 251), 0);    // no circle's top arc above it
    EXPECT_EQ(M.EDIT58->text(), "7");
    EXPECT_EQ(img.copy(notice), noticeOfTheReset);
    EXPECT_EQ(M.EDIT53->text(), "Rp1　ロキソニン錠６０ｍｇ　３錠\r\n");

    choice = folder() + "/SYO_DATA/2024_05_21_no_days.palv";
    open();
    EXPECT_EQ(M.EDIT58->text(), "");
    EXPECT_EQ(h.picture(*mainform).copy(notice), noticeOfTheReset);
}

// A file that is gone by the time it is read leaves the form, with the counter at 0.
TEST_F(FileDialogOpen, VanishedFileLoadsNothing)
{
    M.EDIT31->setText("11111");
    M.EDIT66->setText("前のファイル.palv");
    M.CHANGE_COUNT = 3;
    h.answer(rt::IDNO);
    choice = folder() + "/SYO_DATA/2024_01_01_消えた.palv";

    open();

    EXPECT_EQ(M.EDIT31->text(), "11111");
    EXPECT_EQ(M.EDIT66->text(), "前のファイル.palv");
    EXPECT_EQ(M.CHANGE_COUNT, 0);
    EXPECT_EQ(titlesShown(), std::vector<std::string>{"ファイルに保存？"});
}

// A value its box cannot take (sex 9, department 99) is passed over, and the lines after it
// still load; a short file of another kind fills what it has.
TEST_F(FileDialogOpen, BadValuesAndShortFilesStillLoadTheRest)
{
    writeStored("odd.palv", "佐藤　花子", {"Rp1　ロキソニン錠６０ｍｇ　３錠"}, {{7, "9"}, {21, "99"}, {27, "03-1234-5678"}});
    rt::writeFileBytes("SYO_DATA/memo.txt", rt::toSjis("\r\n\r\n00555\r\nメモ\r\n"));

    choice = folder() + "/SYO_DATA/odd.palv";
    open();
    EXPECT_EQ(M.EDIT44->text(), "03-1234-5678");
    EXPECT_EQ(M.EDIT50->text(), "令和06年05月20日");
    EXPECT_EQ(M.EDIT53->line(0), "Rp1　ロキソニン錠６０ｍｇ　３錠");
    EXPECT_TRUE(h.errors.empty());

    choice = folder() + "/SYO_DATA/memo.txt";
    open();
    EXPECT_EQ(M.EDIT31->text(), "00555");
    EXPECT_EQ(M.EDIT71->text(), "メモ");
    EXPECT_EQ(M.EDIT33->text(), "");
    EXPECT_EQ(M.EDIT53->text(), "");
    EXPECT_EQ(M.EDIT66->text(), "memo.txt");
    EXPECT_TRUE(h.dialogs.shown.empty());
}

} // namespace
} // namespace palvex::test
