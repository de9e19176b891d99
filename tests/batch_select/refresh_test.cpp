// TIMER3's refresh while nothing holds the list, and the row limit it obeys.
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

#include "app/core/module.h"
#include "app/print/batch_selection.h"
#include "app/print/form8.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "tests/batch_select/batch_fixture.h"

namespace palvex::test {
namespace {

using Refresh = BatchSelectTest;

// Lets the timer tick for a while and runs what it queued.
void ticks(rt::test::Harness& h, int ms)
{
    QTest::qWait(ms);
    h.runQueue();
}

TEST_F(Refresh, TicksRelistWhileNothingHoldsTheList)
{
    copyBatchFixtures();
    openForm8();
    ctl("TIMER3").setInterval(40);
    writeStored("2024_07_01_新規　患者.palv", {{5, "新規　患者"}, {30, "令和06年07月01日"}});
    ticks(h, 150);
    ASSERT_EQ(ctl("LIST6").count(), 5);
    EXPECT_EQ(listedNames()[0], "2024_07_01_新規　患者.palv");

    // The module's hold keeps the list as it is.
    M.FORM8_LIST_HOLD = 1;
    std::remove("SYO_DATA/2024_07_01_新規　患者.palv");
    ticks(h, 150);
    EXPECT_EQ(ctl("LIST6").count(), 5);
    M.FORM8_LIST_HOLD = 0;
    ticks(h, 150);
    EXPECT_EQ(ctl("LIST6").count(), 4);

    // A selected row stays selected, even under a tick queued before the click switched the
    // timer off.
    ctl("TIMER3").setInterval(60000);
    h.clickRow(ctl("LIST6"), 1);
    rt::postEvent("TIMER3", "TIMER");
    h.runQueue();
    writeStored("2024_07_02_新規　患者.palv", {{5, "新規　患者"}});
    ctl("TIMER3").setInterval(40);
    ticks(h, 150);
    EXPECT_EQ(ctl("LIST6").count(), 4);
    EXPECT_EQ(selectedRows(), std::vector<int>{1});

    // So does a search result.
    h.click(ctl("BUTTON59"));
    h.runQueue();
    EXPECT_TRUE(timerOn());
    typeIn(ctl("EDIT150"), "佐藤\n");
    ticks(h, 150);
    EXPECT_EQ(listedNames(), std::vector<std::string>{kSato});

    // RESET: the full list, the fields empty, the refresh on.
    h.click(ctl("BUTTON93"));
    h.runQueue();
    EXPECT_EQ(ctl("LIST6").count(), 5);
    EXPECT_EQ(ctl("EDIT150").text(), "");
    EXPECT_TRUE(timerOn());
}

TEST_F(Refresh, RelistEmptiesTheFieldsAndKeepsTheRangeNumbers)
{
    copyBatchFixtures();
    openForm8();
    ctl("EDIT151").setText("ﾀﾅｶ");
    writeStored("2024_07_01_新規　患者.palv", {{5, "新規　患者"}});
    SAIHYOUJI_2();
    EXPECT_EQ(ctl("EDIT151").text(), "");
    EXPECT_EQ(ctl("COMBO12").listIndex(), 0);
    EXPECT_EQ(ctl("LIST6").count(), 5);
    EXPECT_EQ(ctl("COMBO8").count(), 5);   // still the empty entry and 1 to 4
}

class Limit : public BatchSelectTest {
protected:
    void SetUp() override
    {
        BatchSelectTest::SetUp();
        for (int i = 1; i <= 120; ++i)
            writeStored("2023_01_" + std::to_string(1000 + i) + "_患者.palv", {{5, "患者"}});
    }
};

TEST_F(Limit, RadiosAndLabelsStoreTheLimitAndRelist)
{
    openForm8();
    EXPECT_EQ(ctl("LIST6").count(), 120);
    h.click(ctl("RADIO7"));
    h.runQueue();
    EXPECT_EQ(bytes("HIRA_FUKUSU_KEN").substr(0, 50), "100" + std::string(47, ' '));
    ASSERT_EQ(ctl("LIST6").count(), 100);
    EXPECT_EQ(listedNames().back(), "2023_01_1021_患者.palv");
    EXPECT_EQ(column(rows().back(), 1, 4), "100 ");
    EXPECT_EQ(items("COMBO8").back(), "100");

    // Releases on a region's bounds do nothing (above the radio itself, which takes its own clicks).
    for (auto [x, y] : {std::pair{564, 16}, {600, 14}, {600, 30}, {644, 16}}) {
        h.clickForm(form8(), x, y);
        h.runQueue();
    }
    EXPECT_TRUE(ctl("RADIO7").checked());
    EXPECT_EQ(bytes("HIRA_FUKUSU_KEN").substr(0, 4), "100 ");

    // The label "1000 件".
    h.clickForm(form8(), 600, 22);
    h.runQueue();
    EXPECT_TRUE(ctl("RADIO9").checked());
    EXPECT_FALSE(ctl("RADIO7").checked());
    EXPECT_EQ(bytes("HIRA_FUKUSU_KEN").substr(0, 5), "1000 ");
    EXPECT_EQ(ctl("LIST6").count(), 120);

    // The choice outlives the form; the file-open form's limit is another file.
    h.click(ctl("BUTTON55"));
    h.runQueue();
    openForm8();
    EXPECT_TRUE(ctl("RADIO9").checked());
    EXPECT_EQ(M.FORM8_MAX_ROWS, "1000");
    EXPECT_FALSE(rt::fileExists("HIRA_HYOUJI_KEN"));
}

// A limit that no radio stands for marks none, also when the relist finds one marked, and
// still caps the list.
TEST_F(Limit, OtherLimitMarksNoRadio)
{
    openForm8();
    ASSERT_TRUE(ctl("RADIO8").checked());
    rt::writeSettingFile("HIRA_FUKUSU_KEN", "50");
    FORM8_START();
    h.runQueue();
    for (const char* radio : {"RADIO7", "RADIO8", "RADIO9", "RADIO10", "RADIO11"})
        EXPECT_FALSE(ctl(radio).checked()) << radio;
    EXPECT_EQ(ctl("LIST6").count(), 50);
}

TEST_F(Limit, ZeroOrNoNumberListsNothing)
{
    rt::writeSettingFile("HIRA_FUKUSU_KEN", "abc");
    openForm8();
    EXPECT_EQ(ctl("LIST6").count(), 0);
    for (const char* radio : {"RADIO7", "RADIO8", "RADIO9", "RADIO10", "RADIO11"})
        EXPECT_FALSE(ctl(radio).checked()) << radio;
}

} // namespace
} // namespace palvex::test
