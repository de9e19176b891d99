/*
 * Runs the main window under its real loop on a virtual X display while a second thread plays the
 * user with xdotool. The test's own thread makes the passes of the loop, and the two sides meet in
 * the atomics `started` and `sent`, where the largest time point in `sent` means the act is still
 * under way. One user thread exists at a time: a new act joins the one before it. The display has
 * to be up before the application is made, so it is started ahead of the fixtures.
 */
#include "tests/live_loop/live_loop_fixture.h"

#include <QStandardPaths>
#include <sys/prctl.h>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/core/main_loop_keys.h"
#include "app/print/batch_selection.h"
#include "app/store/browser.h"
#include "app/store/load.h"
#include "tests/xvfbsupport/xvfb_session.h"
#include "tests/support/seams.h"

namespace palvex::test {

namespace {

// One display for the test program: its application lives on it from the first test on.
xvfb::Session* display()
{
    // Runs once; a failed start is kept as null too, so later tests skip instead of trying again.
    static xvfb::Session* x = [] {
        auto* s = new xvfb::Session;
        if (!xvfb::Session::installed() || QStandardPaths::findExecutable("xdotool").isEmpty() ||
            !s->start(1280, 1024, false))
            return static_cast<xvfb::Session*>(nullptr);
        // Qt reads both variables when the application is constructed, so they must be set before
        // that.
        setenv("DISPLAY", s->display().toLatin1().constData(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return s;
    }();
    return x;
}

// Before any fixture: the harness a fixture holds makes the application at once.
class OnDisplay : public ::testing::Environment {
public:
    void SetUp() override { display(); }
};
const auto* const onDisplay = ::testing::AddGlobalTestEnvironment(new OnDisplay);

} // namespace

FormUpWatch::FormUpWatch(const char* form)
{
    // The name is held as a bare pointer and looked up at each tick, so the string must outlive
    // the watch.
    QObject::connect(&timer_, &QTimer::timeout, [this, form] {
        rt::Form* f = rt::findForm(form);
        up_ = f && f->visible();
    });
    timer_.start(5);
}

void LiveLoopTest::SetUp()
{
    // The skip returns from this function only, so a derived SetUp must ask IsSkipped() before it
    // touches the main window.
    if (!display())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    MainformTest::SetUp();
    registerBrowserProcedures();
    registerLoadProcedures();
    registerBatchSelectionProcedures();
    startWithDataRoot();
    // From here on the pauses are waited for, and the idle loop blocks as the program's does.
    rt::setPauseHook(nullptr);
    loopFor(300);
}

bool LiveLoopTest::setUpUnderWindowManager()
{
    LiveLoopTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return false;
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (openbox.isEmpty()) {
        // GTEST_SKIP returns without a value, which a bool function cannot do, hence the void
        // lambda around it.
        [] { GTEST_SKIP() << "needs openbox"; }();
        return false;
    }
    // Set in the child before openbox runs: the kernel kills it if the test program dies without
    // reaching TearDown.
    wm_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    wm_.start(openbox, {"--sm-disable"});
    if (!wm_.waitForStarted(5000)) {
        ADD_FAILURE() << "openbox did not start";
        return false;
    }
    loopFor(800);
    return true;
}

void LiveLoopTest::endProcess(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(3000))
        p.kill();
    p.waitForFinished(3000);
}

void LiveLoopTest::TearDown()
{
    // The user's thread writes to this fixture's members, so it is joined before anything is taken
    // down.
    userWait();
    endProcess(wm_);
    rt::clearKeys();
    if (display())
        MainformTest::TearDown();
}

// The time is checked only between passes, so a long pass can overrun `ms`. The last call of
// `done` counts what the final pass brought about.
bool LiveLoopTest::loopUntil(const std::function<bool()>& done, int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (done())
            return true;
        const auto t0 = Clock::now();
        rt::loopPass(MAIN_LOOP_KEYS);
        longestPassMs = std::max(longestPassMs,
                                 int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count()));
    }
    return done();
}

void LiveLoopTest::user(QStringList args, int delayMs)
{
    userWait();
    // Reset before the thread exists, so that userDone() cannot answer for the previous act.
    sent = Clock::time_point::max();
    started = Clock::now() + std::chrono::milliseconds(delayMs);
    user_ = std::thread([this, args, delayMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        started = Clock::now();
        display()->xdo(args, 20000);
        sent = Clock::now();
    });
}

// `when` runs on the user's thread, so it should read only what is shared safely, such as an
// atomic. If it never holds, the keys are sent anyway after `ms`.
void LiveLoopTest::userWhen(std::function<bool()> when, QStringList args, int ms)
{
    userWait();
    sent = Clock::time_point::max();
    started = Clock::now();
    user_ = std::thread([this, when = std::move(when), args, ms] {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!when() && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        started = Clock::now();
        display()->xdo(args, 20000);
        sent = Clock::now();
    });
}

void LiveLoopTest::act(QStringList args, int ms)
{
    user(std::move(args));
    loopUntil([&] { return userDone(); }, 30000);
    userWait();
    loopFor(ms);
}

bool LiveLoopTest::fakeKeys(const QList<QPair<int, bool>>& keys)
{
    return display() && display()->fakeKeys(keys);
}

void LiveLoopTest::userWait()
{
    if (user_.joinable())
        user_.join();
}

int LiveLoopTest::sinceSent() const
{
    // Negative while a delayed act is still waiting: 100 ms into a 300 ms delay it gives about
    // -200.
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started.load()).count());
}

QPoint LiveLoopTest::onScreen(rt::Control& c, QPoint at)
{
    QWidget* w = c.widget();
    return w->mapToGlobal(at.x() < 0 ? w->rect().center() : at);
}

QStringList LiveLoopTest::clickAt(QPoint p) const
{
    return {"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"};
}

rt::FormDef smallForm(const char* name, int left, int top, const char* box, const char* button)
{
    rt::FormDef f;
    f.name = name;
    f.caption = name;
    f.outerW = 206;
    f.outerH = 128;
    f.centred = false;
    f.left = left;
    f.top = top;
    f.font = {"ＭＳ Ｐゴシック", 14};
    rt::ControlDef b;
    b.name = box;
    b.kind = rt::Kind::Edit;
    b.x = 10, b.y = 10, b.w = 150, b.h = 30;
    // For a box named EDIT81, a change runs the procedure registered as EDIT81_CHANGE.
    b.events = {"CHANGE"};
    rt::ControlDef k;
    k.name = button;
    k.kind = rt::Kind::Button;
    k.x = 10, k.y = 50, k.w = 100, k.h = 30;
    k.text = "Ｏ Ｋ";
    k.events = {"ON"};
    f.controls = {b, k};
    return f;
}

} // namespace palvex::test
