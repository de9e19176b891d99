// Clicks on the batch-print form while its run prints, through the X server with real pauses:
// they run once the run has ended, after the form is put back on top.
#include <QListWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/core/main_loop_keys.h"
#include "app/print/form8.h"
#include "runtime/forms/events.h"
#include "tests/support/seams.h"
#include "runtime/paint/printer.h"
#include "tests/live_loop/live_loop_fixture.h"

using namespace palvex;
using palvex::test::Clock;
using palvex::test::LiveLoopTest;

namespace {

constexpr int kFiles = 100;
// Waits the user makes after Print before the click, well inside a run of kFiles 20 ms pauses.
constexpr int kIntoTheRunMs = 700;

int msBetween(Clock::time_point a, Clock::time_point b)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
}

class BatchRunClicks : public LiveLoopTest {
protected:
    void SetUp() override
    {
        LiveLoopTest::SetUp();
        if (IsSkipped())
            return;
        dialog = std::make_unique<rt::PdfPrintDialog>(folder() + "/batch.pdf");
        rt::setPrintDialogProvider(dialog.get());
    }
    void TearDown() override
    {
        userWait();
        if (loadedForm8())
            BUTTON55_ON();
        rt::setPrintDialogProvider(nullptr);
        LiveLoopTest::TearDown();
    }
    std::unique_ptr<rt::PdfPrintDialog> dialog;
};

struct ClickDuringRun {
    const char* what;
    // Where the user clicks on the open form, and what holds once that click has run.
    std::function<QPoint(rt::Form&)> at;
    std::function<bool()> done;
};

TEST_F(BatchRunClicks, AClickDuringTheRunRunsRightAfterIt)
{
    char name[64];
    for (int i = 0; i < kFiles; ++i) {
        std::snprintf(name, sizeof name, "2024_06_03_患者%04d.palv", i);
        writeStored(name, {{5, "山田　太郎"}});
    }
    const auto row = [](rt::Form& f) {
        auto* l = qobject_cast<QListWidget*>(f.control("LIST6").widget());
        return l->viewport()->mapToGlobal(l->visualItemRect(l->item(3)).center());
    };
    const ClickDuringRun cases[] = {
        {"戻　る", [](rt::Form& f) { return onScreen(f.control("BUTTON55")); },
         [] { return loadedForm8() == nullptr; }},
        // The run ends with every row unselected: only the row clicked is chosen after it.
        {"a row", row,
         [] {
             return loadedForm8() && loadedForm8()->control("LIST6").selected(3) &&
                    !loadedForm8()->control("LIST6").selected(4);
         }},
    };
    for (const ClickDuringRun& c : cases) {
        SCOPED_TRACE(c.what);
        rt::postEvent("BUTTON54", "ON");
        ASSERT_TRUE(loopUntil([] { return loadedForm8() && loadedForm8()->visible(); }, 60000));
        loopFor(500);
        rt::Form& f = *loadedForm8();
        rt::Control& list = f.control("LIST6");
        ASSERT_EQ(list.count(), kFiles);
        for (int i = 0; i < kFiles; ++i)
            list.setSelected(i, true);
        const int printedBefore = dialog->shown;

        // Print, then the click while the run prints: one act of the user's.
        const QPoint print = onScreen(f.control("BUTTON56"));
        const QPoint target = c.at(f);
        user(clickAt(print) + QStringList{"sleep", QString::number(kIntoTheRunMs / 1000.0)} + clickAt(target));
        // The run is one pass of the loop, the longest by far: its end is that pass's end.
        Clock::time_point runStart{}, runEnd{};
        const auto limit = Clock::now() + std::chrono::seconds(120);
        while (!(userDone() && dialog->shown > printedBefore && c.done()) && Clock::now() < limit) {
            const auto t0 = Clock::now();
            rt::loopPass(MAIN_LOOP_KEYS);
            const auto t1 = Clock::now();
            if (t1 - t0 > runEnd - runStart)
                runStart = t0, runEnd = t1;
        }
        const auto doneAt = Clock::now();
        userWait();
        ASSERT_GT(dialog->shown, printedBefore) << "the run did not start";
        ASSERT_LT(sent.load(), runEnd) << "the click came after the run";
        const int runMs = msBetween(runStart, runEnd);
        ASSERT_TRUE(c.done()) << "not done " << msBetween(runEnd, doneAt) << " ms after a run of " << runMs << " ms";
        // Right after the run: a second and a tenth of the run as this run measured it.
        const int afterMs = msBetween(runEnd, doneAt);
        EXPECT_LE(afterMs, 1000 + runMs / 10) << "run " << runMs << " ms";
        std::printf("%s: run %d ms, done %d ms after it\n", c.what, runMs, afterMs);
        loopFor(300);
        EXPECT_TRUE(c.done()) << "undone afterwards";
        if (loadedForm8())
            BUTTON55_ON();
        loopFor(300);
    }
}

} // namespace
