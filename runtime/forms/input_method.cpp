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
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sys/uio.h>
#include <thread>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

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

// What a key code meant at a moment whose map was never read.
constexpr xcb_keysym_t kUnknownSym = 0xffffffff;

// The keyboard map as it was at each of its changes, by the server's time. Programs that type a
// character no key has (on-screen keyboards, remote desktops, xdotool) map it onto a spare key
// code for one stroke and the next character onto the same code: a key caught keeps the keysym
// its code had when it was typed. The server keeps no earlier map: a change is read as it
// comes, by a connection of its own on a thread of its own, so that the program's own
// connection (read only when the loop serves it, after keys typed ahead) never sees a map the
// typing has moved past. Without that connection the program's own reads the changes.
class KeyMaps {
public:
    void start(xcb_connection_t* c)
    {
        c_ = c;
        xkbEvent_ = xkbFirstEvent(c);
        const Map map = fetch(c);
        s_->base = map;
        s_->now = map;
        follow(map);
    }

    // Notes a change of the map (the keyboard extension's map or new-keyboard event) that the
    // program's connection reports.
    void read(const xcb_generic_event_t* ev)
    {
        const xcb_timestamp_t time = mapChangeTime(ev, xkbEvent_);
        if (!time)
            return;
        std::lock_guard lock(s_->m);
        if (s_->following) {   // the follower reads it (if it has not done so already)
            s_->awaited = time;
            s_->awaiting = true;
            return;
        }
        s_->note(time, fetch(c_));
    }

    // The keysym of the key code with the modifiers `state`, at the server's time `time`.
    xcb_keysym_t at(uint8_t code, uint16_t state, xcb_timestamp_t time) const
    {
        std::unique_lock lock(s_->m);
        if (s_->following && s_->awaiting) {
            // The changes the program's connection reported before the key are read first.
            if (!s_->changed.wait_for(lock, std::chrono::milliseconds(kFollowBoundMs),
                                      [&] { return !s_->following || int32_t(s_->followed - s_->awaited) >= 0; }))
                s_->following = false;   // it fell silent: the program's connection reads them from now on
            s_->awaiting = false;
        }
        for (auto c = s_->changes.rbegin(); c != s_->changes.rend(); ++c)
            if (int32_t(time - c->time) >= 0)
                if (const auto k = c->keys.find(code); k != c->keys.end())
                    return pick(k->second, state);
        return code < s_->base.size() ? pick(s_->base[code], state) : 0;
    }
    xcb_keysym_t now(uint8_t code, uint16_t state) const
    {
        std::lock_guard lock(s_->m);
        return code < s_->now.size() ? pick(s_->now[code], state) : 0;
    }

private:
    using Map = std::vector<std::vector<xcb_keysym_t>>;   // by key code
    struct Change {
        xcb_timestamp_t time = 0;
        std::map<uint8_t, std::vector<xcb_keysym_t>> keys;   // their keysyms from then on
    };
    static constexpr size_t kKept = 256;
    static constexpr int kFollowBoundMs = 100;

    // Shared with the follower, which outlives nothing it needs.
    struct State {
        std::mutex m;
        std::condition_variable changed;
        Map base, now;
        std::deque<Change> changes;
        bool following = false;
        bool awaiting = false;          // a change reported to the program, not yet read by the follower
        xcb_timestamp_t awaited = 0, followed = 0;

        // From `time` on, the codes in [first, end) mean what is not known.
        void forget(xcb_timestamp_t time, std::pair<int, int> codes)
        {
            Change change;
            change.time = time;
            for (int code = codes.first; code < codes.second && code < int(now.size()); ++code)
                change.keys.emplace(uint8_t(code), std::vector<xcb_keysym_t>{kUnknownSym});
            if (!change.keys.empty())
                push(std::move(change));
        }

        // The map from `time` on; `known` names codes forgotten before, known again now.
        void note(xcb_timestamp_t time, Map map, const std::set<int>& known = {})
        {
            Change change;
            change.time = time;
            for (size_t code = 0; code < map.size(); ++code)
                if (code >= now.size() || map[code] != now[code] || known.count(int(code)))
                    change.keys.emplace(uint8_t(code), map[code]);
            now = std::move(map);
            if (!change.keys.empty())
                push(std::move(change));
        }

        void push(Change change)
        {
            changes.push_back(std::move(change));
            if (changes.size() > kKept) {   // the oldest goes into the map before the changes kept
                for (auto& [code, syms] : changes.front().keys)
                    base[code] = syms;
                changes.pop_front();
            }
        }
    };

    static uint8_t xkbFirstEvent(xcb_connection_t* c)
    {
        const std::unique_ptr<xcb_query_extension_reply_t, decltype(&free)> xkb(
            xcb_query_extension_reply(c, xcb_query_extension(c, 9, "XKEYBOARD"), nullptr), &free);
        return xkb && xkb->present ? xkb->first_event : 0;
    }
    // The key codes whose keysyms a map event of the keyboard extension says changed: [first, end).
    static std::pair<int, int> keySymRange(const xcb_generic_event_t* ev)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(ev);
        constexpr uint16_t kKeySyms = 0x2;
        uint16_t changed = 0;
        std::memcpy(&changed, bytes + 10, sizeof changed);
        if (bytes[1] == 0)   // a new keyboard: every code
            return {0, 256};
        return changed & kKeySyms ? std::pair<int, int>{bytes[16], bytes[16] + bytes[17]} : std::pair<int, int>{0, 0};
    }
    // The time of a map or new-keyboard event of the keyboard extension, else 0.
    static xcb_timestamp_t mapChangeTime(const xcb_generic_event_t* ev, uint8_t xkbEvent)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(ev);
        if (!xkbEvent || (ev->response_type & 0x7f) != xkbEvent || bytes[1] > 1)
            return 0;
        xcb_timestamp_t time = 0;
        std::memcpy(&time, bytes + 4, sizeof time);
        return time ? time : 1;
    }

    static Map fetch(xcb_connection_t* c)
    {
        const xcb_setup_t* setup = xcb_get_setup(c);
        const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
        const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> r(
            xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, uint8_t(first), uint8_t(count)), nullptr),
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

    // The keyboard extension's request `minor` with `body` after its four header bytes; its
    // reply when `reply`, else whether the server took it.
    static bool xkbRequest(xcb_connection_t* c, uint8_t minor, std::vector<uint16_t> body, bool reply)
    {
        static xcb_extension_t xkb = {"XKEYBOARD", 0};
        std::vector<uint8_t> out(4 + body.size() * 2);
        std::memcpy(out.data() + 4, body.data(), body.size() * 2);
        iovec parts[3];
        parts[2].iov_base = out.data();
        parts[2].iov_len = out.size();
        const xcb_protocol_request_t request{1, &xkb, minor, uint8_t(!reply)};
        const unsigned seq = xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &request);
        xcb_generic_error_t* error = nullptr;
        if (reply) {
            void* answer = xcb_wait_for_reply(c, seq, &error);
            const bool supported = answer && static_cast<const uint8_t*>(answer)[1];
            free(answer);
            free(error);
            return supported;
        }
        error = xcb_request_check(c, xcb_void_cookie_t{seq});
        free(error);
        return !error;
    }

    // A connection that reads every change of the map as it comes. Not when it sees another
    // keyboard than the program's connection does (another display).
    void follow(const Map& map)
    {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        const uint8_t xkbEvent = c && !xcb_connection_has_error(c) ? xkbFirstEvent(c) : 0;
        constexpr uint16_t kUseCoreKeyboard = 0x100, kNewKeyboardAndMap = 0x3, kAllMapParts = 0xff;
        if (!xkbEvent || fetch(c) != map || !xkbRequest(c, 0, {1, 0}, true) ||
            !xkbRequest(c, 1, {kUseCoreKeyboard, kNewKeyboardAndMap, 0, kNewKeyboardAndMap, kAllMapParts, kAllMapParts},
                        false)) {
            if (c)
                xcb_disconnect(c);
            return;
        }
        s_->following = true;
        std::thread([c, xkbEvent, s = s_] {
            std::vector<const xcb_generic_event_t*> changes;
            // The changes the server has reported so far, from those queued on the connection.
            const auto queued = [&] {
                while (xcb_generic_event_t* ev = xcb_poll_for_queued_event(c))
                    if (mapChangeTime(ev, xkbEvent))
                        changes.push_back(ev);
                    else
                        free(ev);
            };
            while (xcb_generic_event_t* ev = xcb_wait_for_event(c)) {
                if (!mapChangeTime(ev, xkbEvent)) {
                    free(ev);
                    continue;
                }
                changes.push_back(ev);
                queued();
                Map now = fetch(c);
                // The server sends what it reports before its answer: the map read is the one
                // after the last change queued. What the code of a key the changes before it
                // named meant in between is not known any more.
                queued();
                std::unique_lock lock(s->m);
                if (!s->following)
                    break;
                std::set<int> forgotten;
                for (size_t i = 0; i + 1 < changes.size(); ++i) {
                    const auto [first, end] = keySymRange(changes[i]);
                    s->forget(mapChangeTime(changes[i], xkbEvent), {first, end});
                    for (int code = first; code < end; ++code)
                        forgotten.insert(code);
                }
                const xcb_timestamp_t time = mapChangeTime(changes.back(), xkbEvent);
                s->note(time, std::move(now), forgotten);
                s->followed = time;
                s->changed.notify_all();
                lock.unlock();
                for (const xcb_generic_event_t* e : changes)
                    free(const_cast<xcb_generic_event_t*>(e));
                changes.clear();
            }
            for (const xcb_generic_event_t* e : changes)
                free(const_cast<xcb_generic_event_t*>(e));
            {
                std::lock_guard lock(s->m);
                s->following = false;
                s->changed.notify_all();
            }
            xcb_disconnect(c);
        }).detach();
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
    std::shared_ptr<State> s_ = std::make_shared<State>();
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
constexpr int kActivationBoundMs = 2000, kInputMethodBoundMs = 1500;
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
    // After the Qt input context has given the window's context the focus, as it does right after asking.
    QMetaObject::invokeMethod(qApp, [] { detail::inputContextFocused(); }, Qt::QueuedConnection);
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
        if (kind == XCB_FOCUS_IN)
            return focusRefused(*reinterpret_cast<xcb_focus_in_event_t*>(ev));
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
    // The window manager gives the keyboard to a window that a form blocks (a click on it):
    // Qt is not told, as for a window its own modal dialog blocks, and the blocking form takes
    // the keyboard back. Told, Qt would move the input method's focus to that window for the
    // moment, and fcitx5 hands back a key typed before the click (a key it passes on comes back
    // after its answer) only to the window that has the focus then.
    static bool focusRefused(const xcb_focus_in_event_t& e)
    {
        if (e.detail == XCB_NOTIFY_DETAIL_POINTER)
            return false;   // Qt ignores it
        const QWindowList tops = QGuiApplication::topLevelWindows();
        const auto w = std::find_if(tops.begin(), tops.end(), [&](QWindow* t) {
            return t->handle() && xcb_window_t(t->winId()) == e.event;
        });
        return w != tops.end() && detail::keyboardToBlocker(*w);
    }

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
        // A stroke whose meaning was lost goes nowhere rather than as another character.
        if (h.dropped || h.sym == kUnknownSym)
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

bool inputMethodAskedCaret(const QWindow* w)
{
    return w && caretAskedIn == w;
}

} // namespace detail

} // namespace rt
