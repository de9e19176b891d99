// The drug-set menu: captions from the set files, the confirmation option, the way back.
#include <cstring>
#include <gtest/gtest.h>

#include "runtime/text/text.h"
#include "tests/drugs/drug_fixture.h"

using namespace palvex;
using namespace palvex::test;

namespace {

// Each test puts the set files or the option file in place, opens the menu with openMenu and reads
// captions, fonts and the tick box from its controls. What the menu leaves behind is read from the
// option file and from M: whether MAINFORM is enabled, DAIAG_OPTION and CHANGE_COUNT. BUTTON31
// closes the menu, so a test that wants changed files read presses it and opens again.
class DrugMenu : public DrugTest {};

TEST_F(DrugMenu, WithoutSetFilesEveryUseButtonShowsItsDefaultCaption)
{
    rt::Form& menu = openMenu();
    EXPECT_FALSE(M.MAINFORM->enabled());
    // Button numbers do not follow set numbers by one offset: it is 31 for set 9 (BUTTON40), 62
    // for set 11 and 73 for set 21. The digit is full-width up to 9 and half-width from 10.
    const std::pair<const char*, const char*> samples[] = {
        {"BUTTON32", "薬剤セット １"},  {"BUTTON40", "薬剤セット ９"},  {"BUTTON41", "薬剤セット 10"},
        {"BUTTON73", "薬剤セット 11"},  {"BUTTON91", "薬剤セット 20"},  {"BUTTON94", "薬剤セット 21"},
        {"BUTTON103", "薬剤セット 30"},
    };
    for (auto [button, caption] : samples) {
        rt::Control& b = menu.control(button);
        EXPECT_EQ(b.text(), caption) << button;
        EXPECT_EQ(fontPixels(b), 18) << button;
        EXPECT_FALSE(bold(b)) << button;
    }
    for (const char* set : {"BUTTON42", "BUTTON51", "BUTTON74", "BUTTON113"})
        EXPECT_EQ(menu.control(set).text(), "SET") << set;
    EXPECT_EQ(menu.control("BUTTON31").text(), "戻   る");
}

TEST_F(DrugMenu, UseButtonsCarryTheTrimmedNamesOfTheirSets)
{
    // Full-width and half-width blanks are both trimmed at the ends, while the blank inside the
    // name stays.
    writeSjis("DEF_DATA/SET_2", "　 降圧 セット　\r\nアムロジピン錠５ｍｇ\r\n");
    writeSjis("DEF_DATA/SET_4", " 　 \r\nアムロジピン錠５ｍｇ\r\n");
    // A name that contains the default word is shown as written but keeps the default look, 18
    // pixels and not bold.
    writeSjis("DEF_DATA/SET_5", "私の薬剤セット\r\n");
    writeBytes("DEF_DATA/SET_6", "");
    QDir().mkpath("DEF_DATA/SET_8");
    writeSjis("DEF_DATA/SET_21", "花粉症\r\n");
    rt::Form& menu = openMenu();

    struct Row {
        const char* button;
        const char* caption;
        int pixels;
        bool bold;
    };
    const Row rows[] = {
        {"BUTTON33", "降圧 セット", 16, true},         // set 2
        {"BUTTON35", "薬剤セット ４", 18, false},      // blank first line
        {"BUTTON36", "私の薬剤セット", 18, false},     // a name holding the default word
        {"BUTTON37", "薬剤セット ６", 18, false},      // empty file
        {"BUTTON39", "薬剤セット ８", 18, false},      // a folder is no set file
        {"BUTTON94", "花粉症", 16, true},              // set 21
    };
    for (const Row& r : rows) {
        rt::Control& b = menu.control(r.button);
        EXPECT_EQ(b.text(), r.caption) << r.button;
        EXPECT_EQ(fontPixels(b), r.pixels) << r.button;
        EXPECT_EQ(bold(b), r.bold) << r.button;
    }
}

TEST_F(DrugMenu, ASetNameWithBytesWindowsLeavesUnassignedStillReads)
{
    writeBytes("DEF_DATA/SET_2", "\x82\xff\x85\x40" + rt::toSjis("降圧") + "\r\n");
    writeSjis("DEF_DATA/SET_3", "花粉症\r\n");
    rt::Form& menu = openMenu();
    // Compared as Shift-JIS bytes: the odd pairs must survive the way into the caption and back
    // unchanged.
    EXPECT_EQ(rt::toSjis(menu.control("BUTTON33").text()), "\x82\xff\x85\x40" + rt::toSjis("降圧"));
    EXPECT_EQ(menu.control("BUTTON34").text(), "花粉症");
}

TEST_F(DrugMenu, OptionFileSetsTheBoxAsItsLeadingNumber)
{
    openMenu();
    EXPECT_EQ(bytes("DAIAG_HYOUJI_CHE"), "") << "a missing option file is created empty";
    EXPECT_FALSE(drugMenuForm()->control("CHECK16").checked());
    // Without a record the option is "0"; a record with a blank field gives "" instead, as a case
    // below expects.
    EXPECT_EQ(M.DAIAG_OPTION, "0");
    clickOnMenu("BUTTON31");

    // The box is ticked when the number is above zero: "0.5" is not cut down to 0, "-1" does not
    // tick, and "abc" counts as 0.
    const std::pair<const char*, bool> cases[] = {
        {"1", true}, {"2", true}, {"0.5", true}, {"0", false}, {"", false}, {"-1", false}, {"abc", false},
    };
    for (auto [field, ticked] : cases) {
        std::string record(256, '\0');
        // Swapping 50 bytes for 50 keeps the record at 256. The pad count is unsigned, so a field
        // longer than 50 would wrap it to a huge number.
        record.replace(0, 50, std::string(field) + std::string(50 - std::strlen(field), ' '));
        writeBytes("DAIAG_HYOUJI_CHE", record);
        rt::Form& menu = openMenu();
        EXPECT_EQ(menu.control("CHECK16").checked(), ticked) << field;
        EXPECT_EQ(M.DAIAG_OPTION, field);
        clickOnMenu("BUTTON31");
    }
}

TEST_F(DrugMenu, OptionBoxAndItsLabelRewriteTheOptionFile)
{
    rt::Form& menu = openMenu();
    std::string on(256, '\0'), off(256, '\0');
    on.replace(0, 50, "1" + std::string(49, ' '));
    off.replace(0, 50, "0" + std::string(49, ' '));

    h.click(menu.control("CHECK16"));
    h.runQueue();
    EXPECT_EQ(bytes("DAIAG_HYOUJI_CHE"), on);
    EXPECT_EQ(M.DAIAG_OPTION, "1");

    h.clickForm(menu, 700, 18);   // on the painted label
    h.runQueue();
    EXPECT_FALSE(menu.control("CHECK16").checked());
    EXPECT_EQ(bytes("DAIAG_HYOUJI_CHE"), off);
    EXPECT_EQ(M.DAIAG_OPTION, "0");

    // Points just beyond the label, one to the right and one below. The box is off here, so a
    // click wrongly taken would tick it and change the file.
    for (auto [x, y] : {std::pair{822, 18}, {700, 25}}) {
        h.clickForm(menu, x, y);
        h.runQueue();
        EXPECT_FALSE(menu.control("CHECK16").checked()) << x << "," << y;
        EXPECT_EQ(bytes("DAIAG_HYOUJI_CHE"), off);
    }
}

TEST_F(DrugMenu, BackClosesTheMenuAndGivesTheMainWindowBack)
{
    M.EDIT53->setText("アムロジピン錠５ｍｇ");
    openMenu();
    clickOnMenu("BUTTON31");
    EXPECT_EQ(drugMenuForm(), nullptr);
    EXPECT_TRUE(M.MAINFORM->enabled());
    EXPECT_EQ(M.EDIT53->text(), "アムロジピン錠５ｍｇ");
    EXPECT_EQ(M.CHANGE_COUNT, 0);
}

} // namespace
