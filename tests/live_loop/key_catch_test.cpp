// Keys caught before the input method and held until the loop takes them, typed through the X
// server while the loop runs with its real pauses: a held key keeps what it meant when it was
// typed, and a full queue never keeps a key's release from the press it accepted.
#include <QPushButton>
#include <QString>
#include <gtest/gtest.h>

#include <memory>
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
// program's boxes do, so the keys typed meanwhile wait while the map goes on changing.
TEST_F(KeyCatch, CharactersTypedThroughARemappedKeyCodeArriveWhole)
{
    for (const char* typed : {"山田太郎", "ｶﾛﾅｰﾙ錠"}) {
        SCOPED_TRACE(typed);
        box().setText("");
        box().setFocus();
        loopFor(300);
        rt::registerProcedure("EDIT81_CHANGE", [] { rt::pause(150); });
        user({"type", "--delay", "60", QString::fromUtf8(typed)});
        EXPECT_TRUE(loopUntil([&] { return userDone() && box().text() == typed; }, 15000))
            << "the box holds " << box().text();
        rt::unregisterProcedure("EDIT81_CHANGE");
        userWait();
        loopFor(300);
    }
}

// The button is pressed with the space bar and held; while the program is busy, taps fill the
// held queue, the key repeats and is let go. The repeat is refused, the release is not: the
// button comes up and is clicked once.
TEST_F(KeyCatch, AFullQueueHoldsTheReleaseOfAKeyThatRepeatedAfterItsPressWasAccepted)
{
    int clicks = 0;
    rt::registerProcedure("BUTTON81_ON", [&] { ++clicks; });
    auto* button = static_cast<QPushButton*>(form->control("BUTTON81").widget());
    form->control("BUTTON81").setFocus();
    loopFor(300);
    act({"keydown", "space"}, 500);
    ASSERT_TRUE(button->isDown()) << "the space bar did not press the button";
    // The program is busy while the user acts: one batch when the loop comes. Taps of a key
    // that does not stop the space bar's repeat fill the queue; the space bar repeats on.
    user({"key", "--delay", "0", "--repeat", "2100", "Shift_L"});
    user({"sleep", "1", "keyup", "space"});
    userWait();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Fast passes: the queue is taken a stroke a pass.
    rt::setPauseHook([](int) {});
    EXPECT_TRUE(loopUntil([&] { return clicks > 0; }, 60000)) << "the space bar's release was lost";
    rt::setPauseHook(nullptr);
    loopFor(500);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isDown());
    EXPECT_FALSE(rt::anyKeyDown());
}

} // namespace
