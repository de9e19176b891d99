// The feed: input for the forms' windows reaches them only when a loop takes messages, one
// stroke a pass; the rest is held, in the order it came. Held input is routed when it is
// taken, never by the window the window system gave it to: a key goes to the control that has
// the focus then, a click to the form under the pointer then.
#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <memory>

#include "runtime/forms/app_filter.h"
#include "runtime/forms/event_core.h"
#include "runtime/forms/form_impl.h"
#include "runtime/forms/input_method.h"
#include "runtime/forms/keys.h"
#include "runtime/forms/native_input.h"
#include "runtime/forms/runtime_state.h"

// Qt's own entry for a mouse event from the window system (what its test library uses): the
// event takes Qt's whole path again, so a click routed to another window is a real one there.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace rt::detail {

namespace {

// An event for a form's window, or input held before Qt saw it, handed back by `replay`.
struct HeldInput {
    std::unique_ptr<QEvent> ev;   // as the window system delivered it
    QPointer<QWidget> from;       // the form window it was delivered to
    QPointF global;               // mouse: where on the screen
    std::function<void()> replay;
    unsigned long time = 0;       // the window system's, for native input
    bool stroke = false;
};

bool startsStroke(const HeldInput& h);

struct State {
    std::deque<HeldInput> input;    // in the order it came
    bool refusing = false;          // the queue was full at a stroke's start: the stroke is refused
    bool feeding = false;           // a message pass takes input
    int strokes = 0;                // strokes it may still deliver
    bool replaying = false;
    // Where the mouse stroke under way goes: the form window its press went to (null: none),
    // and whether the press went there as delivered (else through Qt's path again).
    QPointer<QWidget> strokeWindow;
    bool strokeAsDelivered = false;
    ulong lastPress = 0;            // timestamp of the last press Qt has seen
};

State& st()
{
    static State s;
    return s;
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

bool isMouse(QEvent::Type t)
{
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick ||
           t == QEvent::MouseMove;
}

constexpr size_t kHeldInputLimit = 4096;

bool startsStroke(const HeldInput& h)
{
    return h.replay ? h.stroke : isStroke(h.ev->type());
}

// Native input is held as the window system reads it, the rest only once Qt has made events of
// what it read: an event goes before the native input that came after it.
bool later(unsigned long a, unsigned long b)
{
    return int32_t(uint32_t(a) - uint32_t(b)) > 0;   // the window system's time wraps
}

size_t heldBefore(const QEvent* ev)
{
    const auto& in = st().input;
    if (!ev->isInputEvent())
        return in.size();
    const unsigned long t = static_cast<const QInputEvent*>(ev)->timestamp();
    // What follows a press in its stroke (a release in the same millisecond as the next key)
    // stays with it.
    const bool stroke = isStroke(ev->type());
    size_t at = in.size();
    while (at > 0 && in[at - 1].replay && (later(in[at - 1].time, t) || (!stroke && in[at - 1].time == t)))
        --at;
    return at;
}

// A full queue refuses whole strokes: the press and all that follows it up to the next.
bool refused(bool stroke)
{
    auto& s = st();
    if (stroke)
        s.refusing = s.input.size() >= kHeldInputLimit;
    return s.refusing;
}

// A key whose release is not delivered is up all the same.
void released(const QEvent* ev)
{
    if (ev->type() == QEvent::KeyRelease && !static_cast<const QKeyEvent*>(ev)->isAutoRepeat())
        keyReleased(virtualKey(static_cast<const QKeyEvent*>(ev)->key()));
}

void holdInput(QWidget* from, QEvent* ev)
{
    auto& s = st();
    auto& in = s.input;
    const QEvent::Type type = ev->type();
    if (refused(isStroke(type))) {
        released(ev);
        return;
    }
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        // A held key's repeats fold into the press still waiting, as the system counts them.
        const auto* k = static_cast<const QKeyEvent*>(ev);
        if (k->isAutoRepeat() && std::any_of(in.begin(), in.end(), [&](const HeldInput& h) {
                return h.ev && h.ev->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(h.ev.get())->key() == k->key();
            }))
            return;
    }
    QPointF global;
    if (isMouse(type))
        global = static_cast<const QMouseEvent*>(ev)->globalPosition();
    else if (type == QEvent::Wheel)
        global = static_cast<const QWheelEvent*>(ev)->globalPosition();
    const size_t at = heldBefore(ev);
    if (type == QEvent::MouseMove && at > 0 && in[at - 1].ev && in[at - 1].ev->type() == QEvent::MouseMove &&
        in[at - 1].from == from) {
        in[at - 1].ev.reset(ev->clone());
        in[at - 1].global = global;
        return;
    }
    HeldInput h;
    h.ev.reset(ev->clone());
    h.from = from;
    h.global = global;
    in.insert(in.begin() + std::ptrdiff_t(at), std::move(h));
}

FormWindow* formWindowOf(QObject* obj)
{
    // By the widget, never by the native window: a window made again (always on top) is the
    // same form's.
    if (!obj->isWindowType())
        return nullptr;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops)
        if (w->windowHandle() == obj)
            return dynamic_cast<FormWindow*>(w);
    return nullptr;
}

struct Replay {
    Replay() { st().replaying = true; }
    ~Replay() { st().replaying = false; }
};

void deliverAsDelivered(QWidget* to, QEvent* ev)
{
    QWindow* win = to ? to->windowHandle() : nullptr;
    if (!win)
        return;
    Replay replay;
    // Straight to the window, as it came from the window system (still spontaneous).
    qApp->notify(win, ev);
}

// A mouse event for another window than the one it came to: through Qt's path from the window
// system again, at the same place of the screen. A press there never makes a double click.
void deliverElsewhere(QWidget* to, const QMouseEvent* m)
{
    QWindow* win = to ? to->windowHandle() : nullptr;
    if (!win || m->type() == QEvent::MouseButtonDblClick)
        return;
    auto& s = st();
    ulong stamp = m->timestamp();
    if (m->type() == QEvent::MouseButtonPress) {
        stamp = std::max(s.lastPress, stamp) + ulong(QGuiApplication::styleHints()->mouseDoubleClickInterval()) + 1;
        s.lastPress = stamp;
    }
    Replay replay;
    qt_handleMouseEvent(win, win->mapFromGlobal(m->globalPosition()), m->globalPosition(), m->buttons(),
                        m->button(), m->type(), m->modifiers(), int(stamp));
}

// Takes one held event: routes it as things are now, and hands it on.
void take(HeldInput& h)
{
    if (h.replay) {
        h.replay();
        return;
    }
    auto& s = st();
    QEvent* ev = h.ev.get();
    const QEvent::Type type = ev->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        QWidget* to = keyboardWindow();
        if (!to)
            released(ev);
        deliverAsDelivered(to, ev);
        return;
    }
    if (type == QEvent::Wheel) {
        QWidget* to = clickableWindowAt(h.global.toPoint());
        if (to && to == h.from)
            deliverAsDelivered(to, ev);
        return;
    }
    const auto* m = static_cast<const QMouseEvent*>(ev);
    QWidget* to = nullptr;
    bool asDelivered = false;
    if (type == QEvent::MouseButtonPress) {
        // A press is hit-tested now; what follows it in its stroke goes where it went.
        to = clickableWindowAt(h.global.toPoint());
        asDelivered = to && to == h.from;
        s.strokeWindow = to;
        s.strokeAsDelivered = asDelivered;
        if (to)
            tookKeyboard(&static_cast<FormWindow*>(to)->form());
    } else if (type == QEvent::MouseMove && m->buttons() == Qt::NoButton) {
        to = clickableWindowAt(h.global.toPoint());
        asDelivered = to && to == h.from;
    } else {
        to = s.strokeWindow;
        asDelivered = s.strokeAsDelivered;
        if (to && !to->isVisible())
            to = nullptr;
    }
    if (!to)
        return;
    if (asDelivered)
        deliverAsDelivered(to, ev);
    else
        deliverElsewhere(to, m);
}

// Hands held input on, oldest first, up to the stroke the pass may still deliver. While Qt is
// still making events of what it read (`untilNative`), native input that came later waits.
void feedHeldInput(bool untilNative = false)
{
    auto& s = st();
    while (!s.input.empty() && !(untilNative && s.input.front().replay)) {
        if (startsStroke(s.input.front())) {
            if (s.strokes == 0)
                return;
            --s.strokes;
        }
        HeldInput h = std::move(s.input.front());
        s.input.pop_front();
        take(h);
    }
}

// Every input for a form's window is held here, in order, and wakes an idle loop; a message
// pass that takes input hands it on at once, one stroke a pass.
class InputFeed : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        auto& s = st();
        if (!isInput(ev->type()))
            return false;
        if (ev->type() == QEvent::MouseButtonPress)
            s.lastPress = static_cast<QMouseEvent*>(ev)->timestamp();
        if (s.replaying)
            return false;
        FormWindow* from = formWindowOf(obj);
        if (!from)
            return false;
        // Keys held before the input method have been taken already; the window system hands
        // them to its focus window, which a form just shown may not be yet.
        if ((ev->type() == QEvent::KeyPress || ev->type() == QEvent::KeyRelease) && holdKeysBeforeInputMethod()) {
            QWidget* to = keyboardWindow();
            if (!to || to == from)
                return false;
            deliverAsDelivered(to, ev);
            return true;
        }
        holdInput(from, ev);
        stir();
        if (s.feeding)
            feedHeldInput(true);
        return true;
    }
};

} // namespace

void watchInput()
{
    installAppFilter<InputFeed>();
    holdKeysBeforeInputMethod();
}

void holdNativeInput(unsigned long time, bool stroke, std::function<void()> replay)
{
    if (refused(stroke))
        return;
    HeldInput h;
    h.replay = std::move(replay);
    h.time = time;
    h.stroke = stroke;
    st().input.push_back(std::move(h));
    stir();
}

void holdWindowSystemInput()
{
    // Only the X server binds queued input to a native window. Posted events and timers are
    // served here as in any pause.
    if (qApp && QGuiApplication::platformName() == "xcb")
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool inputHeld()
{
    return !st().input.empty();
}

void dropHeldInput()
{
    auto& s = st();
    for (const HeldInput& h : s.input)
        if (h.ev)
            released(h.ev.get());
    s.input.clear();
    s.refusing = false;
}

void feedOneStroke(const std::function<void()>& serve)
{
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
    serve();
}

} // namespace rt::detail
