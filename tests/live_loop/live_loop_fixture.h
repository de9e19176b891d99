#pragma once
// The main window on a virtual X display of the test's own, run by the program's own loop with
// its real pauses and idle wait; the user's keys and clicks come through the X server.
#include <QList>
#include <QPair>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "runtime/forms/control_def.h"
#include "runtime/forms/forms.h"
#include "tests/appsupport/stored_list_fixture.h"

namespace palvex::test {

using Clock = std::chrono::steady_clock;

// A small modeless form at (left, top) with an edit box and an Ｏ Ｋ button of the given names.
rt::FormDef smallForm(const char* name, int left, int top, const char* box, const char* button);

// Whether a form is shown, for the user's thread: asked from a timer every 5 ms, which runs in
// the forms' loops and in their pauses too.
class FormUpWatch {
public:
    explicit FormUpWatch(const char* form);
    bool up() const { return up_.load(); }

private:
    std::atomic<bool> up_{false};
    QTimer timer_;
};

class LiveLoopTest : public StoredListTest {
protected:
    LiveLoopTest() : StoredListTest("LIST3") {}
    void SetUp() override;
    void TearDown() override;
    rt::Form& listForm() override { return *mainform; }

    // Passes of the main loop until `done` holds between two passes or `ms` have gone; whether
    // it held.
    bool loopUntil(const std::function<bool()>& done, int ms);
    void loopFor(int ms) { loopUntil([] { return false; }, ms); }

    // xdotool against the display, `delayMs` from now, from a thread of the user's own while the
    // loop runs here; `started` is the moment it starts, `sent` the moment it has returned.
    void user(QStringList args, int delayMs = 0);
    void userWait();
    // xdotool with `args` once `when` holds (asked every millisecond from the user's thread,
    // so it may be set while the loop pauses), at most `ms` from now.
    void userWhen(std::function<bool()> when, QStringList args, int ms = 5000);
    // Key codes pressed (true) or released at once through the X server's test extension,
    // faster than xdotool sends them; whether the server had them all.
    static bool fakeKeys(const QList<QPair<int, bool>>& keys);
    // The user acts while the loop runs, and the loop runs `ms` more once the act is done.
    void act(QStringList args, int ms);
    bool userDone() const { return sent.load() != Clock::time_point::max(); }
    // Time from the start of the user's act (xdotool started) to now, in ms.
    int sinceSent() const;

    // A control's point on the screen (its middle unless given).
    static QPoint onScreen(rt::Control& c, QPoint at = {-1, -1});
    QStringList clickAt(QPoint p) const;

    // The set-up above, then openbox on the test display, as every clinic desktop runs a window
    // manager; ended with the test. Whether the test goes on (without openbox it is skipped).
    bool setUpUnderWindowManager();
    // A helper program ended: asked first, then killed.
    static void endProcess(QProcess& p);

    // The longest pass of the loop since the test last set it to 0, in ms.
    int longestPassMs = 0;

    std::atomic<Clock::time_point> started{};
    std::atomic<Clock::time_point> sent{};

private:
    std::thread user_;
    QProcess wm_;
};

} // namespace palvex::test
