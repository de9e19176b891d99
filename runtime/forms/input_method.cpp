#include "runtime/forms/input_method.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <xcb/xcb.h>

#include "runtime/forms/app_filter.h"
#include "runtime/forms/fcitx_mode.h"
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

// The keyboard map as it was at each of its changes the program has read, by the server's
// time. Programs that type a character no key has (on-screen keyboards, remote desktops,
// xdotool) map it onto a spare key code for one stroke and the next character onto the same
// code: a key caught keeps the keysym its code had when it was typed. Qt reads a key with the
// map of the moment it reads it, and a pause reads the map's changes before the keys typed
// ahead of them, so the changes are followed here as they come.
class KeyMaps {
public:
    void start(xcb_connection_t* c)
    {
        c_ = c;
        const std::unique_ptr<xcb_query_extension_reply_t, decltype(&free)> xkb(
            xcb_query_extension_reply(c, xcb_query_extension(c, 9, "XKEYBOARD"), nullptr), &free);
        xkbEvent_ = xkb && xkb->present ? xkb->first_event : 0;
        base_ = fetch();
        now_ = base_;
    }

    // Notes a change of the map (the keyboard extension's map or new-keyboard event).
    void read(const xcb_generic_event_t* ev)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(ev);
        if (!xkbEvent_ || (ev->response_type & 0x7f) != xkbEvent_ || bytes[1] > 1)
            return;
        Change change;
        std::memcpy(&change.time, bytes + 4, sizeof change.time);
        Map map = fetch();
        for (size_t code = 0; code < map.size(); ++code)
            if (code >= now_.size() || map[code] != now_[code])
                change.keys.emplace(uint8_t(code), map[code]);
        now_ = std::move(map);
        if (change.keys.empty())
            return;
        changes_.push_back(std::move(change));
        if (changes_.size() > kKept) {   // the oldest goes into the map before the changes kept
            for (auto& [code, syms] : changes_.front().keys)
                base_[code] = syms;
            changes_.pop_front();
        }
    }

    // The keysym of the key code with the modifiers `state`, at the server's time `time`.
    xcb_keysym_t at(uint8_t code, uint16_t state, xcb_timestamp_t time) const
    {
        for (auto c = changes_.rbegin(); c != changes_.rend(); ++c)
            if (int32_t(time - c->time) >= 0)
                if (const auto k = c->keys.find(code); k != c->keys.end())
                    return pick(k->second, state);
        return code < base_.size() ? pick(base_[code], state) : 0;
    }
    xcb_keysym_t now(uint8_t code, uint16_t state) const
    {
        return code < now_.size() ? pick(now_[code], state) : 0;
    }

private:
    using Map = std::vector<std::vector<xcb_keysym_t>>;   // by key code
    struct Change {
        xcb_timestamp_t time = 0;
        std::map<uint8_t, std::vector<xcb_keysym_t>> keys;   // their keysyms from then on
    };
    static constexpr size_t kKept = 256;

    Map fetch() const
    {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
        const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> r(
            xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, uint8_t(first), uint8_t(count)), nullptr),
            &free);
        Map map(256);
        if (!r || !r->keysyms_per_keycode)
            return map;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r.get());
        const int per = r->keysyms_per_keycode, n = xcb_get_keyboard_mapping_keysyms_length(r.get());
        for (int i = 0; i < count && (i + 1) * per <= n; ++i)
            map[size_t(first + i)].assign(syms + i * per, syms + (i + 1) * per);
        return map;
    }
    // The first group's keysym for the shift state, as the core protocol reads the map.
    static xcb_keysym_t pick(const std::vector<xcb_keysym_t>& syms, uint16_t state)
    {
        if (syms.empty())
            return 0;
        if ((state & XCB_MOD_MASK_SHIFT) && syms.size() > 1 && syms[1])
            return syms[1];
        return syms[0];
    }

    xcb_connection_t* c_ = nullptr;
    uint8_t xkbEvent_ = 0;
    Map base_, now_;
    std::deque<Change> changes_;
};

// The character of a keysym that stands for one (Latin-1, half-width kana, Unicode), else 0.
char32_t characterOf(xcb_keysym_t sym)
{
    if ((sym >= 0x20 && sym <= 0x7e) || (sym >= 0xa0 && sym <= 0xff))
        return sym;
    if (sym >= 0x4a1 && sym <= 0x4df)   // kana_fullstop .. semivoicedsound, in the order of U+FF61..
        return 0xff61 + (sym - 0x4a1);
    if (sym >= 0x01000100 && sym <= 0x0110ffff)
        return sym & 0x1fffff;
    return 0;
}

// A finished character that no input method composes from: a key for it (one an on-screen
// keyboard or a remote desktop maps for the stroke) is text as it stands. An input method that is
// on takes such a key and gives nothing back.
bool finishedCharacter(char32_t ch) { return ch >= 0x100; }

// A form shown takes the keyboard from the window manager a moment later, and the input method
// makes itself ready for the new window a moment after that. A key handed back before then
// would reach the input method of the window that had the keyboard, or none: the input
// method's own key (Ctrl+Space) typed right after the click that opened the form would switch
// the wrong window's, or be typed into the box. So the first key taken for the form just shown
// waits, a bounded time, until the form has the keyboard and the input method has asked the
// box where its caret is (which an input method that follows the caret does once it is ready).
constexpr int kActivationBoundMs = 1000, kInputMethodBoundMs = 500;
QPointer<QWindow> shownLast;      // the form window shown last, until a key waited for it
QElapsedTimer shownAt;
bool caretFollowed = false;       // an input method has asked where a caret is
QPointer<QWindow> caretAskedIn;   // the focus window when it last asked, since the focus moved
QPointer<QEventLoop> awaiting;

void formShown(QWindow* w)
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    if (std::any_of(tops.begin(), tops.end(), [&](QWidget* t) {
            return t->windowHandle() == w && dynamic_cast<detail::FormWindow*>(t);
        })) {
        shownLast = w;
        shownAt.start();
    }
}

void caretAsked()
{
    caretFollowed = true;
    caretAskedIn = QGuiApplication::focusWindow();
    if (awaiting)
        awaiting->quit();
}

// Waits until `ready` holds, for at most `ms`, serving events meanwhile (keys go on being caught).
void waitUntil(const std::function<bool()>& ready, qint64 ms)
{
    const QDeadlineTimer deadline(ms);
    while (!ready() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &loop, &QEventLoop::quit);
        // A condition that no signal here ends (a reply over the session bus) is looked at again.
        bound.start(int(std::clamp<qint64>(deadline.remainingTime(), 1, 10)));
        QPointer<QEventLoop> outer = awaiting;
        awaiting = &loop;
        loop.exec();
        awaiting = outer;
    }
}

// Before a key is handed back for the form shown last: its window has the keyboard, and the input
// method is ready for it.
void awaitKeyboard()
{
    QWidget* target = detail::keyTarget();
    QWindow* w = target ? target->windowHandle() : nullptr;
    if (!w || w != shownLast || !w->isVisible())
        return;
    shownLast = nullptr;   // once: a form the window manager does not activate keeps no key waiting
    waitUntil([w] { return QGuiApplication::focusWindow() == w; }, kActivationBoundMs - shownAt.elapsed());
    if (caretFollowed && QGuiApplication::focusWindow() == w)
        waitUntil([w] { return caretAskedIn == w || QGuiApplication::focusWindow() != w; }, kInputMethodBoundMs);
    // The box's own switch goes first: the key (the input method's own, say) acts on what it set.
    if (QGuiApplication::focusWindow() == w)
        waitUntil([w] { return !detail::inputMethodSwitchAwaited(w) || QGuiApplication::focusWindow() != w; },
                  kInputMethodBoundMs);
}

struct CaughtKey {
    xcb_key_press_event_t ev;
    xcb_keysym_t sym = 0;   // what it meant when it was typed
    bool press = false;
    bool taken = false;
    bool dropped = false;   // an auto-repeat's release: the key never came up
};

class KeyCatch : public QAbstractNativeEventFilter {
public:
    explicit KeyCatch(xcb_connection_t* c) { maps_.start(c); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* ev = static_cast<xcb_generic_event_t*>(message);
        const uint8_t kind = ev->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) {
            maps_.read(ev);
            return false;
        }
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
        if (!detail::inputHeld() && !caughtFor(key->event)) {
            seen_[key->detail].any = false;
            return false;
        }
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
        // An auto-repeat: a press while the key is down, or one at the time of the release just
        // before it (the server's repeat without detectable auto-repeat).
        Seen& seen = seen_[k.detail];
        auto repeat = detail::Repeat::No;
        if (press && seen.any && (seen.press || seen.time == k.time))
            repeat = seen.refused ? detail::Repeat::OfRefused : detail::Repeat::OfHeld;
        auto held = std::make_shared<CaughtKey>();
        held->ev = k;
        held->press = press;
        // A release means what its press meant (the code may be mapped back in between).
        if (press || !seen.any || !seen.press)
            held->sym = maps_.at(k.detail, k.state, k.time);
        else
            held->sym = seen.sym;
        last_[k.detail] = held;
        if (press)
            lastPress_[k.detail] = held;
        const bool refused = !detail::holdCaughtKey(k.time, press, k.detail, repeat, [this, held] { handBack(*held); });
        seen = {true, press, refused, k.time, held->sym};
    }

    // Sends the key back to the program through the X server and waits until Qt has handled
    // it: the platform input context sees it now, with the focus and the box's mode of now.
    void handBack(CaughtKey& h)
    {
        h.taken = true;
        if (h.dropped)
            return;
        const char32_t ch = characterOf(h.sym);
        if (ch && (maps_.now(h.ev.detail, h.ev.state) != h.sym || finishedCharacter(ch))) {
            handOn(h);
            return;
        }
        awaitKeyboard();
        xcb_connection_t* c = connection();
        const xcb_window_t to = c ? handBackTo(h.ev.event) : 0;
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

    // A key whose code means another character now: the X server would give Qt the new one,
    // so Qt's key event is made here with what the key meant when it was typed, and goes where
    // Qt's keys go. The input method does not see it: it has no key for that character either.
    // A finished character goes the same way.
    static void handOn(const CaughtKey& h)
    {
        QWindow* to = QGuiApplication::focusWindow();
        if (!to || !to->isVisible()) {
            QWidget* target = detail::keyTarget();
            to = target ? target->windowHandle() : nullptr;
        }
        if (!to)
            return;
        const char32_t ch = characterOf(h.sym);
        const QString text = QString::fromUcs4(&ch, 1);
        Qt::KeyboardModifiers mods;
        if (h.ev.state & XCB_MOD_MASK_SHIFT)
            mods |= Qt::ShiftModifier;
        if (h.ev.state & XCB_MOD_MASK_CONTROL)
            mods |= Qt::ControlModifier;
        if (h.ev.state & XCB_MOD_MASK_1)
            mods |= Qt::AltModifier;
        QKeyEvent ev(h.press ? QEvent::KeyPress : QEvent::KeyRelease, int(QChar::toUpper(ch)), mods, h.ev.detail,
                     h.sym, h.ev.state, text);
        ev.setTimestamp(h.ev.time);
        QCoreApplication::sendEvent(to, &ev);
    }

    std::map<uint8_t, std::weak_ptr<CaughtKey>> last_, lastPress_;
    // The last event held or refused for each key code, taken or not.
    struct Seen {
        bool any = false, press = false, refused = false;
        xcb_timestamp_t time = 0;
        xcb_keysym_t sym = 0;
    };
    KeyMaps maps_;
    std::array<Seen, 256> seen_;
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
        if (ev->type() == QEvent::Show && obj->isWindowType()) {
            watch(static_cast<QWindow*>(obj));
            formShown(static_cast<QWindow*>(obj));
        } else if (ev->type() == QEvent::InputMethodQuery &&
                   (static_cast<QInputMethodQueryEvent*>(ev)->queries() & Qt::ImCursorRectangle)) {
            caretAsked();
        }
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
    qApp->installNativeEventFilter(new KeyCatch(connection()));   // lives as long as the process
    installAppFilter<KeyboardHandOver>();
    // The input method asks again for the window the focus moves to.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [] { caretAskedIn = nullptr; });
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
