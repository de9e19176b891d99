// The blank reset before a step: the prescription's own fields are emptied, the clinic's and
// the dispensing fields are kept, and the category block loses its circle.
#include <QImage>
#include <gtest/gtest.h>

#include "app/core/module.h"
#include "app/store/blank_reset.h"
#include "runtime/forms/forms.h"
#include "tests/file_store/file_store_fixture.h"

namespace palvex::test {
namespace {

using BlankReset = FileStoreTest;

// Fills the form with values that differ from the blank state, runs MAINFORM_ST once, and then
// checks both sides: what has to be gone and what has to be left as it was.
TEST_F(BlankReset, EmptiesThePrescriptionAndKeepsTheClinicFields)
{
    // Control and text are kept as pairs so that one table serves both to fill the form and to
    // name the field when a check fails. A field moved from one group to the other in the reset
    // has to move between these tables too.
    const std::vector<std::pair<rt::Control*, std::string>> emptied{
        {M.EDIT31, "00123"}, {M.EDIT71, "サトウ　ハナコ"}, {M.EDIT33, "佐藤　花子"}, {M.EDIT35, "45"},
        {M.EDIT28, "記号１２\r\n番号３４"}, {M.EDIT38, " ○"}, {M.EDIT39, " ○"}, {M.EDIT62, "残薬確認済"},
        {M.EDIT63, "x"}, {M.EDIT53, "Rp1　ロキソニン錠６０ｍｇ　３錠\r\n　　分３　毎食後　７日分"}};
    const std::vector<std::pair<rt::Control*, std::string>> kept{
        {M.EDIT2, "５"}, {M.EDIT11, "１"}, {M.EDIT19, "０"}, {M.EDIT42, "東京都千代田区１－１\r\n千代田医院"},
        {M.EDIT44, "03-1234-5678"}, {M.EDIT48, "第12345号"}, {M.EDIT50, "令和06年05月20日"}, {M.EDIT58, "7"},
        {M.EDIT59, "令和06年05月26日"}, {M.EDIT66, kOpened}, {M.EDIT110, "1"}, {M.EDIT124, "2"},
        {M.EDIT140, "3"}, {M.EDIT172, "2024"}, {M.EDIT187, "2"}};
    for (auto& [c, t] : emptied)
        c->setText(t);
    for (auto& [c, t] : kept)
        c->setText(t);
    // CHECK21 to CHECK24 are the ticks that survive the reset. Numbers 7 and 16 to 18 are in
    // neither list, so this test says nothing about them.
    const std::vector<rt::Control*> unticked{M.CHECK1,  M.CHECK2,  M.CHECK3,  M.CHECK4,  M.CHECK5,
                                             M.CHECK6,  M.CHECK8,  M.CHECK9,  M.CHECK10, M.CHECK11,
                                             M.CHECK12, M.CHECK13, M.CHECK14, M.CHECK15, M.CHECK19, M.CHECK20};
    const std::vector<rt::Control*> stillTicked{M.CHECK21, M.CHECK22, M.CHECK23, M.CHECK24};
    for (rt::Control* c : unticked)
        c->setChecked(true);
    for (rt::Control* c : stillTicked)
        c->setChecked(true);
    // These indexes differ from the ones expected afterwards. COMBO1 goes to -1, no selection at
    // all, while the other combos go to their first entry, 0.
    M.COMBO6->setListIndex(2);
    M.COMBO1->setListIndex(2);
    M.COMBO2->setListIndex(45);
    M.COMBO3->setListIndex(3);
    M.COMBO4->setListIndex(12);
    M.COMBO10->setListIndex(1);
    M.LIST7->setItemText(2, "  レ");
    M.LIST7->setSelected(2, true);
    // The added row must not remain as a surplus one, since the list has to hold exactly 1000 rows
    // afterwards.
    M.LIST15->addItem("  □");
    // The file list is not part of the prescription: its two rows and the selected one have to
    // survive the reset.
    M.LIST2->addItem("2024_05_20_佐藤　花子.palv");
    M.LIST2->addItem("2024_06_01_鈴木　一郎.palv");
    M.LIST2->setListIndex(1);
    // A circle around (210, 242) with radius 20 covers x 190 to 230 and y 222 to 262, so nearly
    // all of it lies in the area scanned below.
    M.MAINFORM->picture().circle(210, 242, 20, rt::colour::navy);
    M.CHANGE_COUNT = 9;

    MAINFORM_ST();

    EXPECT_EQ(M.CHANGE_COUNT, 0);
    EXPECT_TRUE(h.dialogs.shown.empty());
    for (auto& [c, t] : emptied)
        EXPECT_EQ(c->text(), "") << c->name();
    for (auto& [c, t] : kept)
        EXPECT_EQ(c->text(), t) << c->name();
    for (rt::Control* c : unticked)
        EXPECT_FALSE(c->checked()) << c->name();
    for (rt::Control* c : stillTicked)
        EXPECT_TRUE(c->checked()) << c->name();
    EXPECT_EQ(M.COMBO1->listIndex(), -1);
    for (rt::Control* c : {M.COMBO13, M.COMBO6, M.COMBO2, M.COMBO3, M.COMBO4, M.COMBO10})
        EXPECT_EQ(c->listIndex(), 0) << c->name();
    for (rt::Control* list : {M.LIST7, M.LIST15}) {
        // The count is asserted first because the loop reads rows 0 to 999. ASSERT inside the loop
        // stops at the first wrong row instead of reporting up to a thousand.
        ASSERT_EQ(list->count(), 1000) << list->name();
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(list->itemText(i), "  □") << list->name() << " row " << i;
            ASSERT_FALSE(list->selected(i)) << list->name() << " row " << i;
        }
    }
    ASSERT_EQ(M.LIST2->count(), 2);
    EXPECT_EQ(M.LIST2->listIndex(), 1);

    // The circle is gone from the category block; the four captions are painted again.
    const QImage img = h.picture(*mainform);
    int navy = 0, painted = 0;
    for (int y = 224; y <= 274; ++y)
        for (int x = 158; x <= 324; ++x) {
            // The mask drops the alpha byte, so only red, green and blue are compared.
            const QRgb p = img.pixel(x, y) & 0xffffff;
            navy += p == (qRgb(0, 0, 128) & 0xffffff);
            // Counts the pixels that are not the background colour. No navy alone would also be
            // true of a block wiped bare; more than 100 such pixels show that something was drawn
            // there again.
            painted += p != (qRgb(241, 245, 250) & 0xffffff);
        }
    EXPECT_EQ(navy, 0);
    EXPECT_GT(painted, 100);
}

} // namespace
} // namespace palvex::test
