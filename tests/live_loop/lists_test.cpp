// The file-open list (FORM5) and the batch-print list (FORM8) over a clinic's worth of stored
// prescriptions, refreshing every 2 s with the real 20 ms pause a row, clicked and typed into
// through the X server: each act is answered within one build and a second.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QListWidget>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "app/core/module.h"
#include "app/print/form8.h"
#include "app/store/file_list_row.h"
#include "app/store/form5.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "tests/live_loop/live_loop_fixture.h"
#include "tests/support/seams.h"

using namespace palvex;
using palvex::test::Clock;
using palvex::test::LiveLoopTest;

namespace {

struct ListForm {
    const char* name;
    const char* open;         // the main window's button
    const char* back;         // 「戻　る」
    const char* list;
    const char* timer;
    const char* idBox;        // a search box that takes digits
    const char* limitFile;
    const char* radio100;
    const char* radio500;
    rt::Form* (*loaded)();
};

const ListForm kForm5{"FORM5", "BUTTON26", "BUTTON27", "LIST3", "TIMER2", "EDIT83", "HIRA_HYOUJI_KEN",
                      "RADIO3", "RADIO4", loadedForm5};
const ListForm kForm8{"FORM8", "BUTTON54", "BUTTON55", "LIST6", "TIMER3", "EDIT149", "HIRA_FUKUSU_KEN",
                      "RADIO7", "RADIO8", loadedForm8};

// On a machine other work loads, besides the build and the second the answer may take.
constexpr int kLoadMarginMs = 500;
constexpr int kIntoTheBuildMs = 300;

class StoredLists : public LiveLoopTest {
protected:
    void writeFiles(int n)
    {
        char name[64];
        for (int i = 0; i < n; ++i) {
            std::snprintf(name, sizeof name, "2024_06_03_患者%04d.palv", i);
            writeStored(name, {{5, "山田　太郎"}});
        }
    }

    // Opens the list form through the main window's button; the time its start took.
    int open(const ListForm& lf)
    {
        const auto t0 = Clock::now();
        rt::postEvent(lf.open, "ON");
        const bool up = loopUntil([&] { return lf.loaded() && lf.loaded()->visible(); }, 60000);
        EXPECT_TRUE(up) << lf.name;
        return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
    }
    rt::Control& ctl(const ListForm& lf, const char* name) { return lf.loaded()->control(name); }

    QPoint rowOnScreen(const ListForm& lf, int row)
    {
        auto* l = qobject_cast<QListWidget*>(ctl(lf, lf.list).widget());
        return l->viewport()->mapToGlobal(l->visualItemRect(l->item(row)).center());
    }

    // The user acts while the list refreshes; the ms until `answered` holds between passes.
    int answerTime(const QStringList& args, const std::function<bool()>& answered, int limitMs)
    {
        user(args, kIntoTheBuildMs);
        loopUntil([&] { return userDone() && answered(); }, limitMs + 20000);
        userWait();
        return answered() ? sinceSent() : -1;
    }

    // The refresh falls due now, so that the act that follows (kIntoTheBuildMs later) comes
    // while the list is being built again.
    void refreshNow(const ListForm& lf)
    {
        loopFor(300);
        ASSERT_TRUE(ctl(lf, lf.timer).enabled());
        rt::timerFallsDue(ctl(lf, lf.timer));
    }
};

struct Scale {
    int files, limit;
};

class ListsAtScale : public StoredLists, public ::testing::WithParamInterface<std::tuple<const ListForm*, Scale>> {};

TEST_P(ListsAtScale, EveryActAnsweredWithinOneBuildAndASecond)
{
    const ListForm& lf = *std::get<0>(GetParam());
    const Scale sc = std::get<1>(GetParam());
    writeFiles(sc.files);
    rt::writeSettingFile(lf.limitFile, std::to_string(sc.limit));
    const int build = std::max(open(lf), std::min(sc.files, sc.limit) * 20);
    // Within one build and a second: the build as this run measured it, at the opening or in
    // the act itself (a loaded machine may build slower later).
    const auto boundNow = [&] { return std::max(build, longestPassMs) + 1000 + kLoadMarginMs; };
    const int bound = build + 1000 + kLoadMarginMs;   // how long to wait at most
    rt::Form& f = *lf.loaded();
    ASSERT_EQ(ctl(lf, lf.list).count(), std::min(sc.files, sc.limit));
    RecordProperty("build_ms", build);

    // A limit radio: the procedure writes the choice before it lists again; read from disk, so
    // that its own new build is not counted.
    refreshNow(lf);
    longestPassMs = 0;
    const char* other = sc.limit == 100 ? lf.radio500 : lf.radio100;
    const std::string otherValue = sc.limit == 100 ? "500" : "100";
    std::atomic<Clock::time_point> written{Clock::time_point::max()};
    std::atomic<bool> watching{true};
    std::thread watch([&] {
        while (watching && rt::readSettingFile(lf.limitFile).value_or("") != otherValue)
            QThread::msleep(10);
        written = Clock::now();
    });
    user(clickAt(onScreen(ctl(lf, other))), kIntoTheBuildMs);
    loopUntil([&] { return userDone() && written.load() != Clock::time_point::max(); }, bound + 20000);
    watching = false;
    watch.join();
    userWait();
    const int radioMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(written.load() - started.load()).count());
    EXPECT_LE(radioMs, boundNow()) << "limit radio";
    // Back to the scale's limit for the acts that follow, as the other radio would set it.
    loopUntil([&] { return ctl(lf, other).checked() && !rt::procedureRunning(); }, 30000);
    rt::writeSettingFile(lf.limitFile, std::to_string(sc.limit));

    // A row.
    refreshNow(lf);
    longestPassMs = 0;
    rt::Control& list = ctl(lf, lf.list);
    const int rowMs = answerTime(clickAt(rowOnScreen(lf, 1)), [&] {
        return lf.loaded() == &f && (list.listIndex() == 1 || list.selected(1)) && !ctl(lf, lf.timer).enabled();
    }, bound);
    EXPECT_GE(rowMs, 0) << "row not chosen";
    EXPECT_LE(rowMs, boundNow()) << "row";
    loopFor(300);
    EXPECT_TRUE(list.listIndex() == 1 || list.selected(1)) << "the chosen row stays";
    if (&lf == &kForm5)
        EXPECT_FALSE(f.control("EDIT92").text().empty());
    list.setSelected(1, false);
    list.setListIndex(-1);
    ctl(lf, lf.timer).setEnabled(true);

    // Search text typed into a box.
    refreshNow(lf);
    longestPassMs = 0;
    rt::Control& box = ctl(lf, lf.idBox);
    user(clickAt(onScreen(box)) + QStringList{"type", "--delay", "20", "12"}, kIntoTheBuildMs);
    loopUntil([&] { return userDone() && box.text() == "12"; }, bound + 20000);
    userWait();
    const int typedMs = box.text() == "12" ? sinceSent() : -1;
    EXPECT_GE(typedMs, 0) << "typed text not shown: " << box.text();
    EXPECT_LE(typedMs, boundNow()) << "typed search text";
    box.setText("");
    loopFor(300);
    ctl(lf, lf.timer).setEnabled(true);

    // 「戻　る」.
    refreshNow(lf);
    longestPassMs = 0;
    const int backMs = answerTime(clickAt(onScreen(ctl(lf, lf.back))), [&] { return lf.loaded() == nullptr; }, bound);
    EXPECT_GE(backMs, 0) << "the form did not close";
    EXPECT_LE(backMs, boundNow()) << "back";
    std::printf("%s %d files, limit %d: build %d ms; radio %d, row %d, typed %d, back %d ms\n", lf.name, sc.files,
                sc.limit, build, radioMs, rowMs, typedMs, backMs);
}

INSTANTIATE_TEST_SUITE_P(Clinic, ListsAtScale,
                         ::testing::Combine(::testing::Values(&kForm5, &kForm8),
                                            ::testing::Values(Scale{150, 100}, Scale{150, 500}, Scale{1000, 100},
                                                              Scale{1000, 500})),
                         [](const auto& info) {
                             const Scale s = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param)->name) + "_" + std::to_string(s.files) +
                                    "files_limit" + std::to_string(s.limit);
                         });

TEST_F(StoredLists, RowClickedAsTheRefreshFallsDueStaysChosen)
{
    writeFiles(20);
    open(kForm5);
    rt::Form& f = *loadedForm5();
    rt::Control& list = f.control("LIST3");
    rt::Control& timer = f.control("TIMER2");
    // The list taking the focus may choose its first row, which stops the refresh: on again.
    loopFor(1500);
    timer.setEnabled(true);
    f.control("EDIT92").setText("");
    loopFor(100);
    ASSERT_NE(list.listIndex(), 2);
    ASSERT_TRUE(timer.enabled());
    // The tick falls due right after the click reaches the list, before LIST3_CLICK runs.
    bool fell = false;
    const auto poll = [&] {
        if (!fell && list.listIndex() == 2) {
            EXPECT_TRUE(timer.enabled());
            rt::timerFallsDue(timer);
            fell = true;
        }
    };
    user(clickAt(rowOnScreen(kForm5, 2)));
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (!(userDone() && fell) && Clock::now() < end)
        rt::loopPass(poll);
    userWait();
    ASSERT_TRUE(fell);
    loopFor(3000);
    EXPECT_EQ(list.listIndex(), 2);
    EXPECT_FALSE(f.control("EDIT92").text().empty());
    EXPECT_FALSE(timer.enabled());
    BUTTON27_ON();
}

// The batch-print list over a clinic's files, its refresh ticking with real pauses: scrolled by
// the user's wheel, an unchanged refresh puts it back at its start with the same rows; a file
// another terminal adds shows after the next refresh as RESET's full relist shows it. What the
// list shows is read back from the X server.
TEST_F(StoredLists, Form8RefreshKeepsAnUnchangedListAndShowsAChange)
{
    writeFiles(160);
    open(kForm8);
    rt::Form& f = *loadedForm8();
    rt::Control& list = f.control("LIST6");
    rt::Control& timer = f.control("TIMER3");
    auto* widget = qobject_cast<QListWidget*>(list.widget());
    // Refreshes only when the test makes them fall due, so that nothing moves the list meanwhile.
    timer.setInterval(600000);
    const auto onScreenNow = [&] {
        const QRect r(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    };
    // One refresh after the files have settled, so that the next ones find them unchanged.
    // The refresh runs within one pass of the loop; the passes after it paint.
    const auto refreshed = [&] {
        rt::timerFallsDue(timer);
        loopFor(300);
        loopFor(300);
    };
    loopFor(2100);
    refreshed();
    ASSERT_EQ(list.count(), 160);
    ASSERT_TRUE(timer.enabled());
    const QListWidgetItem* first = widget->item(0);
    const QImage atStart = onScreenNow();

    act(QStringList{"mousemove", QString::number(onScreen(list).x()), QString::number(onScreen(list).y()), "click",
                    "--repeat", "6", "5"},
        300);
    ASSERT_GT(list.topIndex(), 0) << "the wheel did not scroll the list";
    ASSERT_NE(onScreenNow(), atStart);
    refreshed();
    EXPECT_EQ(widget->item(0), first) << "an unchanged refresh replaced the rows";
    EXPECT_EQ(list.topIndex(), 0);
    EXPECT_EQ(onScreenNow(), atStart);

    writeStored("2024_07_01_新規　患者.palv", {{5, "新規　患者"}});
    refreshed();
    ASSERT_EQ(list.count(), 161);
    EXPECT_EQ(fileListRowPath(list.itemText(0)), "SYO_DATA/2024_07_01_新規　患者.palv");
    const QImage changed = onScreenNow();
    EXPECT_NE(changed, atStart);
    act(clickAt(onScreen(f.control("BUTTON93"))), 300);
    loopFor(300);
    ASSERT_EQ(list.count(), 161);
    EXPECT_EQ(onScreenNow(), changed) << "the refresh shows otherwise than a full relist";
    BUTTON55_ON();
}

} // namespace
