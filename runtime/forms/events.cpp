#include "runtime/forms/events.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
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
#include "runtime/forms/form_impl.h"
#include "runtime/forms/keys.h"
#include "runtime/forms/runtime_state.h"

namespace rt {

namespace {

using detail::upper;

struct Entry {
    std::string control, event;
    EventArgs args;
    const void* timer = nullptr;   // a timer's tick
    bool paced = false;            // of a loop-paced timer
};

struct Held {
    int level;
    std::function<void()> fn;
};

struct Timer {
    std::string control;
    bool waiting = false;   // fell due; not yet queued
    bool running = false;
    int paced = 0;          // ticks with the loop's passes at this interval
    std::chrono::steady_clock::time_point due;
};

// Input for a form's window that waits for the loop to take it.
struct HeldInput {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> ev;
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
    std::map<const void*, Timer> timers;
    std::deque<HeldInput> input;    // in the order it came
    bool feeding = false;           // a message pass takes input
    int strokes = 0;                // strokes it may still deliver
    bool replaying = false;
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
    s.queue.push_back({upper(control), upper(event), args});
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
    st().input.clear();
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
    // A tick that falls due while its own procedure runs is dropped.
    struct Running {
        const void* timer;
        explicit Running(const void* t) : timer(t) { mark(true); }
        ~Running() { mark(false); }
        void mark(bool on)
        {
            if (auto it = st().timers.find(timer); timer && it != st().timers.end())
                it->second.running = on;
        }
    } running{e.timer};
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

bool tickQueued(const void* key)
{
    const auto& q = st().queue;
    return std::any_of(q.begin(), q.end(), [&](const Entry& e) { return e.timer == key; });
}

void timerDue(const void* key, const std::string& control)
{
    auto& s = st();
    Timer& t = s.timers[key];
    t.control = control;
    if (t.waiting || t.running || tickQueued(key))
        return;
    t.waiting = true;
    if (s.idleWait)
        s.idleWait->quit();
}

void tickWithLoop(const void* key, const std::string& control, int interval)
{
    Timer& t = st().timers[key];
    t.control = control;
    t.paced = interval;
    t.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval);
}

void timerStopped(const void* key)
{
    auto& s = st();
    auto& q = s.queue;
    q.erase(std::remove_if(q.begin(), q.end(), [&](const Entry& e) { return e.timer == key; }), q.end());
    const auto it = s.timers.find(key);
    if (it == s.timers.end())
        return;
    if (it->second.running) {
        it->second.waiting = false;
        it->second.paced = 0;
    } else {
        s.timers.erase(it);
    }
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

// The ticks that fell due join the queue once no input waits for the loop: input that came
// during a long procedure runs first, and a tick can never hold it back.
void postTicks()
{
    auto& s = st();
    if (!s.input.empty())
        return;
    const auto now = std::chrono::steady_clock::now();
    for (auto& [key, t] : s.timers) {
        if (t.paced > 0 && now >= t.due) {
            t.due = now + std::chrono::milliseconds(t.paced);
            if (!t.running && !detail::tickQueued(key))
                t.waiting = true;
        }
        if (!t.waiting || int(s.queue.size()) >= kQueueLimit)
            continue;
        t.waiting = false;
        if (hasProcedure(procName(t.control, "TIMER")))
            s.queue.push_back({upper(t.control), "TIMER", {}, key, t.paced > 0});
    }
}

bool isInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

// What starts a stroke: its events run before the next stroke reaches a control.
bool isStroke(QEvent::Type t)
{
    return t == QEvent::KeyPress || t == QEvent::MouseButtonPress || t == QEvent::Wheel;
}

constexpr size_t kHeldInputLimit = 4096;

void holdInput(QObject* target, QEvent* ev)
{
    auto& in = st().input;
    const QEvent::Type type = ev->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        // A held key's repeats fold into the press still waiting, as the system counts them.
        const auto* k = static_cast<const QKeyEvent*>(ev);
        if (k->isAutoRepeat() && std::any_of(in.begin(), in.end(), [&](const HeldInput& h) {
                return h.ev->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(h.ev.get())->key() == k->key();
            }))
            return;
    }
    if (type == QEvent::MouseMove && !in.empty() && in.back().ev->type() == QEvent::MouseMove &&
        in.back().target == target) {
        in.back().ev.reset(ev->clone());
        return;
    }
    if (in.size() < kHeldInputLimit)
        in.push_back({target, std::unique_ptr<QEvent>(ev->clone())});
}

bool ofForm(const QWindow* win)
{
    // A window made again (always on top) is not found by its id: by its widget instead.
    const QWidgetList tops = QApplication::topLevelWidgets();
    return std::any_of(tops.begin(), tops.end(), [&](QWidget* w) {
        return w->windowHandle() == win && dynamic_cast<detail::FormWindow*>(w);
    });
}

// Input for a form's window passes only while a message pass takes it, one stroke a pass and
// never ahead of input already held; the rest is held, in order, and wakes an idle loop.
class InputFeed : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        auto& s = st();
        if (s.replaying || !isInput(ev->type()) || !obj->isWindowType())
            return false;
        if (!ofForm(static_cast<QWindow*>(obj)))
            return false;
        const bool stroke = isStroke(ev->type());
        if (s.feeding && s.input.empty() && (!stroke || s.strokes > 0)) {
            if (stroke)
                --s.strokes;
            return false;
        }
        holdInput(obj, ev);
        stir();
        return true;
    }
};

// Hands held input on, oldest first, up to the stroke the pass may still deliver.
void feedHeldInput()
{
    auto& s = st();
    while (!s.input.empty()) {
        if (isStroke(s.input.front().ev->type())) {
            if (s.strokes == 0)
                return;
            --s.strokes;
        }
        HeldInput h = std::move(s.input.front());
        s.input.pop_front();
        if (!h.target)
            continue;
        struct Replay {
            Replay() { st().replaying = true; }
            ~Replay() { st().replaying = false; }
        } replay;
        // Straight to the window, as it came from the window system (still spontaneous).
        qApp->notify(h.target, h.ev.get());
    }
}

void watchInput() { detail::installAppFilter<InputFeed>(); }

// Between passes of a loop where nothing happened (no event, no message, no key held), blocks
// until the window system or a timer brings something: a quiet program costs nothing.
void waitWhileIdle(unsigned activityBefore)
{
    auto& s = st();
    if (s.pauseHook || !qApp || s.activity != activityBefore || anyKeyDown() || !s.input.empty())
        return;
    // A loop-paced timer's tick may wait: it has nothing to follow until something happens.
    if (std::any_of(s.queue.begin(), s.queue.end(), [](const Entry& e) { return !e.paced; }))
        return;
    if (std::any_of(s.timers.begin(), s.timers.end(), [](const auto& t) { return t.second.waiting; }))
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
    watchInput();
    releaseRepaints();
    auto& s = st();
    s.strokes = 1;
    feedHeldInput();
    struct Feeding {
        Feeding() { st().feeding = true; }
        ~Feeding()
        {
            st().feeding = false;
            st().strokes = 0;
        }
    } feeding;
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
