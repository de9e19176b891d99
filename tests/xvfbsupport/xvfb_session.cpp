/*
 * Runs a private X server for a test, looks at its screen and windows and sends it input. start()
 * launches Xvfb and learns the display number from its output; whatever talks to the display needs
 * that number, so start() comes first. Pixels come from the server's frame-buffer file. Window
 * queries, startWindowManager() and fakeKeys() share one xcb connection, opened at first use,
 * while xdo() launches a separate program. stop(), which the destructor also runs, drops the
 * connection, then ends the window manager, then the server.
 */
#include "tests/xvfbsupport/xvfb_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sys/prctl.h>
#include <unistd.h>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace xvfb {

namespace {

// Big-endian whatever the host: bytes 00 00 04 00 give 1024. The quint8 cast keeps a byte of 0x80
// or more from being sign-extended. The caller makes sure that off + 3 lies inside the array.
quint32 be32(const QByteArray& b, int off)
{
    auto u = [&](int i) { return quint32(quint8(b[off + i])); };
    return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}

// The screen as Xvfb keeps it in its frame-buffer file (XWD, 32 bits a pixel).
QImage readFrameBuffer(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    // The last header field read below ends at byte 80, so this check covers every be32() call.
    if (b.size() < 100)
        return {};
    const quint32 headerSize = be32(b, 0), width = be32(b, 16), height = be32(b, 20);
    const quint32 bpp = be32(b, 44), bytesPerLine = be32(b, 48), ncolors = be32(b, 76);
    // Pixels follow the header and a colour table of 12 bytes an entry: a 160-byte header with 256
    // colours puts them at 160 + 3072 = 3232.
    const qint64 data = headerSize + ncolors * 12;
    if (bpp != 32 || data + qint64(bytesPerLine) * height > b.size())
        return {};
    QImage img(int(width), int(height), QImage::Format_RGB32);
    // Copied row by row because the file's row length and the image's own may differ in padding.
    for (quint32 y = 0; y < height; ++y)
        memcpy(img.scanLine(int(y)), b.constData() + data + y * bytesPerLine, width * 4);
    return img;
}

// The child dies with the test however that ends, and never outlives a parent it lost first.
void dieWithTest(QProcess& p)
{
    const pid_t parent = getpid();
    // Runs in the child between fork and exec, so it must be set before start(). The death signal
    // comes only for a parent that dies after prctl(); a changed parent id shows that it was gone
    // before. Linux ties the signal to the thread that started the child, so that thread has to
    // live as long as the child is needed.
    p.setChildProcessModifier([parent] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
    });
}

} // namespace

// A connection of the test's own to the display, for what the window manager says.
struct Session::XConnection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    std::map<QByteArray, xcb_atom_t> atoms;

    ~XConnection()
    {
        if (c)
            xcb_disconnect(c);
    }
    // Asks the server once per name and answers from the map afterwards. The 0 in the request has
    // the server create an atom that does not exist yet.
    xcb_atom_t atom(const QByteArray& name)
    {
        auto it = atoms.find(name);
        if (it != atoms.end())
            return it->second;
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return atoms[name] = a;
    }
    // Empty when the window is gone, the property is unset or its type differs. The limit of 4096
    // counts 32-bit units, so at most 16384 bytes come back.
    QByteArray property(xcb_window_t w, xcb_atom_t name, xcb_atom_t type)
    {
        xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 4096), nullptr);
        QByteArray value;
        if (r && r->type == type)
            value = QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        free(r);
        return value;
    }
    QList<quint32> windows(xcb_window_t w, xcb_atom_t name)
    {
        const QByteArray v = property(w, name, XCB_ATOM_WINDOW);
        QList<quint32> out;
        // Each id takes four bytes in the host's order: 8 bytes give two ids, and a shorter
        // remainder is ignored.
        for (int i = 0; i + 4 <= v.size(); i += 4) {
            quint32 id;
            memcpy(&id, v.constData() + i, 4);
            out << id;
        }
        return out;
    }
};

// Defined here, as is the destructor, because the unique_ptr member needs the complete
// XConnection.
Session::Session() = default;

Session::~Session()
{
    stop();
}

// Connects at first use, so display_ must be set by then. xcb_connect() never returns null: after
// a failure the connection carries an error and root stays 0, which callers can test.
Session::XConnection& Session::x() const
{
    if (!x_) {
        x_ = std::make_unique<XConnection>();
        x_->c = xcb_connect(display_.toLatin1().constData(), nullptr);
        if (!xcb_connection_has_error(x_->c))
            x_->root = xcb_setup_roots_iterator(xcb_get_setup(x_->c)).data->root;
    }
    return *x_;
}

bool Session::windowManagerInstalled() { return QFileInfo::exists("/usr/bin/openbox"); }

bool Session::startWindowManager()
{
    if (!windowManagerInstalled() || display_.isEmpty())
        return false;
    // A home of its own: its default set-up, nothing of the user's, no log left behind.
    wmHome_ = std::make_unique<QTemporaryDir>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    env.insert("HOME", wmHome_->path());
    env.insert("XDG_CONFIG_HOME", wmHome_->filePath("config"));
    env.insert("XDG_CACHE_HOME", wmHome_->filePath("cache"));
    env.insert("XDG_DATA_HOME", wmHome_->filePath("data"));
    windowManager_.setProcessEnvironment(env);
    windowManager_.setProcessChannelMode(QProcess::MergedChannels);
    windowManager_.setStandardOutputFile(QProcess::nullDevice());
    dieWithTest(windowManager_);
    windowManager_.start("/usr/bin/openbox", {"--sm-disable"});
    if (!windowManager_.waitForStarted())
        return false;
    // It manages windows once it holds the screen's manager selection and names itself.
    XConnection& c = x();
    if (xcb_connection_has_error(c.c))
        return false;
    // Both signs are required, and both are asked for anew on each poll.
    return waitFor([&] {
        xcb_get_selection_owner_reply_t* r =
            xcb_get_selection_owner_reply(c.c, xcb_get_selection_owner(c.c, c.atom("WM_S0")), nullptr);
        const bool owned = r && r->owner;
        free(r);
        return owned && !c.windows(c.root, c.atom("_NET_SUPPORTING_WM_CHECK")).isEmpty();
    }, 10000);
}

QList<quint32> Session::stacking() const
{
    XConnection& c = x();
    return c.windows(c.root, c.atom("_NET_CLIENT_LIST_STACKING"));
}

quint32 Session::activeWindow() const
{
    XConnection& c = x();
    const QList<quint32> w = c.windows(c.root, c.atom("_NET_ACTIVE_WINDOW"));
    return w.isEmpty() ? 0 : w.first();
}

// Searches from the bottom of the stack, so the lowest match wins: "Edit" also finds "Editor". A
// window without a UTF-8 _NET_WM_NAME reads as an empty title.
quint32 Session::managedWindow(const QString& title) const
{
    XConnection& c = x();
    for (quint32 w : stacking())
        if (QString::fromUtf8(c.property(w, c.atom("_NET_WM_NAME"), c.atom("UTF8_STRING"))).startsWith(title))
            return w;
    return 0;
}

// Geometry gives a position relative to the parent, which may be the window manager's frame, so
// only the size is taken from it. Translating the window's 0,0 to the root gives the place on the
// screen: 1,20 inside a frame at 100,50 becomes 101,70. A null rectangle means that either request
// failed.
QRect Session::clientArea(quint32 window) const
{
    XConnection& c = x();
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c.c, xcb_get_geometry(c.c, window), nullptr);
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(c.c, xcb_translate_coordinates(c.c, window, c.root, 0, 0), nullptr);
    QRect area;
    if (g && t)
        area = QRect(t->dst_x, t->dst_y, g->width, g->height);
    free(g);
    free(t);
    return area;
}

quint32 Session::owner(quint32 window) const
{
    XConnection& c = x();
    const QList<quint32> w = c.windows(window, XCB_ATOM_WM_TRANSIENT_FOR);
    return w.isEmpty() ? 0 : w.first();
}

bool Session::viewable(quint32 window) const
{
    XConnection& c = x();
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c.c, xcb_get_window_attributes(c.c, window), nullptr);
    const bool shown = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    free(a);
    return shown;
}

// Only the sleeps count towards `ms`, so a slow condition stretches the wait. With 250 it is asked
// at 0, 100 and 200, then a last time after the third sleep.
bool waitFor(const std::function<bool()>& cond, int ms)
{
    for (int t = 0; t < ms; t += 100) {
        if (cond())
            return true;
        QThread::msleep(100);
    }
    return cond();
}

void killAllOf(const QString& exe)
{
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs))
        if (pid.at(0).isDigit() && QFileInfo("/proc/" + pid + "/exe").symLinkTarget() == exe)
            kill(pid.toInt(), SIGKILL);
}

bool Session::installed() { return QFileInfo::exists("/usr/bin/Xvfb"); }

bool Session::start(int w, int h, bool frameBuffer)
{
    QStringList args{"-displayfd", "1", "-screen", "0", QString("%1x%2x24").arg(w).arg(h), "-nolisten", "tcp"};
    if (frameBuffer) {
        fb_ = std::make_unique<QTemporaryDir>();
        if (!fb_->isValid())
            return false;
        args << "-fbdir" << fb_->path();
    }
    // Xvfb picks a free display and names it once it takes connections: a number of our own
    // choosing may belong to another test's server, or to a dead one's socket.
    dieWithTest(xvfb_);
    xvfb_.start("/usr/bin/Xvfb", args);
    if (!xvfb_.waitForStarted())
        return false;
    QByteArray number;
    if (!waitFor([&] {
            // The number may arrive in pieces; the newline marks it complete, so "99\n" becomes
            // ":99".
            xvfb_.waitForReadyRead(100);
            number += xvfb_.readAllStandardOutput();
            return number.endsWith('\n');
        }, 10000))
        return false;
    display_ = ":" + QString::fromLatin1(number.trimmed());
    return true;
}

void Session::stop()
{
    // Dropped first, while the server still runs; a later start() then gets a fresh connection
    // instead of one to the old display.
    x_.reset();
    if (windowManager_.state() != QProcess::NotRunning) {
        windowManager_.terminate();
        if (!windowManager_.waitForFinished(5000)) {
            windowManager_.kill();
            windowManager_.waitForFinished();
        }
    }
    if (xvfb_.state() == QProcess::NotRunning)
        return;
    xvfb_.terminate();
    if (!xvfb_.waitForFinished(5000)) {
        xvfb_.kill();
        xvfb_.waitForFinished();
    }
}

QImage Session::screen() const { return fb_ ? readFrameBuffer(fb_->filePath("Xvfb_screen0")) : QImage(); }

bool Session::xdo(const QStringList& args, int ms) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start("xdotool", args);
    // A program that cannot start or overruns `ms` fails the first test; one still running is
    // killed when p goes out of scope.
    return p.waitForFinished(ms) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool Session::fakeKeys(const QList<QPair<int, bool>>& keys) const
{
    XConnection& x = this->x();
    if (!x.root)
        return false;
    // The test extension's FakeInput request: xcb fills in its first four bytes.
    static xcb_extension_t xtest = {"XTEST", 0};
    // One part, the extension, request number 2, no reply expected. xtest is static because xcb
    // keeps an id in it that it uses to look the extension up again.
    const xcb_protocol_request_t request = {1, &xtest, 2, 1};
    for (const auto& [code, press] : keys) {
        uint8_t fake[36] = {};
        fake[4] = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
        fake[5] = uint8_t(code);
        memcpy(fake + 12, &x.root, 4);
        // xcb_send_request() uses the two entries in front of the one it is given for itself, so
        // the data sits in the third.
        iovec parts[3];
        parts[2].iov_base = fake;
        parts[2].iov_len = sizeof fake;
        xcb_send_request(x.c, 0, parts + 2, &request);
    }
    // The server handles a connection's requests in order, so the reply to this harmless question
    // proves that it has taken every key before it. Waiting for it also flushes the queued
    // requests.
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&free)> sync(
        xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr), &free);
    return sync && !xcb_connection_has_error(x.c);
}

} // namespace xvfb
