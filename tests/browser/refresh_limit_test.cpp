// The automatic refresh while no search or row choice holds the list, and the row limit.
#include <QApplication>
#include <QListWidget>
#include <algorithm>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <thread>
#include <gtest/gtest.h>

#include "app/core/module.h"
#include "app/store/browser.h"
#include "app/store/file_list_row.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/text/text.h"
#include "tests/browser/browser_fixture.h"
#include "tests/support/seams.h"

namespace palvex::test {
namespace {

using Refresh = BrowserTest;
using Limit = BrowserTest;

// Lets the timer tick for a while and runs what it queued.
void ticks(rt::test::Harness& h, int ms)
{
    QTest::qWait(ms);
    h.runQueue();
}

TEST_F(Refresh, TimerRelistsOnlyWhileNothingHoldsTheList)
{
    copyBrowserFixtures();
    openForm5();
    ctl("TIMER2").setInterval(40);
    writeStored("2024_07_01_新規　患者.palv", {{5, "新規　患者"}, {30, "令和06年07月01日"}});
    ticks(h, 150);
    ASSERT_EQ(ctl("LIST3").count(), 6);
    EXPECT_EQ(listedNames()[0], "2024_07_01_新規　患者.palv");

    // A chosen row stays chosen: the refresh waits.
    ctl("TIMER2").setInterval(60000);   // no tick between the click and its procedure
    h.runQueue();
    h.clickRow(ctl("LIST3"), 4);   // 長谷川: a status no radio shows
    h.runQueue();
    ctl("TIMER2").setInterval(40);
    std::remove("SYO_DATA/2024_07_01_新規　患者.palv");
    ticks(h, 150);
    EXPECT_EQ(ctl("LIST3").count(), 6);
    EXPECT_EQ(ctl("LIST3").listIndex(), 4);

    // The list loses the focus with no search filled: the refresh is back.
    h.focus(ctl("EDIT76"));   // the header cell hands the focus to the form
    h.runQueue();
    EXPECT_TRUE(timerOn());
    ctl("TIMER2").setInterval(40);
    ticks(h, 150);
    EXPECT_EQ(ctl("LIST3").count(), 5);
    EXPECT_EQ(ctl("EDIT92").text(), "");
    EXPECT_FALSE(ctl("EDIT76").hasFocus());

    // A search result is never replaced.
    typeIn(ctl("EDIT78"), "山田\n");
    ticks(h, 150);
    EXPECT_EQ(ctl("LIST3").count(), 2);
}

TEST_F(Refresh, RelistEmptiesTheSearchBoxesAndChoosesTheBlankDoctor)
{
    copyBrowserFixtures();
    openForm5();
    ctl("EDIT79").setText("ﾔﾏﾀﾞ");
    SAIHYOUJI();
    EXPECT_EQ(ctl("EDIT79").text(), "");
    EXPECT_EQ(ctl("COMBO11").listIndex(), 0);
    EXPECT_EQ(ctl("LIST3").count(), 5);
}

class LimitMany : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        for (int i = 1; i <= 150; ++i) {
            char name[40];
            std::snprintf(name, sizeof name, "2023_%03d_患者.palv", i);
            writeStored(name, {{5, "患者"}});
        }
    }
};

TEST_F(LimitMany, DefaultLimitShowsTheHundredNewest)
{
    openForm5();
    EXPECT_TRUE(ctl("RADIO3").checked());
    EXPECT_FALSE(rt::fileExists("HIRA_HYOUJI_KEN"));
    const std::vector<std::string> names = listedNames();
    ASSERT_EQ(names.size(), 100u);
    EXPECT_EQ(names.front(), "2023_150_患者.palv");
    EXPECT_EQ(names.back(), "2023_051_患者.palv");
    EXPECT_EQ(column(rows().back(), 1, 4), "100 ");
}

// What the list model went through: a list laid out again shows up as rows taken out and put in.
struct ModelChanges {
    explicit ModelChanges(rt::Control& list)
    {
        QAbstractItemModel* m = static_cast<QListWidget*>(list.widget())->model();
        QObject::connect(m, &QAbstractItemModel::rowsInserted, &guard, [this] { ++inserted; });
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, &guard, [this] { ++removed; });
        QObject::connect(m, &QAbstractItemModel::modelReset, &guard, [this] { ++removed; });
    }
    QObject guard;
    int inserted = 0, removed = 0;
};

TEST_F(LimitMany, ARefreshThatFindsNothingChangedLeavesTheRowsShownAndReturnsToTheTop)
{
    openForm5();
    rt::Control& list = ctl("LIST3");
    list.setTopIndex(60);
    list.setListIndex(70);
    const std::vector<std::string> before = rows();

    // During every pause of the build the list still shows all its rows.
    std::vector<int> shownAtPauses;
    rt::setPauseHook([&](int) { shownAtPauses.push_back(list.count()); });
    ModelChanges changes(list);
    SAIHYOUJI();
    EXPECT_EQ(shownAtPauses, std::vector<int>(101, 100));   // the 101st file only finds the list full
    EXPECT_EQ(changes.inserted + changes.removed, 0);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(list.topIndex(), 0);
    EXPECT_EQ(list.listIndex(), -1);
    EXPECT_TRUE(h.errors.empty());

    // A new prescription elsewhere: the rows shown until the build ends, then the new ones.
    writeStored("2023_151_新規.palv", {{5, "新規"}});
    shownAtPauses.clear();
    SAIHYOUJI();
    EXPECT_EQ(shownAtPauses, std::vector<int>(101, 100));
    EXPECT_GT(changes.inserted, 0);
    ASSERT_EQ(list.count(), 100);
    EXPECT_EQ(listedNames().front(), "2023_151_新規.palv");
    EXPECT_EQ(listedNames().back(), "2023_052_患者.palv");
    EXPECT_EQ(column(rows().back(), 1, 4), "100 ");
}

TEST_F(LimitMany, RadiosAndLabelsStoreTheLimitAndRelist)
{
    openForm5();
    h.click(ctl("RADIO4"));
    h.runQueue();
    EXPECT_EQ(bytes("HIRA_HYOUJI_KEN"), "500" + std::string(47, ' ') + std::string(206, '\0'));
    EXPECT_EQ(ctl("LIST3").count(), 150);

    // Releases on a zone's bounds do nothing.
    for (auto [x, y] : {std::pair{700, 14}, {700, 30}, {740, 22}}) {
        h.clickForm(form5(), x, y);
        h.runQueue();
    }
    EXPECT_TRUE(ctl("RADIO4").checked());
    EXPECT_EQ(bytes("HIRA_HYOUJI_KEN").substr(0, 4), "500 ");

    // The label "2000 件", with the right button too.
    h.clickForm(form5(), 700, 22, 2);
    h.runQueue();
    EXPECT_TRUE(ctl("RADIO6").checked());
    EXPECT_FALSE(ctl("RADIO4").checked());
    EXPECT_EQ(bytes("HIRA_HYOUJI_KEN").substr(0, 5), "2000 ");

    // The choice outlives the form.
    h.clickForm(form5(), 800, 22);
    h.runQueue();
    h.click(ctl("BUTTON27"));
    h.runQueue();
    openForm5();
    EXPECT_TRUE(ctl("RADIO12").checked());
    EXPECT_EQ(M.LIST_MAX_ROWS, "5000");
}

// FORM5 changes no radio for a limit that none stands for: the one marked stays marked, while
// the list takes the limit.
TEST_F(LimitMany, OtherLimitLeavesTheMarkedRadio)
{
    openForm5();
    ASSERT_TRUE(ctl("RADIO3").checked());
    rt::writeSettingFile("HIRA_HYOUJI_KEN", "50");
    FORM5_START();
    h.runQueue();
    EXPECT_TRUE(ctl("RADIO3").checked());
    for (const char* radio : {"RADIO4", "RADIO5", "RADIO6", "RADIO12"})
        EXPECT_FALSE(ctl(radio).checked()) << radio;
    EXPECT_EQ(ctl("LIST3").count(), 50);
}

// With the pauses taking their real time, the rows show a few at a time while the build goes
// on, not all at once at its end.
TEST_F(LimitMany, TheListGrowsWhileItIsBuilt)
{
    std::vector<int> shown;
    rt::setPauseHook([&](int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(6));
        if (rt::Form* f = rt::findForm("FORM5"))
            shown.push_back(f->control("LIST3").count());
    });
    openForm5();
    ASSERT_EQ(ctl("LIST3").count(), 100);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](int n) { return n > 0 && n < 100; }));
}

TEST_F(Limit, ZeroOrNoNumberListsNothing)
{
    writeStored("2024_01_01_患者.palv", {{5, "患者"}});
    rt::writeSettingFile("HIRA_HYOUJI_KEN", "abc");
    openForm5();
    EXPECT_EQ(ctl("LIST3").count(), 0);
    for (const char* radio : {"RADIO3", "RADIO4", "RADIO5", "RADIO6", "RADIO12"})
        EXPECT_FALSE(ctl(radio).checked()) << radio;
}

} // namespace
} // namespace palvex::test
