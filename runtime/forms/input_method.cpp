#include "runtime/forms/input_method.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <map>
#include <memory>
#include <xcb/xcb.h>

#include "runtime/forms/app_filter.h"
#include "runtime/forms/form_impl.h"
#include "runtime/forms/native_input.h"
#include "runtime/forms/runtime_state.h"

namespace rt {

namespace {

constexpr char kRefused[] = "rtRefusesInputMethod";

// Answers the input method's questions for a refusing widget: the widget's own answers,
// except that it takes no input method.
class Refusal : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() != QEvent::InputMethodQuery || !obj->isWidgetType() ||
            !refusesInputMethod(static_cast<QWidget*>(obj)))
            return false;
        auto* q = static_cast<QInputMethodQueryEvent*>(ev);
        auto* w = static_cast<QWidget*>(obj);
        for (int bit = 0; bit < 32; ++bit) {
            const auto query = Qt::InputMethodQuery(int(q->queries() & (1u << bit)));
            if (query)
                q->setValue(query, query == Qt::ImEnabled ? QVariant(false) : w->inputMethodQuery(query));
        }
        q->accept();
        return true;
    }
};

void installRefusal() { detail::installAppFilter<Refusal>(); }

} // namespace

void refuseInputMethod(QWidget* w, bool refuse)
{
    installRefusal();
    if (!w || refusesInputMethod(w) == refuse)
        return;
    w->setProperty(kRefused, refuse);
    // The input method asked when the focus came; tell it the answer has changed.
    if (w->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

bool refusesInputMethod(const QWidget* w)
{
    return w && w->property(kRefused).toBool();
}

void prepareInputMethod()
{
    // fcitx5's and ibus's Qt input contexts; asynchronous, a key the input method passes on
    // comes back after keys the loop took later.
    for (const char* name : {"FCITX_QT_USE_SYNC", "IBUS_ENABLE_SYNC_MODE"})
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, "1");
}

namespace {

// Marks, in the unused byte of a key event, the keys the catch sends back to the program, with
// a number of its own for each.
constexpr uint8_t kHandedBack = 0x80;
// A key handed back that never returns (its window went meanwhile) holds the loop no longer.
constexpr int kHandBackBoundMs = 2000;

xcb_connection_t* connection()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Keys are caught unless they come for a shown window that is not a form's (a dialog, a
// drop-down list), which takes its input at once when nothing is held: keys for a form's window, for one being made
// again (on top) or for a dialog's just gone are the forms' and join the held input.
bool caughtFor(xcb_window_t id)
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    return std::none_of(tops.begin(), tops.end(), [&](QWidget* w) {
        return w->internalWinId() == id && w->isVisible() && !dynamic_cast<detail::FormWindow*>(w);
    });
}

// Where a key goes back to: Qt gives it to its focus window anyway. When none that is shown has
// the focus (a window made again, a dialog just gone), to the window the key is for now, else to the
// one it came for if that still exists.
xcb_window_t handBackTo(xcb_window_t came)
{
    if (QWindow* f = QGuiApplication::focusWindow(); f && f->handle() && f->isVisible())
        return xcb_window_t(f->winId());
    if (QWidget* to = detail::keyTarget(); to && to->windowHandle() && to->windowHandle()->handle())
        return xcb_window_t(to->windowHandle()->winId());
    const QWindowList tops = QGuiApplication::topLevelWindows();
    const bool alive = std::any_of(tops.begin(), tops.end(), [&](QWindow* w) {
        return w->handle() && xcb_window_t(w->winId()) == came;
    });
    return alive ? came : 0;
}

struct CaughtKey {
    xcb_key_press_event_t ev;
    bool press = false;
    bool taken = false;
    bool dropped = false;   // an auto-repeat's release: the key never came up
};

class KeyCatch : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* ev = static_cast<xcb_generic_event_t*>(message);
        const uint8_t kind = ev->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
        if (ev->response_type & 0x80) {   // sent by a program, not typed
            if (key->pad0 & kHandedBack) {
                back_.set(key->pad0 & 0x7f);
                if (waiting_)
                    waiting_->quit();
            }
            return false;
        }
        // While input is held, every key is: a key for a dialog goes after the keys typed
        // before it.
        if (!detail::inputHeld() && !caughtFor(key->event))
            return false;
        caught(*key, kind == XCB_KEY_PRESS);
        return true;
    }

private:
    void caught(const xcb_key_press_event_t& k, bool press)
    {
        const std::shared_ptr<CaughtKey> last = last_[k.detail].lock();
        if (press && last && !last->taken) {
            // A held key's repeats fold into its press still waiting.
            if (last->press)
                return;
            if (last->ev.time == k.time) {
                last->dropped = true;
                if (const auto p = lastPress_[k.detail].lock(); p && !p->taken)
                    return;
            }
        }
        auto held = std::make_shared<CaughtKey>();
        held->ev = k;
        held->press = press;
        last_[k.detail] = held;
        if (press)
            lastPress_[k.detail] = held;
        detail::holdCaughtKey(k.time, press, k.detail, [this, held] { handBack(*held); });
    }

    // Sends the key back to the program through the X server and waits until Qt has handled
    // it: the platform input context sees it now, with the focus and the box's mode of now.
    void handBack(CaughtKey& h)
    {
        h.taken = true;
        xcb_connection_t* c = connection();
        const xcb_window_t to = c && !h.dropped ? handBackTo(h.ev.event) : 0;
        if (!to)
            return;
        const uint8_t number = uint8_t(next_++ & 0x7f);
        back_.reset(number);
        xcb_key_press_event_t e = h.ev;
        e.event = to;
        e.pad0 = kHandedBack | number;
        xcb_send_event(c, false, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
        xcb_flush(c);
        // A loop in between may hand back a key of its own: each waits for its own number.
        QEventLoop* outer = waiting_;
        const QDeadlineTimer deadline(kHandBackBoundMs);
        while (!back_.test(number) && !deadline.hasExpired()) {
            QEventLoop loop;
            QTimer bound;
            bound.setSingleShot(true);
            QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
            bound.start(int(std::max<qint64>(1, deadline.remainingTime())));
            waiting_ = &loop;
            loop.exec();
        }
        waiting_ = outer;
        if (outer)
            outer->quit();   // its key may have come back meanwhile
        // What Qt made of it (a key event, or the input method's text) is delivered too.
        QCoreApplication::processEvents();
    }

    std::map<uint8_t, std::weak_ptr<CaughtKey>> last_, lastPress_;
    std::bitset<128> back_;
    unsigned next_ = 0;
    QEventLoop* waiting_ = nullptr;
};

// The window of ours that has the keyboard goes: until the window manager gives the keyboard to
// the next one, the X server sends what is typed to nobody of ours (the focus reverts to the
// window's frame or the root), and a key typed right after the Return that closed a form or a
// box is lost. The keyboard goes first to the window that takes it next (the one the going
// window belongs to), in the same stream of requests as the unmap, so no key falls in between.
void handOverKeyboard(QWindow* going)
{
    xcb_connection_t* c = connection();
    if (!c || !going->handle())
        return;
    QWindow* next = going->transientParent();
    if (!next || !next->handle() || !next->isVisible() || (next->windowStates() & Qt::WindowMinimized))
        return;
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&free)> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &free);
    if (!focus || focus->focus != xcb_window_t(going->winId()))
        return;   // another program's, or another window's of ours
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(next->winId()), XCB_CURRENT_TIME);
}

// Watches every window of ours shown for its going.
class KeyboardHandOver : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() == QEvent::Show && obj->isWindowType())
            watch(static_cast<QWindow*>(obj));
        return false;
    }

    static void watch(QWindow* w)
    {
        if (w->property(kWatched).toBool())
            return;
        w->setProperty(kWatched, true);
        // Emitted before the window is unmapped.
        QObject::connect(w, &QWindow::visibleChanged, w, [w](bool visible) {
            if (!visible)
                handOverKeyboard(w);
        });
    }

private:
    static constexpr char kWatched[] = "rtKeyboardHandOver";
};

} // namespace

namespace detail {

namespace {
QCoreApplication* catchingFor = nullptr;
}

bool catchKeysBeforeInputMethod()
{
    if (!qApp)
        return false;
    if (catchingFor == qApp)
        return true;
    if (QGuiApplication::platformName() != "xcb" || !connection())
        return false;
    qApp->installNativeEventFilter(new KeyCatch);   // lives as long as the process
    installAppFilter<KeyboardHandOver>();
    for (QWindow* w : QGuiApplication::topLevelWindows())
        KeyboardHandOver::watch(w);
    catchingFor = qApp;
    return true;
}

bool keysCaught()
{
    return qApp && catchingFor == qApp;
}

} // namespace detail

} // namespace rt
