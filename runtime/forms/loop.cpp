// The loops' passes, and the order in which a pass serves things: the rules of the event core
// in one place.
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "runtime/forms/app_filter.h"
#include "runtime/forms/event_core.h"
#include "runtime/forms/events.h"
#include "runtime/forms/keys.h"
#include "runtime/forms/runtime_state.h"
#include "runtime/seams.h"

namespace rt {

namespace {

struct State {
    unsigned activity = 0;          // events seen that a pass may have to answer
    QEventLoop* idleWait = nullptr; // the main loop blocked while nothing happens
};

State& st()
{
    static State s;
    return s;
}

// Notes every event the loop may have to answer; the timers' own wake-ups do not count.
class ActivityWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* ev) override
    {
        switch (ev->type()) {
        case QEvent::Timer:
        case QEvent::ZeroTimerEvent:
        case QEvent::DeferredDelete:
            break;
        default:
            detail::stir();
        }
        return false;
    }
};

void watchActivity() { detail::installAppFilter<ActivityWatch>(); }

} // namespace

namespace detail {

unsigned activityMark()
{
    return st().activity;
}

// Between passes of a loop where nothing happened (no event, no message, no key held), blocks
// until the window system or a timer brings something: a quiet program costs nothing.
void waitWhileIdle(unsigned activityBefore)
{
    auto& s = st();
    if (!seam::idleWaits() || !qApp || s.activity != activityBefore || anyKeyDown() || detail::inputHeld())
        return;
    // A loop-paced timer's tick may wait: it has nothing to follow until something happens.
    if (detail::eventWaits() || detail::tickWaiting())
        return;
    QEventLoop loop;
    QTimer wake;   // a bound, so that nothing missed can hold the loop for long
    wake.setSingleShot(true);
    QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    wake.start(500);
    s.idleWait = &loop;
    loop.exec();
    s.idleWait = nullptr;
}

void stir()
{
    ++st().activity;
    wakeIdleLoop();
}

void wakeIdleLoop()
{
    if (st().idleWait)
        st().idleWait->quit();
}

} // namespace detail

// A message pass, in this order:
//  1. repaints a pause postponed are asked for again;
//  2. held input, then new input, up to one stroke (the rest is held, in order);
//  3. everything else the window system and Qt have posted (paint, expose, our own posts);
//  4. timer ticks that fell due join the queue, and only when no input is held, so input that
//     came during a long procedure runs first and a tick can never hold it back.
void processMessages()
{
    if (!QCoreApplication::instance())
        return;
    watchActivity();
    detail::watchInput();
    detail::releasePostponedRepaints();
    detail::feedOneStroke([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    if (!detail::inputHeld())
        detail::queueDueTicks();
}

void loopPass(const std::function<void()>& poll)
{
    const unsigned activity = st().activity;
    runEvents();
    // Messages after the pump: a key stroke reaches its control just before the poll, and the
    // events it raises run at the next pump, after the loop's own step for that key.
    processMessages();
    if (poll)
        statement(poll);
    pause(detail::kLoopPauseMs);
    detail::waitWhileIdle(activity);
}

} // namespace rt
