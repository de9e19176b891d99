// The feed: input for the forms' windows reaches them only when a loop takes messages, one
// stroke a pass; the rest is held, in the order it came.
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <memory>

#include "runtime/forms/app_filter.h"
#include "runtime/forms/event_core.h"
#include "runtime/forms/form_impl.h"
#include "runtime/forms/input_method.h"
#include "runtime/forms/native_input.h"

namespace rt::detail {

namespace {

// An event for a form's window, or input held before Qt saw it, handed back by `replay`.
struct HeldInput {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> ev;
    std::function<void()> replay;
    unsigned long time = 0;   // the window system's, for native input
    bool stroke = false;
};

struct State {
    std::deque<HeldInput> input;    // in the order it came
    bool feeding = false;           // a message pass takes input
    int strokes = 0;                // strokes it may still deliver
    bool replaying = false;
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

constexpr size_t kHeldInputLimit = 4096;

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
    size_t at = in.size();
    while (at > 0 && in[at - 1].replay && later(in[at - 1].time, t))
        --at;
    return at;
}

void holdInput(QObject* target, QEvent* ev)
{
    auto& in = st().input;
    const QEvent::Type type = ev->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        // A held key's repeats fold into the press still waiting, as the system counts them.
        const auto* k = static_cast<const QKeyEvent*>(ev);
        if (k->isAutoRepeat() && std::any_of(in.begin(), in.end(), [&](const HeldInput& h) {
                return h.ev && h.ev->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(h.ev.get())->key() == k->key();
            }))
            return;
    }
    const size_t at = heldBefore(ev);
    if (type == QEvent::MouseMove && at > 0 && in[at - 1].ev && in[at - 1].ev->type() == QEvent::MouseMove &&
        in[at - 1].target == target) {
        in[at - 1].ev.reset(ev->clone());
        return;
    }
    if (in.size() < kHeldInputLimit) {
        HeldInput h;
        h.target = target;
        h.ev.reset(ev->clone());
        in.insert(in.begin() + std::ptrdiff_t(at), std::move(h));
    }
}

bool ofForm(const QWindow* win)
{
    // A window made again (always on top) is not found by its id: by its widget instead.
    const QWidgetList tops = QApplication::topLevelWidgets();
    return std::any_of(tops.begin(), tops.end(), [&](QWidget* w) {
        return w->windowHandle() == win && dynamic_cast<FormWindow*>(w);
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
        // Keys held before the input method have been taken already.
        if ((ev->type() == QEvent::KeyPress || ev->type() == QEvent::KeyRelease) && holdKeysBeforeInputMethod())
            return false;
        const bool stroke = isStroke(ev->type());
        if (s.feeding && heldBefore(ev) == 0 && (!stroke || s.strokes > 0)) {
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
        const HeldInput& next = s.input.front();
        if (next.replay ? next.stroke : isStroke(next.ev->type())) {
            if (s.strokes == 0)
                return;
            --s.strokes;
        }
        HeldInput h = std::move(s.input.front());
        s.input.pop_front();
        if (h.replay) {
            h.replay();
            continue;
        }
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

} // namespace

void watchInput()
{
    installAppFilter<InputFeed>();
    holdKeysBeforeInputMethod();
}

void holdNativeInput(unsigned long time, bool stroke, std::function<void()> replay)
{
    auto& in = st().input;
    if (in.size() < kHeldInputLimit) {
        HeldInput h;
        h.replay = std::move(replay);
        h.time = time;
        h.stroke = stroke;
        in.push_back(std::move(h));
    }
    stir();
}

bool inputHeld()
{
    return !st().input.empty();
}

void dropHeldInput()
{
    st().input.clear();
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
