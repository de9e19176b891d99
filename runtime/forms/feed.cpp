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
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <memory>
#include <set>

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

// Where an event stands in its stroke (a key's or a button's press to its release).
enum class Part { Starts, Within, Ends };

// An event for a form's window, or input held before Qt saw it, handed back by `replay`.
struct HeldInput {
    std::unique_ptr<QEvent> ev;   // as the window system delivered it
    QPointer<QWidget> from;       // the form window it was delivered to
    QPointF global;               // mouse: where on the screen
    std::function<void()> replay;
    unsigned long time = 0;       // the window system's, for native input
    Part part = Part::Within;     // native input
};

Part partOf(const HeldInput& h);

struct State {
    std::deque<HeldInput> input;    // in the order it came
    // Keys and buttons (`strokeId`) whose press a full queue refused: what follows it in its
    // stroke is refused too, and nothing else.
    std::set<int> refused;
    bool feeding = false;           // a message pass takes input
    int strokes = 0;                // strokes it may still start
    int taking = 0;                 // held input being handed on
    QPointer<QTimer> toDialog;      // hands held keys to a dialog up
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

bool isMouse(QEvent::Type t)
{
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick ||
           t == QEvent::MouseMove;
}

constexpr size_t kHeldInputLimit = 4096;

// Keys and buttons, told apart in one set: Qt's key code, a native key code, a mouse button.
constexpr int kNativeKey = 1 << 30, kButton = 1 << 29;

int strokeId(const QEvent* ev)
{
    if (ev->type() == QEvent::KeyPress || ev->type() == QEvent::KeyRelease)
        return static_cast<const QKeyEvent*>(ev)->key();
    if (isMouse(ev->type()))
        return kButton | int(static_cast<const QMouseEvent*>(ev)->button());
    return 0;
}

Part partOf(const QEvent* ev)
{
    switch (ev->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        return Part::Starts;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
        return Part::Ends;
    default:
        return Part::Within;
    }
}

Part partOf(const HeldInput& h)
{
    return h.replay ? h.part : partOf(h.ev.get());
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
    const bool stroke = partOf(ev) == Part::Starts;
    size_t at = in.size();
    while (at > 0 && in[at - 1].replay && (later(in[at - 1].time, t) || (!stroke && in[at - 1].time == t)))
        --at;
    return at;
}

// A full queue refuses whole strokes: a press and what follows it up to its release (moves
// with its button down, a double click), told by key and button, so that a press refused
// never splits a stroke accepted before it (a release always follows an accepted press).
bool full()
{
    return st().input.size() >= kHeldInputLimit;
}

// A press: taken while there is room (an earlier refusal of its key forgotten), else refused,
// its key counted as refused when `remember` (so that its release is refused too).
bool pressRefused(int id, bool remember)
{
    auto& refusedIds = st().refused;
    if (!full()) {
        refusedIds.erase(id);
        return false;
    }
    if (remember)
        refusedIds.insert(id);
    return true;
}

bool refused(Part part, int id)
{
    if (part == Part::Ends)
        return st().refused.erase(id) > 0;
    if (part == Part::Within)
        return full();
    return pressRefused(id, id != 0);
}

// A key's auto-repeat goes on with its stroke: at a full queue a repeat press is refused
// alone when its stroke's press was accepted (its release still follows), and with the
// stroke when that press was refused.
bool repeatRefused(int id, bool strokeRefused) { return pressRefused(id, strokeRefused); }

bool refused(const QEvent* ev)
{
    const auto& refusedIds = st().refused;
    if ((ev->type() == QEvent::KeyPress || ev->type() == QEvent::KeyRelease) &&
        static_cast<const QKeyEvent*>(ev)->isAutoRepeat()) {
        const int id = strokeId(ev);
        const bool strokeRefused = refusedIds.count(id) > 0;
        return ev->type() == QEvent::KeyRelease ? strokeRefused : repeatRefused(id, strokeRefused);
    }
    switch (ev->type()) {
    case QEvent::MouseButtonDblClick:
        return refusedIds.count(strokeId(ev)) > 0;
    case QEvent::MouseMove: {
        const Qt::MouseButtons down = static_cast<const QMouseEvent*>(ev)->buttons();
        if (!down)
            return full();
        for (int b = 1; b <= int(Qt::MaxMouseButton); b <<= 1)
            if ((down & b) && !refusedIds.count(kButton | b))
                return false;
        return true;
    }
    default:
        return refused(partOf(ev), strokeId(ev));
    }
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
    if (refused(ev)) {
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

// A dialog Qt runs modally (a message box, an input box, Qt's own dialogs): keys typed ahead of
// it are its own, as the system's dialogs take them from the thread's queue.
QWidget* modalDialog()
{
    QWidget* w = QApplication::activeModalWidget();
    return w && w->isVisible() && !dynamic_cast<FormWindow*>(w) ? w : nullptr;
}

struct Replay {
    const bool was = st().replaying;
    Replay() { st().replaying = true; }
    ~Replay() { st().replaying = was; }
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
        QWidget* to = keyTarget();
        if (!to)
            released(ev);
        deliverAsDelivered(to, ev);
        return;
    }
    // A dialog up blocks every form: a stroke started meanwhile goes nowhere.
    const bool blocked = modalDialog() != nullptr;
    if (type == QEvent::Wheel) {
        QWidget* to = blocked ? nullptr : clickableWindowAt(h.global.toPoint());
        if (to && to == h.from)
            deliverAsDelivered(to, ev);
        return;
    }
    const auto* m = static_cast<const QMouseEvent*>(ev);
    QWidget* to = nullptr;
    bool asDelivered = false;
    if (type == QEvent::MouseButtonPress) {
        // A press is hit-tested now; what follows it in its stroke goes where it went.
        to = blocked ? nullptr : clickableWindowAt(h.global.toPoint());
        asDelivered = to && to == h.from;
        s.strokeWindow = to;
        s.strokeAsDelivered = asDelivered;
        if (to)
            tookKeyboard(&static_cast<FormWindow*>(to)->form());
    } else if (type == QEvent::MouseMove && m->buttons() == Qt::NoButton) {
        to = blocked ? nullptr : clickableWindowAt(h.global.toPoint());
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

// Hands held input on, oldest first, up to the stroke the pass may still start; a release
// ends what the pass takes, so that what a stroke raised runs before the next is taken. While
// Qt is still making events of what it read (`untilNative`), native input that came later
// waits.
void feedHeldInput(bool untilNative = false)
{
    auto& s = st();
    while (!s.input.empty() && !(untilNative && s.input.front().replay)) {
        const Part part = partOf(s.input.front());
        if (part == Part::Starts) {
            if (s.strokes == 0)
                return;
            --s.strokes;
        }
        HeldInput h = std::move(s.input.front());
        s.input.pop_front();
        ++s.taking;
        take(h);
        --s.taking;
        if (part == Part::Ends)
            s.strokes = 0;
    }
}

// While a dialog runs its own loop, no loop of ours takes messages: held input is handed on
// from a timer, a stroke at a time, once the dialog has the window system's focus (keys for
// a window it blocks would be dropped). Keys go to the dialog; clicks for the forms it blocks
// go nowhere.
void feedDialog()
{
    auto& s = st();
    if (s.input.empty() || !modalDialog()) {
        s.toDialog->stop();
        return;
    }
    const QWindow* w = modalDialog()->windowHandle();
    if (s.taking || !w || QGuiApplication::focusWindow() != w)
        return;
    feedOneStroke([] {});
}

void feedDialogSoon()
{
    auto& s = st();
    if (!modalDialog() || !qApp)
        return;
    if (!s.toDialog) {
        s.toDialog = new QTimer(qApp);
        s.toDialog->setInterval(kLoopPauseMs / 2);
        QObject::connect(s.toDialog, &QTimer::timeout, feedDialog);
    }
    if (!s.toDialog->isActive())
        s.toDialog->start();
}

// Every input for a form's window is held here, in order, and wakes an idle loop; a message
// pass that takes input hands it on at once, one stroke a pass.
class InputFeed : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        auto& s = st();
        if (ev->type() == QEvent::WindowActivate && !s.input.empty())
            feedDialogSoon();   // a dialog up takes the keys typed ahead of it
        if (!isInput(ev->type()))
            return false;
        if (ev->type() == QEvent::MouseButtonPress)
            s.lastPress = static_cast<QMouseEvent*>(ev)->timestamp();
        if (s.replaying)
            return false;
        const bool key = ev->type() == QEvent::KeyPress || ev->type() == QEvent::KeyRelease;
        FormWindow* from = formWindowOf(obj);
        if (!from) {
            // A key handed back to a window gone meanwhile (a dialog just closed) goes where
            // keys go now.
            QWidget* to = key && keysCaught() && obj->isWindowType() && !static_cast<QWindow*>(obj)->isVisible()
                              ? keyTarget()
                              : nullptr;
            if (to)
                deliverAsDelivered(to, ev);
            return to != nullptr;
        }
        // Keys caught before the input method have been taken already; the window system hands
        // them to its focus window, which a form just shown may not be yet.
        if (key && keysCaught()) {
            QWidget* to = keyTarget();
            if (!to || to == from)
                return false;
            deliverAsDelivered(to, ev);
            return true;
        }
        holdInput(from, ev);
        stir();
        if (s.feeding)
            feedHeldInput(true);
        else
            feedDialogSoon();
        return true;
    }
};

} // namespace

void watchInput()
{
    installAppFilter<InputFeed>();
    catchKeysBeforeInputMethod();
}

bool holdCaughtKey(unsigned long time, bool press, int key, Repeat repeat, std::function<void()> replay)
{
    const Part part = press ? Part::Starts : Part::Ends;
    const int id = kNativeKey | key;
    if (repeat == Repeat::No ? refused(part, id) : repeatRefused(id, repeat == Repeat::OfRefused))
        return false;
    HeldInput h;
    h.replay = std::move(replay);
    h.time = time;
    h.part = part;
    st().input.push_back(std::move(h));
    stir();
    feedDialogSoon();
    return true;
}

void readWindowSystemInput()
{
    // Only the X server binds queued input to a native window. Posted events and timers are
    // served here as in any pause.
    if (qApp && QGuiApplication::platformName() == "xcb")
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QWidget* keyTarget()
{
    QWidget* d = modalDialog();
    return d ? d : keyboardWindow();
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
    s.refused.clear();
}

void feedOneStroke(const std::function<void()>& serve)
{
    // A loop started meanwhile (a modal form's) feeds on its own; this pass goes on as it was.
    struct Feeding {
        State& s;
        const bool feeding = s.feeding;
        const int strokes = s.strokes;
        ~Feeding()
        {
            s.feeding = feeding;
            s.strokes = strokes;
        }
    } restore{st()};
    auto& s = st();
    s.strokes = 1;
    s.feeding = false;
    feedHeldInput();
    s.feeding = true;
    serve();
}

} // namespace rt::detail
