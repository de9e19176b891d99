#pragma once
// Shared between the files of the event core (events, feed, timers, pauses, loop); not for the
// rest of the runtime. Three kinds of things wait in it, each with its own word:
//   held input      - input for the forms that waits for a loop to take it (feed.cpp);
//   deferred calls  - close requests waiting until the running procedure returns (events.cpp);
//   postponed repaints - our own repaints kept back while a pause runs (pauses.cpp).
#include <functional>
#include <string>

namespace rt::detail {

// ---- events.cpp: the queue as the others see it
bool tickQueued(const void* key);
// Queues a timer's tick as "<control>_TIMER" when that procedure is registered.
void queueTick(const std::string& control, const void* key, bool paced);
void dropTicks(const void* key);
bool queueFull();
// Whether an entry waits that is not the tick of a loop-paced timer.
bool eventWaits();

// ---- loop.cpp: the idle wait
// Something happened that a loop may have to answer: an idle loop wakes.
void stir();
// Wakes an idle loop without counting it as something happening.
void wakeIdleLoop();

// ---- feed.cpp: held input
void watchInput();
void dropHeldInput();
// Lets one stroke of input reach the forms: held input first, oldest first; then, while
// `serve` runs, new input if the stroke is still unused. The rest is held.
void feedOneStroke(const std::function<void()>& serve);

// ---- timers.cpp
// The ticks that fell due join the queue.
void queueDueTicks();
bool tickWaiting();
// Marks the timer's procedure as running (a tick falling due meanwhile is dropped).
void tickRunning(const void* key, bool on);

// ---- pauses.cpp
// Blocks in the window system's wait for `ms`, serving only what keeps the windows alive.
void serveWindowSystem(int ms);
// The repaints a pause postponed are asked for again once no pause runs.
void releasePostponedRepaints();

} // namespace rt::detail
