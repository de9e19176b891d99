// The status shown for a chosen row and its change in the extras companion (.talv).
#include <gtest/gtest.h>

#include "app/core/module.h"
#include "app/store/browser.h"
#include "runtime/files/folder.h"
#include "runtime/text/text.h"
#include "tests/browser/browser_fixture.h"

namespace palvex::test {
namespace {

using Status = BrowserTest;


TEST_F(Status, ClickShowsTheStatusOfEachRow)
{
    copyBrowserFixtures();
    openForm5();
    struct Case {
        int row;
        const char* checked;   // nullptr: none
    };
    // 鈴木 "2", 山田太郎 "1", 山田花子 "0 ", 長谷川 "3", メモ without a companion.
    const Case cases[] = {{0, "RADIO14"}, {1, "RADIO13"}, {2, "RADIO15"}, {3, nullptr}, {4, nullptr}};
    for (const Case& c : cases) {
        h.clickRow(ctl("LIST3"), c.row);
        h.runQueue();
        for (const char* radio : {"RADIO13", "RADIO14", "RADIO15"}) {
            EXPECT_EQ(ctl(radio).checked(), c.checked && std::string(c.checked) == radio) << c.row << radio;
            EXPECT_TRUE(ctl(radio).enabled()) << c.row << radio;
        }
        EXPECT_TRUE(ctl("BUTTON145").enabled());
        // The row limit radios are a group of their own.
        EXPECT_TRUE(ctl("RADIO3").checked());
    }
    EXPECT_EQ(ctl("EDIT92").text(), "2024_03_15_メモ.palv");
    EXPECT_TRUE(h.dialogs.shown.empty());
}

TEST_F(Status, ChangeRewritesOnlyTheStatusAndKeepsFifteenItems)
{
    copyBrowserFixtures();
    openForm5();
    h.clickRow(ctl("LIST3"), 2);   // 山田花子: " 13 " ... "0 " ... 16 items
    h.runQueue();
    h.click(ctl("RADIO13"));
    h.runQueue();
    EXPECT_TRUE(ctl("RADIO13").checked());
    EXPECT_FALSE(ctl("RADIO15").checked());
    EXPECT_FALSE(timerOn());
    h.click(ctl("BUTTON145"));
    h.runQueue();
    EXPECT_EQ(bytes("SYO_DATA/TUIK_DATA/2024_05_20_山田　花子.talv"),
              rt::toSjis("\" 13 \",\"01\",\"1234567\",\"\",\"\",\"\",\"\",\"1\",\"ｶﾝｼﾞｬ\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"));
    // The list is built again at once, nothing chosen, the refresh running.
    EXPECT_EQ(column(rows()[2], 128, 2), "済");
    EXPECT_EQ(ctl("LIST3").listIndex(), -1);
    EXPECT_EQ(ctl("EDIT92").text(), "");
    EXPECT_FALSE(ctl("BUTTON145").enabled());
    EXPECT_EQ(ctl("COMBO11").listIndex(), 0);
    EXPECT_TRUE(timerOn());
}

// A number whose first box is empty is stored with a leading blank; the change keeps it, so
// the digits reload into their own boxes and not one box to the left.
TEST_F(Status, ChangeKeepsNumbersWithEmptyFirstBoxesInTheirBoxes)
{
    copyBrowserFixtures();
    const std::string talv = "SYO_DATA/TUIK_DATA/2024_06_03_鈴木　一郎.talv";
    const auto line = [](const char* status) {
        return std::string("\"13\",\"01\",\"1234567\",\" 1234567\",\"  34 678\",\" 2\",\"1 \",\"") + status +
               "\",\"　ｶﾝｼﾞｬ \",\"0\",\"\",\"\",\"\",\"\",\"\"\r\n";
    };
    writeSjis(talv, line("2"));
    openForm5();
    h.clickRow(ctl("LIST3"), 0);
    h.runQueue();
    h.click(ctl("RADIO15"));
    h.runQueue();
    h.click(ctl("BUTTON145"));
    h.runQueue();
    EXPECT_EQ(bytes(talv), rt::toSjis(line("0")));

    h.answer(rt::IDYES);
    doubleClickRow(0);
    h.runQueue();
    ASSERT_EQ(loadedForm5(), nullptr);
    const std::vector<std::pair<rt::Control*, const char*>> boxes = {
        {M.EDIT124, ""}, {M.EDIT125, "1"}, {M.EDIT131, "7"},
        {M.EDIT132, ""}, {M.EDIT133, ""}, {M.EDIT134, "3"}, {M.EDIT136, ""}, {M.EDIT139, "8"}};
    for (const auto& [box, text] : boxes)
        EXPECT_EQ(box->text(), text) << box->name();
}

TEST_F(Status, ChangeWithoutCompanionCreatesOne)
{
    copyBrowserFixtures();
    openForm5();
    h.clickRow(ctl("LIST3"), 4);   // メモ
    h.runQueue();
    h.click(ctl("RADIO14"));
    h.runQueue();
    h.click(ctl("BUTTON145"));
    h.runQueue();
    EXPECT_EQ(bytes("SYO_DATA/TUIK_DATA/2024_03_15_メモ.talv"),
              "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"2\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
    EXPECT_EQ(column(rows()[4], 128, 2), "属");
}

TEST_F(Status, ChangeWithoutAChosenFileWritesNothing)
{
    copyBrowserFixtures();
    openForm5();
    ctl("BUTTON145").setEnabled(true);
    ctl("RADIO13").setEnabled(true);
    h.click(ctl("RADIO13"));
    h.click(ctl("BUTTON145"));
    h.runQueue();
    EXPECT_FALSE(rt::fileExists("SYO_DATA/TUIK_DATA/.talv"));
}

} // namespace
} // namespace palvex::test
