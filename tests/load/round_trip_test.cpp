// A complete stored prescription, as the save wrote it, back in the main window's controls;
// saved again it gives the same five files.
#include <gtest/gtest.h>

#include <QFont>
#include <QWidget>

#include "app/core/module.h"
#include "app/store/store.h"
#include "runtime/files/text_file.h"
#include "tests/load/load_fixture.h"

namespace palvex::test {
namespace {

const std::string kStem = "2024_06_03_山田　太郎";

using LoadRoundTrip = LoadTest;

std::vector<int> selectedRows(rt::Control& column)
{
    std::vector<int> rows;
    for (int i = 0; i < column.count(); ++i)
        if (column.selected(i)) {
            rows.push_back(i);
            EXPECT_EQ(column.itemText(i), "  レ") << i;
        } else if (column.itemText(i) != "  □") {
            ADD_FAILURE() << "row " << i << " reads " << column.itemText(i);
        }
    return rows;
}

TEST_F(LoadRoundTrip, SavedPrescriptionComesBackIntoEveryControl)
{
    givenStored("save/complete", kStem);
    givenLines("2021_01_01_別人", {"", "", "", "", "別人"});
    openForm5();
    choose(kStem + ".palv");
    pressOpen();

    EXPECT_TRUE(h.dialogs.shown.empty());
    const std::vector<std::pair<rt::Control*, std::string>> texts = {
        {M.EDIT2, "５"}, {M.EDIT3, "４"}, {M.EDIT4, "１"}, {M.EDIT5, "３"}, {M.EDIT6, "　"},
        {M.EDIT7, "０"}, {M.EDIT8, "２"}, {M.EDIT9, "９"},
        {M.EDIT11, "１"}, {M.EDIT12, "２"}, {M.EDIT13, "３"}, {M.EDIT14, "４"}, {M.EDIT15, "５"},
        {M.EDIT16, "６"}, {M.EDIT17, "７"},
        {M.EDIT19, "０"}, {M.EDIT20, "６"}, {M.EDIT21, "１"}, {M.EDIT22, "３"}, {M.EDIT23, "０"},
        {M.EDIT24, "０"}, {M.EDIT25, "１"}, {M.EDIT26, "２"},
        {M.EDIT31, "00123"}, {M.EDIT71, "ヤマダ　タロウ"}, {M.EDIT33, "山田　太郎"}, {M.EDIT35, "54"},
        {M.COMBO6, " 男"}, {M.COMBO1, "昭和"}, {M.COMBO2, "45"},
        {M.COMBO10, "協 会"}, {M.EDIT38, " ○"}, {M.EDIT39, ""},
        {M.EDIT28, "１２３４５\r\n６７８"},
        {M.COMBO5, "外科"}, {M.EDIT42, "東京都千代田区１－１\r\nパルベクス医院\r\n"},
        {M.EDIT44, "03-1234-5678"}, {M.EDIT48, "第12345号"},
        {M.EDIT50, "令和06年06月03日"}, {M.EDIT58, "4"}, {M.EDIT59, "令和06年06月06日"},
        {M.EDIT62, "一包化\r\n粉砕\r\n"},
        {M.EDIT53, "Rp1　アムロジピン錠５ｍｇ　１錠\r\n"
                   "　　分１　朝食後　３０日分\r\n"
                   "Rp2　ロキソプロフェンナトリウム錠６０ｍｇ「サワイ」　頓用　疼痛時に１\r\n"
                   "回１錠、１日３回まで\r\n"
                   "　　１０回分"},
        {M.EDIT110, "1"}, {M.EDIT112, "3"}, {M.EDIT114, "1"},
        {M.EDIT115, "1"}, {M.EDIT116, "2"}, {M.EDIT117, "3"}, {M.EDIT118, "4"}, {M.EDIT119, "5"},
        {M.EDIT120, "6"}, {M.EDIT121, "7"},
        // The second payer's first box was empty: the digits stay in their boxes.
        {M.EDIT124, ""}, {M.EDIT125, "1"}, {M.EDIT126, "1"}, {M.EDIT127, "3"}, {M.EDIT128, "5"},
        {M.EDIT129, "0"}, {M.EDIT130, "1"}, {M.EDIT131, "6"},
        {M.EDIT132, "9"}, {M.EDIT133, "8"}, {M.EDIT134, "7"}, {M.EDIT135, "6"}, {M.EDIT136, "5"},
        {M.EDIT137, "4"}, {M.EDIT138, "3"}, {M.EDIT139, ""},
        {M.EDIT140, "3"}, {M.EDIT141, "1"},
        {M.EDIT187, "2"}, {M.EDIT172, "2024"}, {M.EDIT173, "6"}, {M.EDIT174, "3"}, {M.EDIT175, ""},
        {M.EDIT181, "R6"}, {M.EDIT182, "7"}, {M.EDIT183, "1"}, {M.EDIT186, ""},
        {M.EDIT66, kStem + ".palv"},
    };
    for (const auto& [control, text] : texts)
        EXPECT_EQ(control->text(), text) << control->name();
    EXPECT_EQ(M.COMBO2->count(), 65);   // 昭和 runs to 64
    EXPECT_EQ(M.COMBO13->listIndex(), 2);
    EXPECT_EQ(M.LIST2->itemText(M.LIST2->listIndex()), kStem + ".palv");

    const std::vector<std::pair<rt::Control*, bool>> checks = {
        {M.CHECK1, false}, {M.CHECK2, false}, {M.CHECK3, true}, {M.CHECK4, false}, {M.CHECK6, false},
        // The special-burden marks are not read back.
        {M.CHECK8, false}, {M.CHECK12, false},
        {M.CHECK19, true}, {M.CHECK20, false},
        {M.CHECK24, true}, {M.CHECK21, true}, {M.CHECK22, false}, {M.CHECK23, false},
    };
    for (const auto& [control, on] : checks)
        EXPECT_EQ(control->checked(), on) << control->name();
    EXPECT_TRUE(M.CHECK19->widget()->font().bold());
    EXPECT_FALSE(M.CHECK20->widget()->font().bold());

    EXPECT_EQ(M.LIST7->count(), 1000);
    EXPECT_EQ(selectedRows(*M.LIST7), std::vector<int>{0});
    EXPECT_EQ(selectedRows(*M.LIST15), (std::vector<int>{2, 3}));

    EXPECT_EQ(M.CHANGE_COUNT, 0);
    EXPECT_EQ(form5(), nullptr);
    EXPECT_TRUE(mainform->enabled());
    EXPECT_TRUE(mainform->visible());
    EXPECT_EQ(bytes(std::string("USERS/") + kKey), freshLockRecord("SYO_DATA/" + kStem + ".palv"));
}

TEST_F(LoadRoundTrip, SavedAgainGivesTheSameFiles)
{
    givenStored("save/complete", kStem);
    load(kStem + ".palv");
    ASSERT_EQ(M.CHANGE_COUNT, 0);

    EXPECT_TRUE(saveOverItsOwnFile());

    // The special-burden marks are retired: the load leaves them off, so they are stored off.
    std::vector<std::string> lines = rt::readLines(std::string(PALVEX_FIXTURES) + "/save/complete.palv");
    ASSERT_EQ(lines[33 - 1], "1");
    ASSERT_EQ(lines[37 - 1], "1");
    lines[33 - 1] = lines[37 - 1] = "0";
    EXPECT_EQ(rt::readLines("SYO_DATA/" + kStem + ".palv"), lines);
    for (const char* ext : {".talv", ".galv", ".kalv", ".salv"})
        EXPECT_EQ(bytes("SYO_DATA/TUIK_DATA/" + kStem + ext), fixtureBytes(std::string("save/complete") + ext)) << ext;
    // The save ends with clear-all, which releases the record.
    EXPECT_EQ(bytes(std::string("USERS/") + kKey), std::string(1900, ' ') + std::string(100, '\0'));
}

} // namespace
} // namespace palvex::test
