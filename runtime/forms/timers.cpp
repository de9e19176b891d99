// Timer ticks: each timer's tick waits, one per timer, until a loop lets it join the queue.
#include <chrono>
#include <map>
#include <string>

#include "runtime/forms/event_core.h"
#include "runtime/forms/runtime_state.h"

namespace rt::detail {

namespace {

struct Timer {
    std::string control;
    bool waiting = false;   // fell due; not yet queued
    bool running = false;
    int paced = 0;          // ticks with the loop's passes at this interval
    std::chrono::steady_clock::time_point due;
};

std::map<const void*, Timer>& timers()
{
    static std::map<const void*, Timer> t;
    return t;
}

} // namespace

void timerDue(const void* key, const std::string& control)
{
    Timer& t = timers()[key];
    t.control = control;
    // One tick at a time: a timer whose tick is still pending or running gets no second one.
    if (t.waiting || t.running || tickQueued(key))
        return;
    t.waiting = true;
    wakeIdleLoop();
}

void tickWithLoop(const void* key, const std::string& control, int interval)
{
    Timer& t = timers()[key];
    t.control = control;
    t.paced = interval;
    // The first tick comes a whole interval from now; calling again starts the interval afresh.
    t.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval);
}

void timerStopped(const void* key)
{
    dropTicks(key);
    const auto it = timers().find(key);
    if (it == timers().end())
        return;
    // A timer stopped while its tick runs keeps its entry, so that if it is started again before
    // the tick ends, `running` still holds new ticks back.
    if (it->second.running) {
        it->second.waiting = false;
        it->second.paced = 0;
    } else {
        timers().erase(it);
    }
}

void queueDueTicks()
{
    const auto now = std::chrono::steady_clock::now();
    for (auto& [key, t] : timers()) {
        if (t.paced > 0 && now >= t.due) {
            // Counted from now, not from the missed time: at interval 20, due at 100 and passed at
            // 175, it ticks once and is next due at 195.
            t.due = now + std::chrono::milliseconds(t.paced);
            if (!t.running && !tickQueued(key))
                t.waiting = true;
        }
        // With the queue full the tick stays waiting and is tried again at a later pass.
        if (!t.waiting || queueFull())
            continue;
        t.waiting = false;
        queueTick(t.control, key, t.paced > 0);
    }
}

bool tickWaiting()
{
    // A paced timer counts only once a pass has found it due, so it does not keep an idle loop
    // from blocking.
    for (const auto& [key, t] : timers())
        if (t.waiting)
            return true;
    return false;
}

void tickRunning(const void* key, bool on)
{
    if (auto it = timers().find(key); key && it != timers().end())
        it->second.running = on;
}

} // namespace rt::detail
