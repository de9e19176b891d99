// Pauses, and the repaints of our own that they postpone.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "runtime/forms/event_core.h"
#include "runtime/forms/events.h"
#include "runtime/seams.h"

namespace rt {

namespace {

struct State {
    int pausing = 0;                                  // pauses running
    std::vector<QPointer<QObject>> postponed;         // our own repaints a pause kept back
};

State& st()
{
    static State s;
    return s;
}

// Our own changes wait to be painted until no pause runs, as they would have without it: a
// build that adds a row per pause would otherwise repaint its list fifty times a second, and
// asking again at each pause's end would only hand the request to the next pause. What the
// window system asks for (an exposed window) is painted at once, and brings the changes along.
class PostponeOwnRepaints : public QObject {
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
            if (auto& p = st().postponed; std::find(p.begin(), p.end(), obj) == p.end())
                p.emplace_back(obj);
            return true;
        default:
            return false;
        }
    }

private:
    bool exposing_ = false;
};

// Any loop about to wait (a dialog's too) paints what a pause postponed.
void releaseRepaintsBeforeWaits()
{
    static QPointer<QAbstractEventDispatcher> watched;
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    if (!d || watched == d)
        return;
    watched = d;
    QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, d, detail::releasePostponedRepaints);
}

} // namespace

namespace detail {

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
    PostponeOwnRepaints postpone;
    qApp->installEventFilter(&postpone);
    ++st().pausing;
    struct Remove {
        PostponeOwnRepaints& p;
        ~Remove()
        {
            qApp->removeEventFilter(&p);
            --st().pausing;
        }
    } remove{postpone};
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

// The postponed repaints asked for again, once the procedure that paused has let a loop take
// over.
void releasePostponedRepaints()
{
    auto& s = st();
    if (s.pausing || s.postponed.empty())
        return;
    const std::vector<QPointer<QObject>> postponed = std::move(s.postponed);
    s.postponed.clear();
    for (const QPointer<QObject>& w : postponed)
        if (w)
            QCoreApplication::postEvent(w, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

} // namespace detail

void pause(int ms)
{
    seam::pauseSleep(ms);
}

} // namespace rt
