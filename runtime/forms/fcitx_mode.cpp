#include "runtime/forms/fcitx_mode.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "runtime/forms/input_method.h"

namespace rt::detail {

namespace {

constexpr char kService[] = "org.fcitx.Fcitx5";

// fcitx5's controller acts on the input context that last had the focus. The calls go over the
// connection of fcitx5's Qt input context: with none, fcitx5 does not serve this program (another
// input method, another platform) and its last input context is another program's. The bus keeps
// one sender's messages in order, so fcitx5 sees the box's focus reach our input context before
// the switch, and the switch before the next key.
QDBusConnection controllerBus()
{
    return QDBusConnection(QStringLiteral("fcitx"));
}

class Controller : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void switchFor(QWidget* box, const char* method)
    {
        if (!connected() || there_ == No)
            return;
        if (QGuiApplication::focusWindow() == box->window()->windowHandle())
            send(method);
        // A window just shown, or made again, has no input context in fcitx5 yet, or not the
        // focus: the Qt input context asks for one and gives it the focus only when fcitx5 has
        // answered, after a switch sent now had gone to the input context that had the focus
        // before. The switch is made (again) once that window's context has the focus, unless
        // the user types or the focus moves on first.
        again_ = box;
        againMethod_ = method;
    }

    void used() { again_ = nullptr; }

    bool awaited(const QWindow* w) const
    {
        return again_ && there_ != No && again_->window()->windowHandle() == w;
    }

public Q_SLOTS:
    // fcitx5 tells an input context of ours its input method (it does as a context takes the
    // focus), or the input method asked a window for its caret. Only once it has asked the box's
    // window does that window's context have fcitx5's focus (the Qt input context gives it the
    // focus as it asks): a CurrentIM before is another context's (the focus moving inside the
    // window clicked, read late), and a switch sent then would go there.
    void contextFocused()
    {
        QWidget* box = again_;
        if (!box || box->window()->focusWidget() != box) {
            again_ = nullptr;
            return;
        }
        QWindow* w = box->window()->windowHandle();
        if (QGuiApplication::focusWindow() == w && inputMethodAskedCaret(w)) {
            send(againMethod_);
            again_ = nullptr;   // once: a later CurrentIM is the switch's own, or the user's
        }
    }

private:
    void send(const char* method)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(kService, "/controller", "org.fcitx.Fcitx.Controller1",
                                                        QString::fromLatin1(method));
        // fcitx5 is started by the bus on a call to its name; only a running one is asked.
        m.setAutoStartService(false);
        bus_.send(m);   // no reply is waited for
    }

    // The input context's connection, once it is there; from then on, whether fcitx5 is, learnt
    // without waiting and followed.
    bool connected()
    {
        if (bus_.isConnected())
            return true;
        bus_ = controllerBus();
        if (!bus_.isConnected())
            return false;
        there_ = Unknown;
        auto* watcher = new QDBusServiceWatcher(kService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& owner) { there_ = owner.isEmpty() ? No : Yes; });
        QDBusMessage ask = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                          "org.freedesktop.DBus", "NameHasOwner");
        ask << QString(kService);
        auto* answer = new QDBusPendingCallWatcher(bus_.asyncCall(ask), this);
        connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
            const QDBusPendingReply<bool> reply = *w;
            if (there_ == Unknown)
                there_ = reply.isValid() && reply.value() ? Yes : No;
            w->deleteLater();
        });
        bus_.connect(QString(), QString(), "org.fcitx.Fcitx.InputContext1", "CurrentIM", this,
                     SLOT(contextFocused()));
        return true;
    }

    QDBusConnection bus_{QString()};
    enum { Unknown, Yes, No } there_ = Unknown;
    QPointer<QWidget> again_;
    const char* againMethod_ = nullptr;
};

Controller* controller()
{
    static QPointer<Controller> made;
    if (!qApp)
        return nullptr;
    if (!made || made->parent() != qApp)
        made = new Controller(qApp);
    return made;
}

} // namespace

void switchInputMethod(QWidget* box, int mode)
{
    const bool open = mode == 1 || (mode >= 4 && mode <= 7);
    const bool close = mode == 2 || mode == 3 || mode == 8;
    if (!box || (!open && !close))
        return;
    if (Controller* c = controller())
        c->switchFor(box, open ? "Activate" : "Deactivate");
}

void inputMethodUsed()
{
    if (Controller* c = controller())
        c->used();
}

void inputContextFocused()
{
    if (Controller* c = controller())
        c->contextFocused();
}

bool inputMethodSwitchAwaited(const QWindow* w)
{
    Controller* c = controller();
    return c && c->awaited(w);
}

} // namespace rt::detail

#include "fcitx_mode.moc"
