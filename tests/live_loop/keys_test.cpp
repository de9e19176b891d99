// Keys typed into the one-digit boxes of the main window through the X server, with the main
// loop's real pauses and idle wait: each stroke reaches its box on its own, just before the
// loop's poll.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "app/core/module.h"
#include "tests/support/seams.h"
#include "tests/live_loop/live_loop_fixture.h"

using namespace palvex;
using palvex::test::LiveLoopTest;

namespace {

constexpr int kLoopPauseMs = 20;

const char* const kFull[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};

class DigitKeys : public LiveLoopTest {
protected:
    rt::Control& box(const std::string& name) { return mainform->control(name); }
    // Boxes first..first+n-1 given full-width digits, by code (no event).
    void fill(int first, const std::string& digits)
    {
        for (size_t i = 0; i < digits.size(); ++i)
            box("EDIT" + std::to_string(first + int(i))).setText(kFull[digits[i] - '0']);
    }
    std::string digits(int first, int n)
    {
        std::string out;
        for (int i = 0; i < n; ++i) {
            const std::string t = box("EDIT" + std::to_string(first + i)).text();
            int d = -1;
            for (int k = 0; k < 10; ++k)
                if (t == kFull[k])
                    d = k;
            out += d < 0 ? (t.empty() ? std::string("_") : std::string("?")) : std::to_string(d);
        }
        return out;
    }
    // The key goes down and comes up as soon as the loop has acted on it (its step's pause has
    // begun), however slow the machine; then `then` follows.
    void tapWhile(const char* key, QStringList then = {})
    {
        std::atomic<bool> acted{false};
        std::function<void(int)> hook = [&](int ms) {
            if (ms > kLoopPauseMs)
                acted = true;
            rt::setPauseHook(nullptr);   // the pause itself as the program takes it
            rt::pause(ms);
            rt::setPauseHook(hook);
        };
        rt::setPauseHook(hook);
        act({"keydown", key}, 0);
        userWhen([&] { return acted.load(); }, QStringList{"keyup", key} + then);
        loopUntil([&] { return userDone(); }, 10000);
        userWait();
        loopFor(1000);
        rt::setPauseHook(nullptr);
    }
    // The user clicks into a box and the loop settles the focus there.
    void clickInto(const std::string& name)
    {
        act(clickAt(onScreen(box(name))), 0);
        ASSERT_TRUE(loopUntil([&] { return box(name).hasFocus(); }, 3000)) << name;
        loopFor(400);
    }
};

TEST_F(DigitKeys, OneBackspaceTapEmptiesOnlyTheBoxItIsTypedIn)
{
    struct Case {
        int first, n;
        std::string before, box, after;
    };
    // A payer box and an institution-code box.
    const Case cases[] = {
        {2, 8, "12345678", "EDIT4", "12_45678"},
        {115, 7, "2345678", "EDIT117", "23_5678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        fill(c.first, c.before);
        clickInto(c.box);
        // A tap: let go as soon as the box is emptied, well inside the step's pause however
        // slow the machine is.
        tapWhile("BackSpace");
        EXPECT_EQ(digits(c.first, c.n), c.after);
    }
}

TEST_F(DigitKeys, HeldBackspaceRunsTheLoopsRowAsLongAsItIsDown)
{
    fill(115, "2345678");
    clickInto("EDIT117");
    act({"keydown", "BackSpace", "sleep", "1.2", "keyup", "BackSpace"}, 1000);
    // The stroke's own change moves on, and the loop empties the box moved to and keeps the
    // focus there while the key is down.
    EXPECT_EQ(digits(115, 7), "23__678");
    EXPECT_TRUE(box("EDIT118").hasFocus());
}

TEST_F(DigitKeys, DigitsTypedAheadEachLandInTheirBox)
{
    fill(2, "00000000");
    clickInto("EDIT2");
    act({"type", "--delay", "20", "12345678"}, 2500);
    EXPECT_EQ(digits(2, 8), "12345678");
}

TEST_F(DigitKeys, LeftThenDigitsTypedAheadAfterTheArrowsPause)
{
    fill(2, "00000000");
    clickInto("EDIT2");
    act({"type", "--delay", "300", "1234"}, 1000);
    ASSERT_EQ(digits(2, 8), "12340000");
    // Left let go as soon as the loop has moved the focus, inside its pause; then digits.
    tapWhile("Left", {"type", "--delay", "90", "987"});
    loopFor(2500);
    EXPECT_EQ(digits(2, 8), "12398700");
}

} // namespace
