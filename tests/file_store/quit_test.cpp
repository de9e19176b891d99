// Ending the program by the quit button and by the close box: the save offer, the quit
// confirmation, the lock record released at the end, and every road that keeps it running.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/core/module.h"
#include "runtime/forms/events.h"
#include "runtime/files/text_file.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"
#include "tests/file_store/file_store_fixture.h"

namespace palvex::test {
namespace {

const std::string kSaveOffer = "ファイルに保存？";
const std::string kQuitTitle = "終 了　･･････ Palvex ver.1.13";
const std::string kSaveTitle = "保存";   // the save's own confirmation
const std::string kNoName = "未入力！";  // the save's refusal of an empty patient name

enum class Road { QuitButton, CloseBox };

struct Case {
    const char* name;
    bool changes;
    bool patientName;                 // with changes: whether the patient name is filled
    std::vector<int> answers;
    std::vector<std::string> titles;  // boxes shown, in order
    bool ends;
    bool saved;                       // a stored prescription was written
};

const Case kCases[] = {
    {"Unchanged_Yes", false, true, {rt::IDYES}, {kQuitTitle}, true, false},
    {"Unchanged_No", false, true, {rt::IDNO}, {kQuitTitle}, false, false},
    {"Changed_SaveYes", true, true, {rt::IDYES, rt::IDYES}, {kSaveOffer, kSaveTitle}, false, true},
    {"Changed_SaveYesWithoutName", true, false, {rt::IDYES, rt::IDOK}, {kSaveOffer, kNoName}, false, false},
    {"Changed_SaveNo_QuitYes", true, true, {rt::IDNO, rt::IDYES}, {kSaveOffer, kQuitTitle}, true, false},
    {"Changed_SaveNo_QuitNo", true, true, {rt::IDNO, rt::IDNO}, {kSaveOffer, kQuitTitle}, false, false},
    {"Changed_Cancel", true, true, {rt::IDCANCEL}, {kSaveOffer}, false, false},
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class Quit : public FileStoreTest, public ::testing::WithParamInterface<std::tuple<Road, Case>> {
protected:
    Road road() const { return std::get<0>(GetParam()); }

    bool quit()
    {
        return ends([&] {
            if (road() == Road::QuitButton) {
                h.click(*M.BUTTON20);
                h.runQueue();
            } else {
                h.requestClose(*mainform);
            }
        });
    }
};

TEST_P(Quit, AnswersDecideBetweenEndAndStay)
{
    const Case& c = std::get<1>(GetParam());
    givenOpenPrescription();
    if (c.changes)
        givenChanges(c.patientName ? "佐藤　花子" : "　");
    const int16_t changesBefore = M.CHANGE_COUNT;
    for (int a : c.answers)
        h.answer(a);

    const bool ended = quit();

    EXPECT_EQ(ended, c.ends);
    EXPECT_EQ(titlesShown(), c.titles);
    EXPECT_TRUE(h.dialogs.answers.empty());
    EXPECT_EQ(!storedFiles().empty(), c.saved);
    if (road() == Road::CloseBox && !c.ends) {
        EXPECT_FALSE(mainform->closed());
    }
    const bool cleared = c.ends || c.saved;
    // The lock record is released exactly when the form was cleared: at the end, or by the save.
    EXPECT_EQ(lockField().substr(0, 1) == " ", cleared);
    if (cleared) {
        EXPECT_EQ(lockField(), std::string(1900, ' '));
        EXPECT_EQ(M.EDIT66->text(), "");
        EXPECT_EQ(M.EDIT33->text(), "");
        EXPECT_EQ(M.CHANGE_COUNT, 0);
    } else {
        EXPECT_EQ(rt::trimBlanks(lockField()), openedPathBytes());
        EXPECT_EQ(M.EDIT66->text(), kOpened);
        EXPECT_EQ(M.CHANGE_COUNT, changesBefore);
    }
    EXPECT_EQ(lockTail(), std::string(100, '#'));
}

INSTANTIATE_TEST_SUITE_P(Table, Quit,
                         ::testing::Combine(::testing::Values(Road::QuitButton, Road::CloseBox),
                                            ::testing::ValuesIn(kCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Road::QuitButton ? "Button_" : "CloseBox_") +
                                    std::get<1>(info.param).name;
                         });

using QuitTexts = FileStoreTest;

// Each road words its confirmation with its own run of blanks; the save offer has three buttons.
TEST_F(QuitTexts, BoxesAsShown)
{
    M.CHANGE_COUNT = 1;
    h.answer(rt::IDNO);
    h.answer(rt::IDNO);
    h.click(*M.BUTTON20);
    h.runQueue();
    h.answer(rt::IDNO);
    h.answer(rt::IDNO);
    h.requestClose(*mainform);

    ASSERT_EQ(h.dialogs.shown.size(), 4u);
    for (int i : {0, 2}) {
        EXPECT_EQ(h.dialogs.shown[i].text, "データが変更されています。\r\n保存しますか？");
        EXPECT_EQ(h.dialogs.shown[i].buttons(), rt::MB_YESNOCANCEL);
        EXPECT_EQ(h.dialogs.shown[i].icon(), rt::MB_ICONQUESTION);
    }
    EXPECT_EQ(h.dialogs.shown[1].text,
              "プログラムを終了します。　　　             　  \r\n\r\nよろしいですか？                    ");
    EXPECT_EQ(h.dialogs.shown[3].text,
              "プログラムを終了します。　　          　　  \r\n\r\nよろしいですか？                    ");
    for (int i : {1, 3}) {
        EXPECT_EQ(h.dialogs.shown[i].buttons(), rt::MB_YESNO);
        EXPECT_EQ(h.dialogs.shown[i].icon(), rt::MB_ICONQUESTION);
    }
    EXPECT_FALSE(mainform->closed());
}

// After a save from the quit offer the form is blank and unchanged: the next quit asks only
// whether to end, and ends.
TEST_F(QuitTexts, SecondQuitAfterSaveAsksOnlyTheEnd)
{
    givenChanges();
    h.answer(rt::IDYES);
    h.answer(rt::IDYES);
    EXPECT_FALSE(ends([&] { h.requestClose(*mainform); }));
    ASSERT_EQ(storedFiles(), std::vector<std::string>{"2024_06_03_佐藤　花子.palv"});

    h.dialogs.shown.clear();
    h.answer(rt::IDYES);
    EXPECT_TRUE(ends([&] {
        h.click(*M.BUTTON20);
        h.runQueue();
    }));
    EXPECT_EQ(titlesShown(), std::vector<std::string>{kQuitTitle});
}

// Ending without an open prescription leaves a lock record that holds a stale path alone.
TEST_F(QuitTexts, EndWithoutOpenFileLeavesTheLockRecord)
{
    givenOpenPrescription();
    M.EDIT66->setText("");
    h.answer(rt::IDYES);
    EXPECT_TRUE(ends([&] { h.requestClose(*mainform); }));
    EXPECT_EQ(rt::trimBlanks(lockField()), openedPathBytes());
}

// A lock record the end cannot release (another terminal holds its record lock): the error
// goes to the module handler, and a handler that lets the program go on keeps the window too,
// never a process without one.
TEST_F(QuitTexts, ReleaseFailureKeepsTheWindow)
{
    givenOpenPrescription();
    const int fd = ::open(kLockFile.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_len = 2000;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
    h.answer(rt::IDYES);

    const bool ended = ends([&] { h.requestClose(*mainform); });
    ::close(fd);

    EXPECT_FALSE(ended);
    EXPECT_EQ(h.errors, std::vector<int>{rt::ERR_ACCESS});
    EXPECT_FALSE(mainform->closed());
    EXPECT_EQ(rt::trimBlanks(lockField()), openedPathBytes());
}

} // namespace
} // namespace palvex::test
