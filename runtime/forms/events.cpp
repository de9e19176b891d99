#include "runtime/forms/events.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <thread>
#include <vector>

#include "runtime/forms/app_filter.h"
#include "runtime/forms/dialogs.h"
#include "runtime/forms/keys.h"
#include "runtime/forms/runtime_state.h"

namespace rt {

namespace {

using detail::upper;

struct Entry {
    std::string control, event;
    EventArgs args;
    bool tick = false;   // of a loop-paced timer
};

struct Held {
    int level;
    std::function<void()> fn;
};

// A timer as fast as the loop's own pause ticks with the loop's passes, not on its own.
struct Ticker {
    const void* key;
    int interval;
    std::chrono::steady_clock::time_point due;
    std::function<void()> tick;
};

struct State {
    std::map<std::string, Procedure> procedures;   // upper-case names
    std::deque<Entry> queue;
    int depth = 0;          // event procedures running, nested modal loops included
    int loopBase = 0;       // depth at which the current loop runs its events
    EventArgs args;
    bool cancelClose = false;
    std::vector<Held> held;
    ErrorHandler handler;
    bool handling = false;
    std::function<void(int)> exitHook;
    std::function<void(int)> pauseHook;
    std::vector<Ticker> tickers;
    bool ticking = false;           // a loop-paced timer is posting its tick
    unsigned activity = 0;          // events seen that a pass may have to answer
    QEventLoop* idleWait = nullptr; // the main loop blocked while nothing happens
    int pausing = 0;                // pauses running
    std::vector<QPointer<QObject>> heldRepaints;   // our own repaints a pause held back
};

State& st()
{
    static State s;
    return s;
}

std::string procName(const std::string& control, const std::string& event)
{
    return upper(control) + "_" + upper(event);
}

void releaseHeld()
{
    auto& s = st();
    while (s.depth == s.loopBase) {
        auto it = std::find_if(s.held.begin(), s.held.end(), [&](const Held& h) { return h.level == s.depth; });
        if (it == s.held.end())
            break;
        auto fn = std::move(it->fn);
        s.held.erase(it);
        fn();
    }
}

[[noreturn]] void fatal(const Error& e)
{
    auto& s = st();
    s.handling = false;
    std::fprintf(stderr, "run-time error %d: %s\n", e.number(), e.what());
    MessageRequest req;
    req.text = "実行時エラー '" + std::to_string(e.number()) + "':\r\n\r\n" + e.what();
    req.title = QCoreApplication::applicationName().toStdString();
    req.style = MB_OK | MB_ICONEXCLAMATION;
    try {
        dialogProvider().message(req);
    } catch (...) {
    }
    endProgram(1);
}

} // namespace

// ---- Registry ----------------------------------------------------------------------------

void registerProcedure(const std::string& name, Procedure proc)
{
    st().procedures[upper(name)] = std::move(proc);
}

bool hasProcedure(const std::string& name)
{
    return st().procedures.count(upper(name)) != 0;
}

void callProcedure(const std::string& name)
{
    auto& procs = st().procedures;
    auto it = procs.find(upper(name));
    if (it == procs.end())
        return;
    Procedure p = it->second;   // the procedure may replace itself
    p();
}

void unregisterProcedure(const std::string& name)
{
    st().procedures.erase(upper(name));
}

void clearProcedures()
{
    st().procedures.clear();
}

// ---- Queue and pump ----------------------------------------------------------------------

void stir()
{
    auto& s = st();
    ++s.activity;
    if (s.idleWait)
        s.idleWait->quit();
}

bool postEvent(const std::string& control, const std::string& event, EventArgs args)
{
    auto& s = st();
    if (!hasProcedure(procName(control, event)))
        return false;
    if (int(s.queue.size()) >= kQueueLimit)
        return false;
    s.queue.push_back({upper(control), upper(event), args, s.ticking});
    if (!s.ticking)
        stir();
    return true;
}

int pendingEvents()
{
    return int(st().queue.size());
}

void clearEvents()
{
    st().queue.clear();
    st().held.clear();
}

const EventArgs& eventArgs()
{
    return st().args;
}

bool runNextEvent()
{
    auto& s = st();
    if (s.queue.empty())
        return false;
    Entry e = std::move(s.queue.front());
    s.queue.pop_front();
    detail::runEventProcedure(procName(e.control, e.event), e.args);
    return true;
}

void runEvents()
{
    while (runNextEvent()) {
    }
}

bool procedureRunning()
{
    return st().depth > st().loopBase;
}

void cancelClose(bool cancel)
{
    st().cancelClose = cancel;
}

namespace detail {

void runEventProcedure(const std::string& name, const EventArgs& args)
{
    auto& s = st();
    auto it = s.procedures.find(upper(name));
    if (it == s.procedures.end())
        return;
    Procedure p = it->second;
    const EventArgs saved = s.args;
    s.args = args;
    ++s.depth;
    struct Leave {
        State& s;
        EventArgs saved;
        ~Leave() { --s.depth; s.args = saved; }
    };
    {
        Leave leave{s, saved};
        // An error the procedure does not trap abandons it and its trap-less callers here.
        statement(p);
    }
    releaseHeld();
}

bool isQueued(const std::string& control, const std::string& event)
{
    const std::string c = upper(control), ev = upper(event);
    for (const Entry& e : st().queue)
        if (e.control == c && e.event == ev)
            return true;
    return false;
}

void whenIdle(std::function<void()> fn)
{
    auto& s = st();
    if (s.depth > s.loopBase)
        s.held.push_back({s.loopBase, std::move(fn)});
    else
        fn();
}

bool queryClose(const std::string& form)
{
    auto& s = st();
    s.cancelClose = false;
    runEventProcedure(form + "_QUERYCLOSE", {});
    const bool go = !s.cancelClose;
    s.cancelClose = false;
    return go;
}

int enterLoopLevel()
{
    auto& s = st();
    const int saved = s.loopBase;
    s.loopBase = s.depth;
    return saved;
}

void leaveLoopLevel(int saved)
{
    st().loopBase = saved;
}

void tickWithLoop(const void* key, int interval, std::function<void()> tick)
{
    auto& t = st().tickers;
    t.erase(std::remove_if(t.begin(), t.end(), [&](const Ticker& x) { return x.key == key; }), t.end());
    if (tick)
        t.push_back({key, interval, std::chrono::steady_clock::now() + std::chrono::milliseconds(interval),
                     std::move(tick)});
}

} // namespace detail

// ---- Errors ------------------------------------------------------------------------------

void setModuleErrorHandler(ErrorHandler handler)
{
    st().handler = std::move(handler);
}

void handleModuleError(const Error& e)
{
    auto& s = st();
    if (s.handling)
        fatal(e);
    if (!s.handler)
        return;
    s.handling = true;
    try {
        s.handler(e);
    } catch (const Error& second) {
        fatal(second);
    } catch (...) {
        s.handling = false;
        throw;
    }
    s.handling = false;
}

void statement(const std::function<void()>& stmt)
{
    try {
        stmt();
    } catch (const Error& e) {
        handleModuleError(e);
    } catch (const std::exception& e) {
        handleModuleError(Error(ERR_INVALID_CALL, e.what()));
    }
}

bool skipError(const std::function<void()>& stmt, const std::function<void()>& onError)
{
    try {
        stmt();
        return true;
    } catch (const Error&) {
        if (onError)
            onError();
        return false;
    }
}

void skipListError(const std::function<void()>& op)
{
    try {
        op();
    } catch (const Error& e) {
        if (e.number() != ERR_LIST)
            throw;
    }
}

int add16(int value, int delta)
{
    return std::clamp(value + delta, -32768, 32767);
}

void setExitHook(std::function<void(int)> hook)
{
    st().exitHook = std::move(hook);
}

void endProgram(int code)
{
    if (st().exitHook) {
        st().exitHook(code);
        throw ProgramEnded{code};
    }
    std::fflush(nullptr);
    std::_Exit(code);
}

// ---- Loops -------------------------------------------------------------------------------

namespace {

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
            stir();
        }
        return false;
    }
};

void watchActivity() { detail::installAppFilter<ActivityWatch>(); }

void releaseRepaints();

void postTicks()
{
    auto& s = st();
    const auto now = std::chrono::steady_clock::now();
    const std::vector<Ticker> due = [&] {
        std::vector<Ticker> d;
        for (Ticker& t : s.tickers)
            if (now >= t.due) {
                t.due = now + std::chrono::milliseconds(t.interval);
                d.push_back(t);
            }
        return d;
    }();
    s.ticking = true;
    for (const Ticker& t : due)
        t.tick();
    s.ticking = false;
}

// Between passes of a loop where nothing happened (no event, no message, no key held), blocks
// until the window system or a timer brings something: a quiet program costs nothing.
void waitWhileIdle(unsigned activityBefore)
{
    auto& s = st();
    if (s.pauseHook || !qApp || s.activity != activityBefore || anyKeyDown())
        return;
    // A loop-paced timer's tick may wait: it has nothing to follow until something happens.
    if (std::any_of(s.queue.begin(), s.queue.end(), [](const Entry& e) { return !e.tick; }))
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

} // namespace

void processMessages()
{
    if (!QCoreApplication::instance())
        return;
    watchActivity();
    releaseRepaints();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    postTicks();
}

void setPauseHook(std::function<void(int)> hook)
{
    st().pauseHook = std::move(hook);
}

namespace {

// Our own changes wait to be painted until no pause runs, as they would have without it: a
// build that adds a row per pause would otherwise repaint its list fifty times a second, and
// asking again at each pause's end would only hand the request to the next pause. What the
// window system asks for (an exposed window) is painted at once, and brings the changes along.
class HoldOwnRepaints : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        switch (ev->type()) {
        case QEvent::Expose:
            exposing_ = true;   // the window paints at once, through the request that follows
            return false;
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
            if (exposing_) {
                exposing_ = false;
                return false;
            }
            if (auto& held = st().heldRepaints; std::find(held.begin(), held.end(), obj) == held.end())
                held.emplace_back(obj);
            return true;
        default:
            return false;
        }
    }

private:
    bool exposing_ = false;
};

// The held repaints asked for again, once the procedure that paused has let a loop take over.
void releaseRepaints()
{
    auto& s = st();
    if (s.pausing || s.heldRepaints.empty())
        return;
    const std::vector<QPointer<QObject>> held = std::move(s.heldRepaints);
    s.heldRepaints.clear();
    for (const QPointer<QObject>& w : held)
        if (w)
            QCoreApplication::postEvent(w, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

// Any loop about to wait (a dialog's too) paints what a pause held back.
void releaseRepaintsBeforeWaits()
{
    static QPointer<QAbstractEventDispatcher> watched;
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    if (!d || watched == d)
        return;
    watched = d;
    QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, d, releaseRepaints);
}

// Blocks in the window system's wait until the time is up, serving what keeps the windows
// alive (paint, expose, pings, clipboard requests, cursor) meanwhile. User input stays with
// the window system until a loop takes messages again, so no procedure starts here; a timer
// tick only joins the queue.
void serveWindowSystem(int ms)
{
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    releaseRepaintsBeforeWaits();
    HoldOwnRepaints hold;
    qApp->installEventFilter(&hold);
    ++st().pausing;
    struct Remove {
        HoldOwnRepaints& h;
        ~Remove()
        {
            qApp->removeEventFilter(&h);
            --st().pausing;
        }
    } remove{hold};
    QEventLoop loop;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A nested loop may be quit early by whatever quits loops; the rest of the time is waited
    // for again.
    for (qint64 left = ms; left > 0; left = deadline.remainingTime()) {
        wake.start(int(left));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

} // namespace

void pause(int ms)
{
    if (st().pauseHook)
        st().pauseHook(ms);
    else if (ms > 0)
        serveWindowSystem(ms);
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
    waitWhileIdle(activity);
}

} // namespace rt
