// Stepping to the neighbouring stored prescription: out of reach behind its buttons, and its
// body's choice of neighbour, its ends, and its save first.
#include <gtest/gtest.h>

#include <QImage>

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/store/step.h"
#include "app/store/stored_file.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "tests/file_store/file_store_fixture.h"

namespace palvex::test {
namespace {

const std::string kFirst = "2024_05_01_青木　一郎.palv";
const std::string kMiddle = "2024_05_20_佐藤　花子.palv";
const std::string kLast = "2024_06_01_鈴木　次郎.palv";
const std::string kOnForm = "山田　太郎";

class Step : public FileStoreTest {
protected:
    void SetUp() override
    {
        FileStoreTest::SetUp();
        writeStored(kFirst, "青木　一郎", {"Rp1　ムコダイン錠２５０ｍｇ　３錠"});
        writeStored(kMiddle, "佐藤　花子", {"Rp1　ロキソニン錠６０ｍｇ　３錠", "　　分３　毎食後　７日分"},
                    {{41, "残薬確認済"}});
        writeStored(kLast, "鈴木　次郎", {"Rp1　アムロジピン錠５ｍｇ　１錠"});
        writeMarks("SYO_DATA/TUIK_DATA/2024_05_20_佐藤　花子.galv", {false, true});
        ExtrasItems extras;
        extras[extras_item::PREFECTURE - 1] = "13";
        extras[extras_item::INSTITUTION_CODE - 1] = "1234567";
        writeExtras("SYO_DATA/TUIK_DATA/2024_05_20_佐藤　花子.talv", extras);
        MAINFORM_START();   // LIST2 lists the three files, none selected
        M.EDIT33->setText(kOnForm);
        M.CHANGE_COUNT = 0;
    }
};

struct Case {
    const char* name;
    int selected;
    StepDirection direction;
    std::string loaded;   // the file on the form afterwards; empty: nothing loaded
    int selectedAfter;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const Case kCases[] = {
    {"Previous_NoneSelected_TakesTheLast", -1, StepDirection::PreviousEntry, kLast, 2},
    {"Previous_FromTheLast", 2, StepDirection::PreviousEntry, kMiddle, 1},
    {"Previous_AtTheFirst_Beeps", 0, StepDirection::PreviousEntry, "", 0},
    {"Next_NoneSelected_Beeps", -1, StepDirection::NextEntry, "", -1},
    {"Next_FromTheFirst", 0, StepDirection::NextEntry, kMiddle, 1},
    {"Next_AtTheLast_Beeps", 2, StepDirection::NextEntry, "", 2},
};

class StepOrder : public Step, public ::testing::WithParamInterface<Case> {};

TEST_P(StepOrder, ChoosesTheNeighbourOrStopsAtTheEnd)
{
    const Case& c = GetParam();
    ASSERT_EQ(M.LIST2->count(), 3);
    M.LIST2->setListIndex(c.selected);

    stepToNeighbour(c.direction);

    EXPECT_EQ(M.LIST2->listIndex(), c.selectedAfter);
    EXPECT_EQ(h.dialogs.beeps, c.loaded.empty() ? 1 : 0);
    EXPECT_TRUE(h.dialogs.shown.empty());
    if (c.loaded.empty()) {
        EXPECT_EQ(M.EDIT33->text(), kOnForm);
        EXPECT_EQ(M.EDIT66->text(), "");
    } else {
        EXPECT_EQ(M.EDIT66->text(), c.loaded);
        EXPECT_EQ(M.EDIT33->text() + ".palv", c.loaded.substr(11));
        EXPECT_EQ(M.CHANGE_COUNT, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StepOrder, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The neighbour comes with its remarks, drug lines, code boxes and marks; the lock record is
// not written.
TEST_F(Step, LoadsTheNeighbourWithItsCompanions)
{
    M.LIST7->setItemText(5, "  レ");
    M.LIST7->setSelected(5, true);
    M.LIST2->setListIndex(2);

    stepToNeighbour(StepDirection::PreviousEntry);

    EXPECT_EQ(M.EDIT33->text(), "佐藤　花子");
    EXPECT_NE(M.EDIT53->text().find("ロキソニン錠６０ｍｇ"), std::string::npos);
    EXPECT_NE(M.EDIT62->text().find("残薬確認済"), std::string::npos);
    EXPECT_EQ(M.EDIT110->text() + M.EDIT112->text(), "13");
    EXPECT_EQ(M.EDIT115->text() + M.EDIT121->text(), "17");
    EXPECT_EQ(M.LIST7->itemText(1), "  レ");
    EXPECT_TRUE(M.LIST7->selected(1));
    EXPECT_EQ(M.LIST7->itemText(5), "  □");
    EXPECT_FALSE(M.LIST7->selected(5));
    EXPECT_FALSE(rt::fileExists(kLockFile));
}

// The stepping never reads the clinic's validity period and paints neither the validity notice
// nor the band under the drug text: the notice keeps what it showed, whatever the neighbour
// stores, and the band stays as the blank reset left it.
TEST_F(Step, LeavesTheValidityNoticeAndTheBandAlone)
{
    writeStored(kMiddle, "佐藤　花子", {"Rp1　ロキソニン錠６０ｍｇ　３錠"}, {{31, "7"}});
    rt::writeSettingFile("DEF_DATA/KIKAN_B", "4");
    const QRect notice(460, 282, 269, 28);
    const QImage noticeBefore = h.picture(*mainform).copy(notice);
    const auto bandUntouched = [this] {
        const QImage img = h.picture(*mainform);
        int edge = 0;
        for (int x = 100; x < 869; ++x)
            edge += img.pixelColor(x, 628) != QColor(241, 245, 250);
        return edge == 0;
    };
    M.LIST2->setListIndex(2);

    stepToNeighbour(StepDirection::PreviousEntry);   // to kMiddle, seven days stored
    ASSERT_EQ(M.EDIT66->text(), kMiddle);
    EXPECT_EQ(M.EDIT58->text(), "7");
    EXPECT_EQ(h.picture(*mainform).copy(notice), noticeBefore);
    EXPECT_TRUE(bandUntouched());

    stepToNeighbour(StepDirection::PreviousEntry);   // to kFirst, no days stored
    ASSERT_EQ(M.EDIT66->text(), kFirst);
    EXPECT_EQ(M.EDIT58->text(), "");
    EXPECT_EQ(h.picture(*mainform).copy(notice), noticeBefore);
    EXPECT_TRUE(bandUntouched());
}

TEST_F(Step, EmptyListOnlyBeeps)
{
    for (const auto& f : {kFirst, kMiddle, kLast})
        rt::removeFile("SYO_DATA/" + f);
    MAINFORM_START();
    M.EDIT33->setText(kOnForm);
    for (auto d : {StepDirection::PreviousEntry, StepDirection::NextEntry})
        stepToNeighbour(d);
    EXPECT_EQ(h.dialogs.beeps, 2);
    EXPECT_EQ(M.EDIT33->text(), kOnForm);
}

// This edition never shows the buttons, and their procedures do nothing.
TEST_F(Step, ButtonsAreOutOfReach)
{
    M.LIST2->setListIndex(1);
    for (rt::Control* b : {M.BUTTON62, M.BUTTON63}) {
        EXPECT_FALSE(b->visible()) << b->name();
        EXPECT_FALSE(b->enabled()) << b->name();
    }
    rt::callProcedure("BUTTON62_ON");
    rt::callProcedure("BUTTON63_ON");
    EXPECT_EQ(M.EDIT33->text(), kOnForm);
    EXPECT_EQ(M.LIST2->listIndex(), 1);
    EXPECT_EQ(h.dialogs.beeps, 0);
}

// With changes the save runs first, quietly as to the patient name. The entry count is taken
// before the save, so after a save that added a file the step from no selection lands on the
// entry before the new last one.
TEST_F(Step, SavesFirstThenCountsFromBefore)
{
    M.EDIT50->setText("令和06年06月03日");
    M.EDIT53->setText("Rp1　カロナール錠２００ｍｇ　３錠");
    M.CHANGE_COUNT = 2;
    h.answer(rt::IDYES);

    stepToNeighbour(StepDirection::PreviousEntry);

    EXPECT_EQ(storedFiles().size(), 4u);
    EXPECT_EQ(M.LIST2->count(), 4);
    EXPECT_EQ(M.LIST2->listIndex(), 2);
    EXPECT_EQ(M.EDIT66->text(), kLast);
    EXPECT_EQ(M.CHANGE_COUNT, 0);
}

struct Refusal {
    const char* name;
    std::string patient;
    std::string drugs;
    std::vector<int> answers;
    std::vector<std::string> titles;
};

void PrintTo(const Refusal& r, std::ostream* os)
{
    *os << r.name;
}

// A save that writes nothing stops the step: the changes stay on the form.
const Refusal kRefusals[] = {
    {"BlankLineBetweenDrugLines", kOnForm, "Rp1　カロナール錠\r\n\r\n　　分３", {rt::IDOK}, {"空欄の行"}},
    {"SaveDeclined", kOnForm, "Rp1　カロナール錠", {rt::IDNO}, {"保存"}},
    {"NoPatientName", "　", "Rp1　カロナール錠", {}, {}},
};

class StepRefusedSave : public Step, public ::testing::WithParamInterface<Refusal> {};

TEST_P(StepRefusedSave, KeepsTheChanges)
{
    const Refusal& r = GetParam();
    M.EDIT33->setText(r.patient);
    M.EDIT50->setText("令和06年06月03日");
    M.EDIT53->setText(r.drugs);
    M.CHANGE_COUNT = 2;
    M.LIST2->setListIndex(1);
    for (int a : r.answers)
        h.answer(a);

    stepToNeighbour(StepDirection::NextEntry);

    EXPECT_EQ(titlesShown(), r.titles);
    EXPECT_EQ(M.EDIT33->text(), r.patient);
    EXPECT_EQ(M.EDIT53->text(), r.drugs);
    EXPECT_EQ(M.CHANGE_COUNT, 2);
    EXPECT_EQ(M.LIST2->listIndex(), 1);
    EXPECT_EQ(M.BLANK_LINE_FOUND, 0);
    EXPECT_EQ(M.QUIET_SAVE, 0);
    EXPECT_EQ(storedFiles().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Table, StepRefusedSave, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace palvex::test
