// Keys caught before the input method and held until the loop takes them, typed through the X
// server while the loop runs with its real pauses: a held key keeps what it meant when it was
// typed, and a full queue never keeps a key's release from the press it accepted.
#include <QPushButton>
#include <QString>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "runtime/forms/control_def.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/keys.h"
#include "tests/live_loop/live_loop_fixture.h"
#include "tests/support/seams.h"

using palvex::test::LiveLoopTest;
using palvex::test::smallForm;

namespace {

class KeyCatch : public LiveLoopTest {
protected:
    void SetUp() override
    {
        LiveLoopTest::SetUp();
        if (IsSkipped())
            return;
        form = rt::createForm(smallForm("CATCHFORM", 900, 100, "EDIT81", "BUTTON81"));
        form->show();
        loopFor(500);
    }
    void TearDown() override
    {
        userWait();
        loopFor(200);
        rt::unregisterProcedure("EDIT81_CHANGE");
        rt::unregisterProcedure("BUTTON81_ON");
        form.reset();
        LiveLoopTest::TearDown();
    }
    rt::Control& box() { return form->control("EDIT81"); }

    std::unique_ptr<rt::Form> form;
};

// xdotool types a character that is on no key by mapping it onto a spare key code for the
// stroke, and the next one onto the same code. Each change of the box pauses the loop as the
// program's boxes do, so the keys typed meanwhile wait while the map goes on changing; or the
// program serves nothing at all while the whole text is typed (a procedure that does not
// return for a while), and reads its keys and the map's changes only afterwards.
TEST_F(KeyCatch, CharactersTypedThroughARemappedKeyCodeArriveWhole)
{
    const struct {
        const char* typed;
        bool busy;   // the program serves nothing while the text is typed
    } cases[] = {{"山田太郎", false}, {"ｶﾛﾅｰﾙ錠", false}, {"山田太郎", true}, {"ｶﾛﾅｰﾙ錠", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.busy ? ", typed while busy" : ""));
        box().setText("");
        box().setFocus();
        loopFor(300);
        rt::registerProcedure("EDIT81_CHANGE", [] { rt::pause(150); });
        user({"type", "--delay", "60", QString::fromUtf8(c.typed)});
        if (c.busy) {
            while (!userDone())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_EQ(box().text(), "") << "the program served the keys while it was busy";
        }
        EXPECT_TRUE(loopUntil([&] { return userDone() && box().text() == c.typed; }, 15000))
            << "the box holds " << box().text();
        rt::unregisterProcedure("EDIT81_CHANGE");
        userWait();
        loopFor(300);
    }
}

// The button is pressed with the space bar and held; while the program is busy, taps of keys
// that do not stop the key's repeat (the modifiers) fill the held queue before the repeat starts,
// then the space bar repeats (a release and a press each time, as the X server sends repeats)
// and is let go. The repeats are refused, the release is not: the button comes up and is clicked
// once.
TEST_F(KeyCatch, AFullQueueHoldsTheReleaseOfAKeyThatRepeatedAfterItsPressWasTaken)
{
    // The display's key codes: the space bar, and the shift, control, alt and super keys.
    constexpr int kSpace = 65, kModifiers[] = {50, 62, 37, 105, 64, 108, 133, 134};
    int clicks = 0;
    rt::registerProcedure("BUTTON81_ON", [&] { ++clicks; });
    auto* button = static_cast<QPushButton*>(form->control("BUTTON81").widget());
    form->control("BUTTON81").setFocus();
    loopFor(300);
    ASSERT_TRUE(fakeKeys({{kSpace, true}}));
    ASSERT_TRUE(loopUntil([&] { return button->isDown(); }, 5000)) << "the space bar did not press the button";
    // Busy from here: 2160 taps (4320 events; the queue holds 4096) within the 660 ms before
    // the server's repeat starts, a millisecond between taps of one key (taps of one key in one
    // millisecond would be its repeat), then a second of repeats.
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < 270; ++round) {
        QList<QPair<int, bool>> taps;
        for (const int k : kModifiers)
            taps << qMakePair(k, true) << qMakePair(k, false);
        ASSERT_TRUE(fakeKeys(taps));
        std::this_thread::sleep_for(std::chrono::microseconds(1100));
    }
    const auto filling = std::chrono::steady_clock::now() - start;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(fakeKeys({{kSpace, false}}));
    if (filling > std::chrono::milliseconds(600))
        std::printf("the taps took %d ms: the repeat may have come before the queue was full\n",
                    int(std::chrono::duration_cast<std::chrono::milliseconds>(filling).count()));
    // Fast passes: the queue is taken a stroke a pass.
    rt::setPauseHook([](int) {});
    EXPECT_TRUE(loopUntil([&] { return clicks > 0; }, 30000)) << "the space bar's release was lost";
    rt::setPauseHook(nullptr);
    loopFor(500);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isDown());
    EXPECT_FALSE(rt::anyKeyDown());
}

} // namespace
