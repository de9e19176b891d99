#pragma once
// A virtual X display of the test's own: Xvfb on a display number it picks itself, its
// screen read from the frame-buffer file, keys and clicks through its test extension.
#include <QImage>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace xvfb {

// Polls `cond` every 100 ms for up to `ms` milliseconds; its last answer.
bool waitFor(const std::function<bool()>& cond, int ms);

// Kills (SIGKILL) every process whose executable is `exe`.
void killAllOf(const QString& exe);

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    static bool installed();

    // Starts Xvfb with a w x h screen of 24 bits; with `frameBuffer` the screen is kept in a
    // file of a temporary folder for screen(). False when it does not name its display in time.
    bool start(int w, int h, bool frameBuffer = true);
    // Ended, not killed, so that it takes its lock file and socket along. Xvfb also dies with
    // the test process however that ends.
    void stop();

    const QString& display() const { return display_; }   // ":N"
    // The screen as it is now; null without a frame buffer or when the file is unreadable.
    QImage screen() const;
    // xdotool with `args` against this display; true when it ran and exited with 0.
    bool xdo(const QStringList& args, int ms = 30000) const;
    // Key codes pressed (true) or released through the test extension from this process, in
    // order and as fast as the server takes them; true once the server has had them all.
    bool fakeKeys(const QList<QPair<int, bool>>& keys) const;

    // A window manager on the display, as every desktop has: openbox with its default set-up,
    // ended with the session. True once it manages windows; false when it did not start.
    static bool windowManagerInstalled();
    bool startWindowManager();

    // What the window manager says, read from the X server. Windows are X ids; 0 is none.
    QList<quint32> stacking() const;              // the managed windows, bottom first
    quint32 activeWindow() const;
    quint32 managedWindow(const QString& title) const;  // the first whose title (_NET_WM_NAME) starts so
    QRect clientArea(quint32 window) const;       // on the screen
    quint32 owner(quint32 window) const;          // WM_TRANSIENT_FOR
    bool viewable(quint32 window) const;          // mapped, its parents too

private:
    struct XConnection;
    XConnection& x() const;

    QProcess xvfb_;
    QProcess windowManager_;
    std::unique_ptr<QTemporaryDir> wmHome_;
    mutable std::unique_ptr<XConnection> x_;
    std::unique_ptr<QTemporaryDir> fb_;
    QString display_;
};

} // namespace xvfb
