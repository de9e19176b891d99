// Forms that block the main window, under a window manager (openbox) with real clicks and keys
// through the X server: each is owned by the main window and stays in front of it with the
// keyboard when the main window is clicked, keys typed after such a click reach it, a form
// minimised comes back with the main window, the decorations ask for no button the form has
// not, and work that ends while the user types into another program leaves him the keyboard.
#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <thread>

#include "app/core/module.h"
#include "app/master/master_forms.h"
#include "app/store/store.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "tests/live_loop/live_loop_fixture.h"

using palvex::test::Clock;
using palvex::test::LiveLoopTest;

namespace {

// A slow shared folder: while set, each file the program opens takes this long.
std::atomic<int> slowOpenMs{0};
std::atomic<int> slowOpens{0};

void slowOpen()
{
    if (const int ms = slowOpenMs.load()) {
        ++slowOpens;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// The mode argument is there only when the call creates.
mode_t modeOf(int flags, va_list ap)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(ap, int)) : 0;
}

int slowedOpen(int (*next)(const char*, int, ...), const char* path, int flags, mode_t mode)
{
    slowOpen();
    return next(path, flags, mode);
}

} // namespace

extern "C" int open(const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    static const auto next = real<int (*)(const char*, int, ...)>("open");
    return slowedOpen(next, path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    static const auto next = real<int (*)(const char*, int, ...)>("open64");
    return slowedOpen(next, path, flags, mode);
}

namespace {

// What the X server and the window manager hold, read over Qt's own connection.
xcb_connection_t* xc()
{
    return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atom(const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(xc(), xcb_intern_atom(xc(), 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    free(r);
    return a;
}

std::string atomName(xcb_atom_t a)
{
    xcb_get_atom_name_reply_t* r = xcb_get_atom_name_reply(xc(), xcb_get_atom_name(xc(), a), nullptr);
    std::string s = r ? std::string(xcb_get_atom_name_name(r), size_t(xcb_get_atom_name_name_length(r))) : "";
    free(r);
    return s;
}

xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(xc())).data->root;
}

std::vector<uint32_t> property(xcb_window_t w, xcb_atom_t name)
{
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(xc(), xcb_get_property(xc(), 0, w, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    std::vector<uint32_t> v;
    if (r && r->format == 32) {
        const auto* p = static_cast<const uint32_t*>(xcb_get_property_value(r));
        v.assign(p, p + xcb_get_property_value_length(r) / 4);
    }
    free(r);
    return v;
}

xcb_window_t idOf(rt::Form& f)
{
    return xcb_window_t(f.widget()->windowHandle()->winId());
}
xcb_window_t activeWindow()
{
    const auto v = property(root(), atom("_NET_ACTIVE_WINDOW"));
    return v.empty() ? 0 : v[0];
}
xcb_window_t topWindow()
{
    const auto v = property(root(), atom("_NET_CLIENT_LIST_STACKING"));
    return v.empty() ? 0 : v.back();
}
xcb_window_t ownerOf(rt::Form& f)
{
    const auto v = property(idOf(f), XCB_ATOM_WM_TRANSIENT_FOR);
    return v.empty() ? 0 : v[0];
}
bool viewable(xcb_window_t w)
{
    xcb_get_window_attributes_reply_t* r =
        xcb_get_window_attributes_reply(xc(), xcb_get_window_attributes(xc(), w), nullptr);
    const bool v = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    free(r);
    return v;
}

// Motif hints: flags, functions, decorations.
constexpr uint32_t kMwmFunctions = 1, kMwmDecorations = 2;
constexpr uint32_t kFuncAll = 1, kFuncMinimise = 8, kFuncMaximise = 16, kFuncClose = 32;
constexpr uint32_t kDecorAll = 1, kDecorMinimise = 32, kDecorMaximise = 64;

// A form that blocks the main window: how the user opens it (a button of the main window, or of
// the form named first), how the test closes it again.
struct Blocking {
    const char* name;
    const char* openedFrom;   // "MAINFORM" or a form
    const char* button;
    const char* closeButtons[2];
    bool minimiseBox, closeBox;   // as its definition has them
};

const Blocking kBlocking[] = {
    {"FORM2", "MAINFORM", "BUTTON4", {"BUTTON61"}, false, false},
    {"FORM3", "MAINFORM", "BUTTON7", {"BUTTON12"}, false, true},
    {"FORM14", "MAINFORM", "BUTTON10", {"BUTTON147"}, false, false},
    {"FORM6", "MAINFORM", "BUTTON30", {"BUTTON31"}, false, false},
    {"FORM7", "FORM6", "BUTTON42", {"BUTTON52", "BUTTON31"}, false, false},
    {"FORM5", "MAINFORM", "BUTTON26", {"BUTTON27"}, true, true},
    {"FORM8", "MAINFORM", "BUTTON54", {"BUTTON55"}, false, false},
    {"FORM4", "MAINFORM", "BUTTON25", {"BUTTON24"}, false, false},
};

class BlockingForms : public LiveLoopTest {
protected:
    void SetUp() override
    {
        if (!setUpUnderWindowManager())
            return;
        ASSERT_TRUE(loopUntil([] { return !property(root(), atom("_NET_SUPPORTING_WM_CHECK")).empty(); }, 10000));
        main = mainform.get();
        main->show();
        // The program just started: the user clicks its window.
        act(clickAt(mainHeader()), 300);
        ASSERT_TRUE(loopUntil([&] { return activeWindow() == idOf(*main); }, 10000)) << "the main window is not active";
    }
    void TearDown() override
    {
        userWait();
        slowOpenMs = 0;
        endProcess(other_);
        loopFor(200);
        LiveLoopTest::TearDown();
    }

    // A point of the main window's title bar that no other window covers.
    QPoint mainHeader() const
    {
        const QRect m = main->widget()->geometry();
        for (int x = m.left() + 30; x < m.right() - 120; x += 40) {
            const QPoint p(x, m.top() - 9);
            bool covered = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                covered |= w != main->widget() && w->isVisible() && w->frameGeometry().adjusted(-4, -4, 4, 4).contains(p);
            if (!covered)
                return p;
        }
        return {m.left() + 30, m.top() - 9};
    }

    // Opens the form as the user does, with a click on its button; the form once it is up and
    // has the keyboard.
    rt::Form* open(const Blocking& b)
    {
        if (std::string(b.openedFrom) != "MAINFORM")
            for (const Blocking& first : kBlocking)
                if (std::string(first.name) == b.openedFrom && !open(first))
                    return nullptr;
        rt::Form* from = std::string(b.openedFrom) == "MAINFORM" ? main : rt::findForm(b.openedFrom);
        if (!from || !loopUntil([&] { return from->visible() && activeWindow() == idOf(*from); }, 10000)) {
            ADD_FAILURE() << b.openedFrom << " is not up and active";
            return nullptr;
        }
        act(clickAt(onScreen(from->control(b.button))), 300);
        rt::Form* f = nullptr;
        const bool up = loopUntil([&] {
            f = rt::findForm(b.name);
            return f && f->visible() && activeWindow() == idOf(*f);
        }, 15000);
        EXPECT_TRUE(up) << b.name << " is not up and active";
        loopFor(300);
        return up ? f : nullptr;
    }

    void close(const Blocking& b)
    {
        for (const char* button : b.closeButtons)
            if (button) {
                rt::postEvent(button, "ON");
                loopFor(500);
            }
        EXPECT_TRUE(loopUntil([&] { return main->enabled(); }, 10000)) << "the main window stayed disabled after " << b.name;
        loopFor(300);
    }

    // On top of every managed window and the window manager's active one.
    bool inFrontWithKeyboard(rt::Form& f) { return topWindow() == idOf(f) && activeWindow() == idOf(f); }

    rt::Form* main = nullptr;
    QProcess other_;
};

// Each form that disables the main window is owned by it; three clicks on the main window's
// title bar leave the form in front with the keyboard; its hints ask for no minimise or
// maximise button, and for no close button where it has none, and the window manager offers
// no minimise where it has none; minimised, it comes back when the main window is activated.
TEST_F(BlockingForms, EachFormThatDisablesTheMainWindowStaysInFrontOfItWithTheKeyboard)
{
    for (const Blocking& b : kBlocking) {
        SCOPED_TRACE(b.name);
        rt::Form* f = open(b);
        ASSERT_TRUE(f);
        ASSERT_FALSE(main->enabled()) << b.name << " does not disable the main window";
        EXPECT_EQ(ownerOf(*f), idOf(*main)) << b.name << " is not owned by the main window";

        // What the window manager reads: a minimise and a close box as the form's definition
        // has them, no maximise box.
        const auto mwm = property(idOf(*f), atom("_MOTIF_WM_HINTS"));
        ASSERT_GE(mwm.size(), 3u);
        const uint32_t functions = (mwm[0] & kMwmFunctions) && !(mwm[1] & kFuncAll) ? mwm[1] : ~0u;
        EXPECT_EQ(bool(functions & kFuncMinimise), b.minimiseBox) << std::hex << functions;
        EXPECT_FALSE(functions & kFuncMaximise) << std::hex << functions;
        EXPECT_EQ(bool(functions & kFuncClose), b.closeBox) << std::hex << functions;
        if ((mwm[0] & kMwmDecorations) && !(mwm[2] & kDecorAll)) {
            EXPECT_EQ(bool(mwm[2] & kDecorMinimise), b.minimiseBox) << std::hex << mwm[2];
            EXPECT_FALSE(mwm[2] & kDecorMaximise) << std::hex << mwm[2];
        }
        // What it offers (openbox draws a button for each of these actions): no maximise, and
        // a minimise only where the definition has one.
        bool minimisable = false;
        for (uint32_t a : property(idOf(*f), atom("_NET_WM_ALLOWED_ACTIONS"))) {
            EXPECT_EQ(atomName(a).find("MAXIMIZE"), std::string::npos) << atomName(a);
            minimisable |= atomName(a) == "_NET_WM_ACTION_MINIMIZE";
        }
        EXPECT_EQ(minimisable, b.minimiseBox) << "openbox offers a minimise button";

        for (int round = 0; round < 3; ++round) {
            act(clickAt(mainHeader()), 300);
            EXPECT_TRUE(loopUntil([&] { return inFrontWithKeyboard(*f); }, 5000))
                << "click " << round + 1 << ": on top " << (topWindow() == idOf(*f)) << ", active "
                << (activeWindow() == idOf(*f)) << " (main " << (activeWindow() == idOf(*main)) << ")";
        }

        // Minimised as the window manager allows: from its own title bar where it has a
        // minimise box, else with the main window (the main window's box); then the main window
        // activated (the task bar, Alt+Tab): the form is back in front.
        act({"windowminimize", QString::number(idOf(b.minimiseBox ? *f : *main))}, 500);
        EXPECT_TRUE(loopUntil([&] { return !viewable(idOf(*f)); }, 5000)) << "not minimised";
        act({"windowactivate", QString::number(idOf(*main))}, 500);
        EXPECT_TRUE(loopUntil([&] { return viewable(idOf(*f)) && inFrontWithKeyboard(*f); }, 5000))
            << "after minimising: viewable " << viewable(idOf(*f)) << ", on top " << (topWindow() == idOf(*f))
            << ", active " << (activeWindow() == idOf(*f));
        close(b);
        if (HasFailure())
            break;
    }
}

// The forms their opening puts on top: each keeps the window it was shown with (a new one
// would leave keys typed meanwhile to no window) and the window manager keeps it above; taken
// off the top and put back, as a batch print does, the same, with the keyboard still there.
TEST_F(BlockingForms, AFormPutOnTopKeepsItsWindowAndIsKeptAbove)
{
    struct WindowsMade : QObject {
        std::map<std::string, int> made;   // native windows made or let go, by form
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::WinIdChange && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
                ++made[o->objectName().toStdString()];
            return false;
        }
    } windows;
    qApp->installEventFilter(&windows);
    const auto above = [](rt::Form& f) {
        const auto state = property(idOf(f), atom("_NET_WM_STATE"));
        return std::any_of(state.begin(), state.end(), [](uint32_t a) { return atomName(a) == "_NET_WM_STATE_ABOVE"; });
    };
    for (const char* name : {"FORM2", "FORM14", "FORM5", "FORM8"}) {
        SCOPED_TRACE(name);
        const Blocking& b = *std::find_if(std::begin(kBlocking), std::end(kBlocking),
                                          [&](const Blocking& k) { return std::string(k.name) == name; });
        rt::Form* f = open(b);
        ASSERT_TRUE(f);
        EXPECT_LE(windows.made[name], 1) << "its window was made again as it opened";
        EXPECT_TRUE(loopUntil([&] { return above(*f); }, 5000)) << "not kept above";
        const xcb_window_t shown = idOf(*f);
        f->setAlwaysOnTop(false);
        EXPECT_TRUE(loopUntil([&] { return !above(*f); }, 5000)) << "still kept above";
        f->setAlwaysOnTop(true);
        EXPECT_TRUE(loopUntil([&] { return above(*f) && inFrontWithKeyboard(*f); }, 5000))
            << "above " << above(*f) << ", on top " << (topWindow() == idOf(*f)) << ", active "
            << (activeWindow() == idOf(*f));
        EXPECT_EQ(idOf(*f), shown) << "its window was made again";
        close(b);
        if (HasFailure())
            break;
    }
    qApp->removeEventFilter(&windows);
}

// "abc", a click on the main window's title bar, "def": all six in the department list's box,
// round after round.
TEST_F(BlockingForms, KeysAfterAClickOnTheBlockedMainWindowReachTheFormThatBlocksIt)
{
    const Blocking& b = kBlocking[0];
    rt::Form* f = open(b);
    ASSERT_TRUE(f);
    rt::Control& box = f->control("EDIT55");
    int whole = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        box.setText("");
        box.setFocus();
        loopFor(200);
        const QPoint header = mainHeader();
        const QString gap = QString::number(0.05 + 0.25 * (round % 5) / 4, 'f', 3);
        user({"key", "--delay", "30", "a", "b", "c", "mousemove", QString::number(header.x()),
              QString::number(header.y()), "click", "1", "sleep", gap, "key", "--delay", "30", "d", "e", "f"});
        const bool ok = loopUntil([&] { return userDone() && box.text() == "abcdef"; }, 8000);
        userWait();
        EXPECT_TRUE(ok) << "the box holds " << box.text();
        whole += ok;
        loopFor(200);
    }
    std::printf("abc, click, def: %d of 20 whole\n", whole);
    close(b);
}

// The user starts 「新規作成」 (its question answered Yes), or a save (its question answered Yes
// and its status form with Return), and while the slow shared folder keeps the program busy
// (each file it opens 100 to 400 ms) he goes to another program and types; every key stays
// there when the work ends, 10 rounds of each.
TEST_F(BlockingForms, WorkThatEndsWhileTheUserTypesElsewhereLeavesHimTheKeyboard)
{
    const QString xev = QStandardPaths::findExecutable("xev");
    if (xev.isEmpty())
        GTEST_SKIP() << "needs xev";
    palvex::registerStoreProcedures();
    const palvex::test::FormUpWatch status("FORM13");
    other_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    other_.start(xev, {"-geometry", "110x300+1160+300", "-name", "OTHER", "-event", "keyboard"});
    ASSERT_TRUE(other_.waitForStarted(5000));
    loopFor(1000);
    QByteArray typed;
    const auto keysTyped = [&] {
        typed += other_.readAllStandardOutput();
        QByteArray letters;
        int at = 0;
        while ((at = typed.indexOf("KeyPress event", at)) >= 0) {
            const int k = typed.indexOf("(keysym ", at);
            const int comma = k < 0 ? -1 : typed.indexOf(", ", k);
            if (comma < 0)
                break;
            letters += typed.mid(comma + 2, 1);
            at = comma;
        }
        return letters;
    };
    const QPoint otherAt(1215, 450);   // beside the main window
    // 300 ms after the act that starts the work, the other program clicked and typed into.
    const QStringList elsewhere = {"sleep", "0.3", "mousemove", QString::number(otherAt.x()),
                                   QString::number(otherAt.y()), "click", "1", "sleep", "0.2",
                                   "type", "--delay", "40", "hello"};
    int kept = 0;
    for (int round = 0; round < 20; ++round) {
        const bool save = round % 2;
        SCOPED_TRACE(std::string(save ? "save " : "新規作成 ") + std::to_string(round / 2 + 1));
        act(clickAt(mainHeader()), 300);   // back to the program
        ASSERT_TRUE(loopUntil([&] { return activeWindow() == idOf(*main); }, 5000));
        palvex::M.EDIT50->setText("令和06年06月03日");
        palvex::M.EDIT53->setText("Rp1　カロナール錠２００ｍｇ　３錠\r\n　　分３　毎食後　５日分");
        palvex::M.EDIT33->setText(save ? "YAMADA" + std::string(1, char('A' + round / 2)) : "");
        const QByteArray before = keysTyped();
        h.answer(rt::IDYES);
        slowOpens = 0;
        slowOpenMs = 100 + 100 * (round / 2 % 4);
        const QPoint button = onScreen(save ? *palvex::M.BUTTON16 : *palvex::M.BUTTON18);
        const QStringList click = {"mousemove", QString::number(button.x()), QString::number(button.y()), "click", "1"};
        if (save) {
            user(click);
            userWait();
            userWhen([&] { return status.up(); }, QStringList{"sleep", "0.3", "key", "Return"} + elsewhere, 20000);
        } else {
            user(click + elsewhere);
        }
        // The work runs inside one pass: once a pass has ended after it opened files, it is over.
        ASSERT_TRUE(loopUntil([&] { return userDone() && slowOpens > 3; }, 60000)) << slowOpens.load() << " files opened";
        userWait();
        slowOpenMs = 0;
        loopFor(800);
        EXPECT_NE(activeWindow(), idOf(*main)) << "the main window took the keyboard";
        user({"type", "--delay", "40", "world"});
        loopUntil([&] { return userDone(); }, 10000);
        userWait();
        loopFor(800);
        const QByteArray got = keysTyped().mid(before.size());
        EXPECT_EQ(got.toStdString(), "helloworld") << "the name box holds " << palvex::M.EDIT33->text();
        EXPECT_EQ(palvex::M.EDIT33->text(), "");
        kept += got == "helloworld" && palvex::M.EDIT33->text().empty();
    }
    std::printf("the other program kept every key: %d of 20\n", kept);
}

} // namespace
