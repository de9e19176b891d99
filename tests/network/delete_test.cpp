// FORM5's delete button handing the stored prescription to the clean-up (run here in this
// process, so the clipboard is shared), and the folder view.
#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/core/module.h"
#include "app/store/browser.h"
#include "app/store/delete.h"
#include "app/store/file_list_row.h"
#include "purge/cleanup_marker.h"
#include "purge/purge.h"
#include "runtime/files/record_file.h"
#include "runtime/files/single_record.h"
#include "runtime/system/clipboard.h"
#include "runtime/text/text.h"
#include "tests/network/network_fixture.h"
#include "tests/support/seams.h"
#include "tests/appsupport/seams.h"

namespace palvex::test {
namespace {

namespace fs = std::filesystem;

const std::string kName = "2024_06_03_山田　太郎.palv";
const std::string kStem = "2024_06_03_山田　太郎";
// Companions share the prescription's stem but lie in SYO_DATA/TUIK_DATA, so one deletion has to
// remove five files in two folders.
const char* const kCompanionExts[] = {".talv", ".galv", ".kalv", ".salv"};

class DeleteTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        withStoredPrescriptions();
        // Only three companions are written here. storedSetPresent() also expects the .talv, so
        // that one must already be in place from the setup above.
        for (const char* ext : {".galv", ".kalv", ".salv"})
            writeBytes("SYO_DATA/TUIK_DATA/" + kStem + ext, "x");
        fs::create_directories("USERS");
        M.USER_KEY = "佐藤_PC-7";
        rt::writePathFile("USER_NAME", M.USER_KEY);
        // Runs the clean-up inside the test process. The list and the clipboard are copied before
        // PURGE_START(), because a successful run removes DELETE_1 and the hand-over could no
        // longer be checked afterwards.
        setPurgeStarter([this] {
            ++purgeRuns;
            listAtStart = bytes("DEF_DATA/DELETE_1");
            clipboardAtStart = rt::clipboardText();
            purge::PURGE_START();
        });
        // Records the folder and reports success, so no real folder window is opened during a
        // test.
        setFolderOpener([this](const std::string& folder) {
            opened.push_back(folder);
            return true;
        });
        // A known earlier content lets the refusal cases show that the clipboard was left alone.
        rt::setClipboardText("前の内容");
        rt::postEvent("BUTTON26", "ON");
        h.runQueue();
        ASSERT_NE(loadedForm5(), nullptr);
    }
    void TearDown() override
    {
        // Both hooks hold lambdas that capture this fixture, or locals of a test, so they are
        // cleared before those objects are gone.
        setPurgeStarter({});
        setFolderOpener({});
        if (loadedForm5())
            BUTTON27_ON();   // FORM5 would outlive the test otherwise
        NetworkTest::TearDown();
    }

    rt::Form& form5() { return *loadedForm5(); }
    rt::Control& list() { return form5().control("LIST3"); }
    // Finds a row by its stored path, not its visible text. It gives -1 when the file is not
    // listed, which as a list index also means that nothing is selected.
    int rowOf(const std::string& name)
    {
        for (int i = 0; i < list().count(); ++i)
            if (fileListRowPath(list().itemText(i)) == "SYO_DATA/" + name)
                return i;
        return -1;
    }
    // True only while the .palv and all four companions exist, so a partial deletion counts as a
    // failure too.
    bool storedSetPresent()
    {
        bool all = fs::exists("SYO_DATA/" + kName);
        for (const char* ext : kCompanionExts)
            all = all && fs::exists("SYO_DATA/TUIK_DATA/" + kStem + ext);
        return all;
    }
    // The boxes take their replies from answers queued beforehand, so h.answer() has to be called
    // before this, once for each box expected.
    void pressDelete()
    {
        h.click(form5().control("BUTTON29"));
        h.runQueue();
    }

    // Filled only by the starter set in SetUp(). A test that installs its own starter leaves
    // purgeRuns at 0 and has to count for itself.
    int purgeRuns = 0;
    std::string listAtStart, clipboardAtStart;
    std::vector<std::string> opened;
};

TEST_F(DeleteTest, DeletionThroughTheCleanUpRelistsAndBlanksTheMainForm)
{
    const int rowsBefore = list().count();
    h.clickRow(list(), rowOf(kName));
    h.runQueue();
    form5().control("EDIT78").setText("山田");
    // A count other than zero, and the text in EDIT78 above, make the blanking visible: both have
    // to be reset by the deletion.
    M.CHANGE_COUNT = 3;
    h.answer(rt::IDYES);
    pressDelete();

    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "院外処方箋ファイルの削除");
    EXPECT_EQ(h.dialogs.shown[0].text, "「　" + kName + "　」　　　　\r\n\r\nこの院外処方箋のファイルを削除します。" +
                                           std::string(9, ' ') + "\r\n\r\nよろしいですか？" + std::string(21, ' '));
    EXPECT_EQ(h.dialogs.shown[0].style, rt::MB_YESNO | rt::MB_ICONQUESTION);

    ASSERT_EQ(purgeRuns, 1);
    // The hand-over is one quoted path with a forward slash, in Shift_JIS and ended by CR LF.
    EXPECT_EQ(listAtStart, rt::toSjis("\"SYO_DATA/" + kName + "\"\r\n"));
    EXPECT_EQ(clipboardAtStart, CLEANUP_MARKER);
    EXPECT_FALSE(fs::exists("SYO_DATA/" + kName));
    for (const char* ext : kCompanionExts)
        EXPECT_FALSE(fs::exists("SYO_DATA/TUIK_DATA/" + kStem + ext)) << ext;
    EXPECT_FALSE(fs::exists("DEF_DATA/DELETE_1"));
    // Another patient's prescription of the same day must survive, which shows that the deletion
    // goes by the whole name and not by the date.
    EXPECT_TRUE(fs::exists("SYO_DATA/2024_06_03_鈴木　一郎.palv"));
    // The marker is still there afterwards; the user's earlier clipboard text is not put back.
    EXPECT_EQ(rt::clipboardText(), CLEANUP_MARKER);

    EXPECT_EQ(list().count(), rowsBefore - 1);
    EXPECT_EQ(rowOf(kName), -1);
    EXPECT_EQ(list().listIndex(), -1);
    // LIST2 on the main form is relisted as well. Its rows are compared with the bare file name,
    // whereas LIST3 rows are matched by path.
    for (int i = 0; i < M.LIST2->count(); ++i)
        EXPECT_NE(M.LIST2->itemText(i), kName);
    EXPECT_EQ(M.LIST2->count(), rowsBefore - 1);
    EXPECT_EQ(M.LIST7->count(), 1000);
    EXPECT_EQ(M.CHANGE_COUNT, 0);
    EXPECT_EQ(form5().control("EDIT78").text(), "");
    EXPECT_EQ(form5().control("EDIT92").text(), "");
    EXPECT_TRUE(form5().enabled());
    EXPECT_FALSE(M.MAINFORM->enabled());
}

// Each case selects or alters a row, queues its answers and expects exactly one box. Where the
// answer is Yes, the refusal comes after the question and shows no further box.
TEST_F(DeleteTest, RefusalsStartNothingAndWriteNothing)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<int> answers;
        std::string firstTitle;
    };
    // The part of a real row in front of its path, to which the cases below attach other paths.
    // kFileListPathByte counts from 1 in Shift_JIS bytes, so with a value of 11 ten bytes would be
    // kept; hence the cut is made on the converted text. Taken once, before any case alters the
    // rows.
    const std::string outsideRow = [&] {
        const std::string row = rt::toSjis(list().itemText(rowOf(kName)));
        return rt::fromSjis(row.substr(0, kFileListPathByte - 1));
    }();
    const std::vector<Case> cases = {
        {"no row", [] {}, {rt::IDOK}, "NOT SELECT !"},
        {"answered No", [&] { list().setListIndex(rowOf(kName)); }, {rt::IDNO}, "院外処方箋ファイルの削除"},
        {"open on another terminal",
         [&] {
             // A file in USERS under a key other than this user's 佐藤_PC-7, holding the
             // prescription's path, marks it as open elsewhere.
             rt::writePathFile("USERS/山田_PC1", "SYO_DATA/" + kName);
             list().setListIndex(rowOf(kName));
         },
         {rt::IDOK}, "入力中！"},
        {"gone meanwhile",
         [&] {
             list().setListIndex(rowOf(kName));
             // Removes the file while the question is on screen, so Yes is given for a file that
             // has just disappeared.
             h.dialogs.whileShown = [](const rt::test::ShownBox&) { fs::remove("SYO_DATA/" + kName); };
         },
         {rt::IDYES}, "院外処方箋ファイルの削除"},
        {"row naming a file outside SYO_DATA",
         [&] {
             const int row = rowOf(kName);
             list().setItemText(row, outsideRow + "DEF_DATA/HOKENNI");
             list().setListIndex(row);
         },
         {rt::IDYES}, "院外処方箋ファイルの削除"},
        {"row leading out through ..",
         [&] {
             // This path begins with SYO_DATA/ yet leads to DEF_DATA/HOKENNI, so comparing the
             // beginning of the path would not be enough to refuse it.
             list().setItemText(0, outsideRow + "SYO_DATA/../DEF_DATA/HOKENNI");
             list().setListIndex(0);
         },
         {rt::IDYES}, "院外処方箋ファイルの削除"},
        // The question names the file alone, whichever separator the listed path uses.
        {"row written with the system's separators",
         [&] {
             list().setItemText(0, outsideRow + "C:\\PALVEXRX\\DEF_DATA\\HOKENNI");
             list().setListIndex(0);
         },
         {rt::IDYES}, "院外処方箋ファイルの削除"},
    };
    // HOKENNI is the file the altered rows point at; comparing its bytes after each case shows
    // that it was neither removed nor rewritten.
    const std::string hokenni = bytes("DEF_DATA/HOKENNI");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::setClipboardText("前の内容");
        h.dialogs.shown.clear();
        h.dialogs.whileShown = {};
        // Cleared for each case, since the first one depends on no row being selected.
        list().setListIndex(-1);
        c.arrange();
        for (int a : c.answers)
            h.answer(a);
        pressDelete();
        h.dialogs.whileShown = {};
        ASSERT_EQ(h.dialogs.shown.size(), 1u);
        EXPECT_EQ(h.dialogs.shown[0].title, c.firstTitle);
        EXPECT_EQ(purgeRuns, 0);
        EXPECT_FALSE(fs::exists("DEF_DATA/DELETE_1"));
        EXPECT_EQ(rt::clipboardText(), "前の内容");
        EXPECT_EQ(bytes("DEF_DATA/HOKENNI"), hokenni);
        EXPECT_TRUE(form5().enabled());
        // Undoes what a case may have left: the other terminal's entry, the removed prescription
        // and the altered rows. The next case looks up kName again and needs it listed.
        fs::remove("USERS/山田_PC1");
        if (!fs::exists("SYO_DATA/" + kName))
            copyFixture("browser/SYO_DATA/" + kName, "SYO_DATA/" + kName);
        FORM5_START();
    }
    // The boxes are cleared only at the top of the loop, so this is still the last case's
    // question: C:\PALVEXRX\DEF_DATA\HOKENNI appears as HOKENNI alone.
    EXPECT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].text, "「　HOKENNI　」　　　　\r\n\r\nこの院外処方箋のファイルを削除します。" +
                                           std::string(9, ' ') + "\r\n\r\nよろしいですか？" + std::string(21, ' '));
}

TEST_F(DeleteTest, FailedHandOversLeaveTheStoredFile)
{
    // The clean-up program is missing: the files still there are named, the list stays with the path.
    setPurgeStarter([] { throw rt::Error(rt::ERR_FILE_NOT_FOUND, "PURGEX"); });
    list().setListIndex(rowOf(kName));
    h.answer(rt::IDYES);
    // The second answer closes the NOT DELETED box that follows the question.
    h.answer(rt::IDOK);
    pressDelete();
    ASSERT_EQ(h.dialogs.shown.size(), 2u);
    EXPECT_EQ(h.dialogs.shown[1].title, "NOT DELETED !");
    EXPECT_EQ(h.dialogs.shown[1].style, rt::MB_OK | rt::MB_ICONEXCLAMATION);
    EXPECT_EQ(h.dialogs.shown[1].text, "「　" + kName + "　」\r\n「　" + kStem + ".talv　」\r\n「　" + kStem +
                                           ".galv　」\r\n「　" + kStem + ".kalv　」\r\n「　" + kStem +
                                           ".salv　」\r\n\r\nこのファイルを削除できませんでした。" +
                                           std::string(9, ' ') + "\r\n\r\nもう一度実行して下さい。" + std::string(9, ' '));
    EXPECT_TRUE(storedSetPresent());
    // The list was written before the starter threw, and it stays behind.
    EXPECT_EQ(bytes("DEF_DATA/DELETE_1"), rt::toSjis("\"SYO_DATA/" + kName + "\"\r\n"));
    EXPECT_NE(rowOf(kName), -1);
    EXPECT_TRUE(form5().enabled());
    // The starter's rt::Error is turned into the box above and does not surface as a program
    // error.
    EXPECT_TRUE(h.errors.empty());

    // DELETE_1 cannot be written: the clean-up is not started on whatever an older list held.
    fs::remove("DEF_DATA/DELETE_1");
    // A folder of the same name makes writing the list fail. The file left by the first half has
    // to go first, or the folder could not be created.
    fs::create_directories("DEF_DATA/DELETE_1");
    int starts = 0;
    setPurgeStarter([&] { ++starts; });
    list().setListIndex(rowOf(kName));
    h.answer(rt::IDYES);
    h.answer(rt::IDOK);
    pressDelete();
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(storedSetPresent());
    EXPECT_EQ(h.dialogs.titles().back(), "NOT DELETED !");
    EXPECT_TRUE(form5().enabled());
}

// Another terminal's deletion holds the turn: this one waits, within its bound, and then
// names the file rather than overwrite the other's hand-over.
TEST_F(DeleteTest, ATurnHeldElsewhereIsWaitedForWithinItsBound)
{
    setDeletionWaits(0, 600);
    // Plays the other terminal by holding record 1 of the lock file for as long as this object
    // stays open.
    rt::RecordFile other("DEF_DATA/DELETE_1.LCK", rt::RecordFile::Mode::Create, 1);
    ASSERT_TRUE(other.tryLock(1));
    writeBytes("DEF_DATA/DELETE_1", rt::toSjis("\"SYO_DATA/2024_06_03_鈴木　一郎.palv\"\r\n"));
    list().setListIndex(rowOf(kName));
    h.answer(rt::IDYES);
    h.answer(rt::IDOK);
    pressDelete();
    // Reset before the checks, because a failing ASSERT leaves the test at once and would skip it.
    setDeletionWaits(0, 0);
    EXPECT_EQ(purgeRuns, 0);
    EXPECT_EQ(bytes("DEF_DATA/DELETE_1"), rt::toSjis("\"SYO_DATA/2024_06_03_鈴木　一郎.palv\"\r\n"));
    EXPECT_TRUE(storedSetPresent());
    ASSERT_EQ(h.dialogs.titles(), (std::vector<std::string>{"院外処方箋ファイルの削除", "NOT DELETED !"}));
    EXPECT_EQ(h.dialogs.shown[1].text.rfind("「　" + kName + "　」\r\n", 0), 0u);
    // A bound of 600 in steps of 50 means at least 12 pauses before giving up.
    EXPECT_GE(std::count(h.pauses.begin(), h.pauses.end(), 50), 600 / 50);

    // Once the other's turn is over, the deletion goes through.
    other.close();
    h.dialogs.shown.clear();
    list().setListIndex(rowOf(kName));
    h.answer(rt::IDYES);
    // Only one answer is queued this time, as a successful deletion shows nothing after the
    // question.
    pressDelete();
    EXPECT_EQ(purgeRuns, 1);
    EXPECT_FALSE(fs::exists("SYO_DATA/" + kName));
    EXPECT_EQ(h.dialogs.titles(), std::vector<std::string>{"院外処方箋ファイルの削除"});
}

TEST_F(DeleteTest, FolderViewOpensTheStoredFolderAndEndsTheProgram)
{
    rt::Form& f = form5();
    const std::string question = "処方箋ファイルをエクスプローラから開きます。　よろしいですか？　　\r\n"
                                 "( ※ 注意：但し、本プログラムは終了し、再起動が必要となります )";
    // No: the program goes on; without a criterion the status controls stay as they were.
    list().setListIndex(rowOf(kName));
    h.answer(rt::IDNO);
    h.click(f.control("BUTTON64"));
    h.runQueue();
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].text, question);
    EXPECT_EQ(h.dialogs.shown[0].title, "open by explore");
    EXPECT_EQ(h.dialogs.shown[0].style, rt::MB_YESNO | rt::MB_ICONEXCLAMATION);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(f.control("RADIO13").enabled());

    // With a criterion and a chosen row the status controls are enabled, unchecked.
    f.control("EDIT79").setText("ヤマダ");
    // Checked beforehand so that the unchecking can be seen. The row is not selected again; the
    // choice made before the first press still has to hold.
    f.control("RADIO14").setChecked(true);
    h.answer(rt::IDYES);
    h.click(f.control("BUTTON64"));
    // Ending the program arrives as an exception out of the queue. It is caught here, so the form
    // can still be examined below.
    EXPECT_THROW(h.runQueue(), rt::ProgramEnded);
    for (const char* radio : {"RADIO13", "RADIO14", "RADIO15"}) {
        EXPECT_TRUE(f.control(radio).enabled()) << radio;
        EXPECT_FALSE(f.control(radio).checked()) << radio;
    }
    EXPECT_TRUE(f.control("BUTTON145").enabled());
    // A single entry also proves that the earlier No opened nothing.
    EXPECT_EQ(opened, std::vector<std::string>{"SYO_DATA"});
    EXPECT_EQ(h.pauses.back(), 200);
}

} // namespace
} // namespace palvex::test
