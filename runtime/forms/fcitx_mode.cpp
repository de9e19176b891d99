#include "runtime/forms/fcitx_mode.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QPointer>

namespace rt::detail {

namespace {

constexpr char kService[] = "org.fcitx.Fcitx5";

// fcitx5's controller acts on the input context that last had the focus. The calls go over the
// connection of fcitx5's Qt input context: with none, fcitx5 does not serve this program (another
// input method, another platform) and its last input context is another program's. The bus keeps one
// sender's messages in order, so fcitx5 sees the box's focus reach our input context before the
// switch, and the switch before the next key.
QDBusConnection controllerBus()
{
    return QDBusConnection(QStringLiteral("fcitx"));
}

class Controller : public QObject {
public:
    using QObject::QObject;

    void call(const char* method)
    {
        if (!connected() || there_ == No)
            return;
        QDBusMessage m = QDBusMessage::createMethodCall(kService, "/controller", "org.fcitx.Fcitx.Controller1",
                                                        QString::fromLatin1(method));
        // fcitx5 is started by the bus on a call to its name; only a running one is asked.
        m.setAutoStartService(false);
        bus_.send(m);   // no reply is waited for
    }

private:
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
        return true;
    }

    QDBusConnection bus_{QString()};
    enum { Unknown, Yes, No } there_ = Unknown;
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

void switchInputMethod(int mode)
{
    const bool open = mode == 1 || (mode >= 4 && mode <= 7);
    const bool close = mode == 2 || mode == 3 || mode == 8;
    if (!open && !close)
        return;
    if (Controller* c = controller())
        c->call(open ? "Activate" : "Deactivate");
}

} // namespace rt::detail
