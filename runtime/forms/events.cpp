/*
 * Keeps the procedures by name, queues events for them and runs the queued ones oldest first. An
 * event goes from postEvent or queueTick into the queue, from there through runNextEvent to
 * runEventProcedure, and an error it leaves untrapped ends in handleModuleError. All of this
 * shares one State without a lock, so it belongs to a single thread. Its depth and loopBase tell
 * whether a procedure runs at the current loop level, which also decides when deferred calls are
 * due.
 */
#include "runtime/forms/events.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <vector>

#include "runtime/forms/dialogs.h"
#include "runtime/forms/event_core.h"
#include "runtime/forms/runtime_state.h"
#include "runtime/seams.h"

namespace rt {

namespace {

using detail::upper;

struct Entry {
    std::string control, event;
    EventArgs args;
    // An identity only: this code compares it and passes it on, but does not look behind it.
    const void* timer = nullptr;   // a timer's tick
    bool paced = false;            // of a loop-paced timer
};

// A call deferred until the procedure running at its loop level returns.
struct Deferred {
    int level;
    std::function<void()> fn;
};

struct State {
    std::map<std::string, Procedure> procedures;   // upper-case names
    std::deque<Entry> queue;
    int depth = 0;          // event procedures running, nested modal loops included
    // A procedure at depth 1 that opens a modal loop sets this to 1; events of that loop run at
    // depth 2, and back at 1 the loop counts as idle.
    int loopBase = 0;       // depth at which the current loop runs its events
    EventArgs args;
    bool cancelClose = false;
    std::vector<Deferred> deferred;
    ErrorHandler handler;
    bool handling = false;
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

// Runs the calls deferred at this level, oldest first, and leaves those of outer levels waiting.
// The search starts over after each call, because the call may itself add or run deferred ones.
void runDeferred()
{
    auto& s = st();
    while (s.depth == s.loopBase) {
        auto it = std::find_if(s.deferred.begin(), s.deferred.end(), [&](const Deferred& d) { return d.level == s.depth; });
        if (it == s.deferred.end())
            break;
        // Taken out of the list before it runs: a procedure started by fn comes back into
        // runDeferred and would otherwise run it a second time.
        auto fn = std::move(it->fn);
        s.deferred.erase(it);
        fn();
    }
}

[[noreturn]] void fatal(const Error& e)
{
    auto& s = st();
    // Control does not return to handleModuleError's own reset, so the flag is cleared here.
    s.handling = false;
    std::fprintf(stderr, "run-time error %d: %s\n", e.number(), e.what());
    MessageRequest req;
    req.text = "実行時エラー '" + std::to_string(e.number()) + "':\r\n\r\n" + e.what();
    req.title = QCoreApplication::applicationName().toStdString();
    req.style = MB_OK | MB_ICONEXCLAMATION;
    // A failure to show the box must not keep the program from ending; the error is already on
    // stderr.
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

// Leaves depth and the event arguments alone, so procedureRunning() does not count this call. An
// unknown name is passed over.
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

bool postEvent(const std::string& control, const std::string& event, EventArgs args)
{
    auto& s = st();
    if (!hasProcedure(procName(control, event)))
        return false;
    if (int(s.queue.size()) >= kQueueLimit)
        return false;
    s.queue.push_back({upper(control), upper(event), args});
    // Comes after the push, so that a woken loop finds the entry.
    detail::stir();
    return true;
}

int pendingEvents()
{
    return int(st().queue.size());
}

void clearEvents()
{
    st().queue.clear();
    st().deferred.clear();
    detail::dropHeldInput();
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
    // Off the queue before it runs, since the procedure may post, clear or pump events itself.
    Entry e = std::move(s.queue.front());
    s.queue.pop_front();
    // A tick that falls due while its own procedure runs is dropped.
    struct Running {
        // Set and cleared by scope, so the mark also goes when an exception passes through.
        // Entries that are no tick pass a null key.
        const void* timer;
        explicit Running(const void* t) : timer(t) { detail::tickRunning(timer, true); }
        ~Running() { detail::tickRunning(timer, false); }
    } running{e.timer};
    detail::runEventProcedure(procName(e.control, e.event), e.args);
    // True means that an entry was taken, even if its procedure was unregistered while it waited.
    return true;
}

void runEvents()
{
    // A procedure that posts its own event each time keeps this loop from ending.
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
    // A procedure may open a modal loop whose events bring their own arguments; the outer ones are
    // put back afterwards.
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
    // Must follow the inner block: only once Leave has lowered depth can it equal loopBase. An
    // exception that escapes statement() skips this step.
    runDeferred();
}

void whenIdle(std::function<void()> fn)
{
    auto& s = st();
    // With loopBase 1 and depth 2 the call is stored for level 1 and runs when depth falls back to
    // 1.
    if (s.depth > s.loopBase)
        s.deferred.push_back({s.loopBase, std::move(fn)});
    else
        fn();
}

bool queryClose(const std::string& form)
{
    auto& s = st();
    // Cleared before and after, so that a cancelClose() from elsewhere neither decides this
    // request nor lingers. A form without a QUERYCLOSE procedure may close.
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
    // The procedure that opens the loop no longer counts as running inside it. The caller must
    // give the returned value to leaveLoopLevel, innermost loop first.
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

// Unlike postEvent, this neither checks the queue limit nor wakes the loop; queueFull() answers
// the first question for the caller.
void queueTick(const std::string& control, const void* key, bool paced)
{
    if (hasProcedure(procName(control, "TIMER")))
        st().queue.push_back({upper(control), "TIMER", {}, key, paced});
}

// The remaining entries keep their order. The key must not be null, as ordinary events carry null
// and would all go.
void dropTicks(const void* key)
{
    auto& q = st().queue;
    q.erase(std::remove_if(q.begin(), q.end(), [&](const Entry& e) { return e.timer == key; }), q.end());
}

bool queueFull()
{
    return int(st().queue.size()) >= kQueueLimit;
}

bool eventWaits()
{
    const auto& q = st().queue;
    return std::any_of(q.begin(), q.end(), [](const Entry& e) { return !e.paced; });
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
    // Reached when something the handler runs reports an error through statement(); an error
    // thrown by the handler itself is caught below.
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
        // Any other exception travels on, but the flag is reset first, or the next ordinary error
        // would be taken for a second one and end the program.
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
        // Caught first to keep its own number; other standard exceptions become ERR_INVALID_CALL
        // with their text, and anything else travels on.
        handleModuleError(e);
    } catch (const std::exception& e) {
        handleModuleError(Error(ERR_INVALID_CALL, e.what()));
    }
}

bool skipError(const std::function<void()>& stmt, const std::function<void()>& onError)
{
    try {
        stmt();
        // Only an Error counts as a failure here; other exceptions, and whatever onError throws,
        // reach the caller.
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
    // The sum is formed as an int and then clamped: 32760 plus 10 gives 32767 instead of wrapping
    // to a negative count.
    return std::clamp(value + delta, -32768, 32767);
}

// ---- Exit --------------------------------------------------------------------------------

void endProgram(int code)
{
    seam::endProcess(code);
}

} // namespace rt
