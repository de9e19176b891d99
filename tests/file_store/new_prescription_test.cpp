// The new button: the save offer with two buttons, the confirmation, and clear all.
#include <gtest/gtest.h>

#include "app/core/module.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"
#include "tests/file_store/file_store_fixture.h"

namespace palvex::test {
namespace {

const std::string kSaveOffer = "ファイルに保存？";
const std::string kNew = "新規作成";

// One run of the new button: the answers are given to the boxes in order, and titles lists the
// boxes expected in that same order.
struct Case {
    const char* name;
    bool changes;
    std::vector<int> answers;
    std::vector<std::string> titles;
    bool cleared;
    bool saved;
};

// Found by the test framework through the type's namespace, so a failing case is printed by name
// and not as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const Case kCases[] = {
    {"Unchanged_No", false, {rt::IDNO}, {kNew}, false, false},
    {"Unchanged_Yes", false, {rt::IDYES}, {kNew}, true, false},
    {"Changed_SaveNo_NewYes", true, {rt::IDNO, rt::IDYES}, {kSaveOffer, kNew}, true, false},
    {"Changed_SaveNo_NewNo", true, {rt::IDNO, rt::IDNO}, {kSaveOffer, kNew}, false, false},
    // The save clears the form itself; no confirmation follows in the same click.
    {"Changed_SaveYes", true, {rt::IDYES, rt::IDYES}, {kSaveOffer, "保存"}, true, true},
};

class NewPrescription : public FileStoreTest, public ::testing::WithParamInterface<Case> {};

// With changes the button first offers to save. No leads on to the confirmation, and only Yes
// there clears the form; Yes to the save stores the file and clears the form without asking again.
// Without changes the confirmation comes at once.
TEST_P(NewPrescription, AnswersDecideWhetherTheFormIsCleared)
{
    const Case& c = GetParam();
    givenOpenPrescription();
    M.LIST7->setItemText(0, "  レ");
    M.LIST7->setSelected(0, true);
    if (c.changes)
        givenChanges();
    // Either 0 or 4, depending on whether givenChanges ran. A form that is not cleared has to keep
    // this count, or later changes could go unsaved without an offer.
    const int16_t changesBefore = M.CHANGE_COUNT;
    for (int a : c.answers)
        h.answer(a);

    h.click(*M.BUTTON18);
    h.runQueue();

    EXPECT_EQ(titlesShown(), c.titles);
    // An answer left over would mean that an expected box never came up.
    EXPECT_TRUE(h.dialogs.answers.empty());
    EXPECT_EQ(!storedFiles().empty(), c.saved);
    // The tail has to survive on each path, so a clear may blank the 1900-byte path field but not
    // rewrite the rest of the record.
    EXPECT_EQ(lockTail(), std::string(100, '#'));
    if (c.cleared) {
        EXPECT_EQ(lockField(), std::string(1900, ' '));
        EXPECT_EQ(M.EDIT66->text(), "");
        EXPECT_EQ(M.EDIT33->text(), "");
        EXPECT_EQ(M.EDIT53->text(), "");
        EXPECT_EQ(M.CHANGE_COUNT, 0);
        EXPECT_EQ(M.LIST7->itemText(0), "  □");
        EXPECT_FALSE(M.LIST7->selected(0));
    } else {
        // The field is padded with blanks up to 1900 bytes, so these are trimmed before the path
        // is compared. The form still shows the opened file, and its record must go on naming it.
        EXPECT_EQ(rt::trimBlanks(lockField()), openedPathBytes());
        EXPECT_EQ(M.EDIT66->text(), kOpened);
        EXPECT_NE(M.EDIT33->text(), "");
        EXPECT_EQ(M.CHANGE_COUNT, changesBefore);
        EXPECT_EQ(M.LIST7->itemText(0), "  レ");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NewPrescription, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using NewPrescriptionTexts = FileStoreTest;

// The offer has no Cancel here, and the confirmation keeps its doubled い and its blanks.
TEST_F(NewPrescriptionTexts, BoxesAsShown)
{
    // The changes make the save offer appear. No to it leads to the confirmation, and No to that
    // leaves the form as it is, so both boxes are seen in one click.
    givenChanges();
    h.answer(rt::IDNO);
    h.answer(rt::IDNO);
    h.click(*M.BUTTON18);
    h.runQueue();

    ASSERT_EQ(h.dialogs.shown.size(), 2u);
    EXPECT_EQ(h.dialogs.shown[0].text, "データが変更されています。\r\n保存しますか？");
    EXPECT_EQ(h.dialogs.shown[0].style, rt::MB_YESNO | rt::MB_ICONQUESTION);
    EXPECT_EQ(h.dialogs.shown[1].text,
              "現在のデータを消去して、新規に院外処方箋を作成します。　\r\n\r\nよろしいいですか？   ");
    EXPECT_EQ(h.dialogs.shown[1].style, rt::MB_YESNO | rt::MB_ICONQUESTION);
}

// A refused save (no patient name) stops the new button too: the form keeps its data.
TEST_F(NewPrescriptionTexts, RefusedSaveKeepsTheForm)
{
    givenChanges("　");
    M.EDIT31->setText("00123");
    // Yes accepts the save offer, and OK closes the notice about the missing name. The list of
    // titles below ends there, so the confirmation for a new form was not reached.
    h.answer(rt::IDYES);
    h.answer(rt::IDOK);
    h.click(*M.BUTTON18);
    h.runQueue();

    EXPECT_EQ(titlesShown(), (std::vector<std::string>{kSaveOffer, "未入力！"}));
    EXPECT_EQ(M.EDIT31->text(), "00123");
    // The count stays at 4, so the form still counts as changed and the next click offers the save
    // again.
    EXPECT_EQ(M.CHANGE_COUNT, 4);
    EXPECT_TRUE(storedFiles().empty());
}

} // namespace
} // namespace palvex::test
