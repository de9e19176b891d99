// Typing through a real input method: the main program on a virtual X display with fcitx5 and
// anthy in a session bus, home and configuration of the test's own, keys sent through XTEST.
// What a box holds is read back as a user would: select all, copy, read the clipboard.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

#include "tests/xvfbsupport/xvfb_session.h"

namespace {

constexpr int kScreenW = 1280, kScreenH = 1024;
// The main window's client area on that screen (no window manager: centred, no frame).
constexpr int kClientX = kScreenW / 2 - 1024 / 2, kClientY = kScreenH / 2 - 1010 / 2;

using xvfb::waitFor;

// A daemon dies with the test, however the test ends.
void dieWithParent(QProcess& p)
{
    p.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void stop(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(3000);
    }
}

// A line the process writes on its standard output once it is ready.
QByteArray firstLine(QProcess& p, int ms)
{
    QByteArray out;
    waitFor([&] {
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
        return out.contains('\n');
    }, ms);
    return out.left(out.indexOf('\n')).trimmed();
}

const char kProfile[] = "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=anthy\n\n"
                        "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                        "[Groups/0/Items/1]\nName=anthy\nLayout=\n\n"
                        "[GroupOrder]\n0=Default\n";

const char kBusConfig[] = "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                          "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                          "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>%1</busconfig>";

// Form positions of the boxes used (a point inside each).
constexpr int kEdit31[] = {200, 116}, kEdit71[] = {200, 134}, kEdit33[] = {200, 158}, kEdit53[] = {300, 500},
              kEdit35[] = {183, 210}, kEdit110[] = {522, 265}, kButton16[] = {369, 915}, kButton4[] = {942, 180};

class InputMethod : public ::testing::Test {
protected:
    // Without fcitx5 the bus would start it on a call to its name: as a desktop's bus does with
    // the service file of the fcitx5 package, here with a stand-in that marks that it was started
    // and never answers.
    virtual bool withFcitx() const { return true; }
    QString startedMark() const { return home_.filePath("fcitx5-started"); }

    void SetUp() override
    {
        const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                               "/platforminputcontexts/libfcitx5platforminputcontextplugin.so";
        for (const QString& need : {QString("/usr/bin/Xvfb"), QString("/usr/bin/fcitx5"),
                                    QString("/usr/bin/fcitx5-remote"), QString("/usr/bin/dbus-daemon"),
                                    QString("/usr/bin/dbus-send"),
                                    QString("/usr/bin/xdotool"), QString("/usr/bin/xclip"),
                                    QString("/usr/share/fcitx5/inputmethod/anthy.conf"), plugin})
            if (!QFileInfo::exists(need))
                GTEST_SKIP() << "no input-method test here: " << need.toStdString() << " is missing";
        ASSERT_TRUE(prog_.isValid() && home_.isValid());
        for (const char* p : {"PALVEX", "PALVEX_02", "PURGEX"})
            ASSERT_TRUE(QFile::copy(QString(PALVEX_BIN_DIR) + "/" + p, prog_.filePath(p)));
        QDir(home_.path()).mkpath(".config/fcitx5");
        QDir(home_.path()).mkpath("run");
        QFile(home_.filePath("run")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner);
        QFile profile(home_.filePath(".config/fcitx5/profile"));
        ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
        profile.write(kProfile);
        profile.close();

        ASSERT_TRUE(x_.start(kScreenW, kScreenH, false)) << "Xvfb did not start";
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("DISPLAY", x_.display());
        env_.insert("HOME", home_.path());
        env_.insert("XDG_CONFIG_HOME", home_.filePath(".config"));
        env_.insert("XDG_DATA_HOME", home_.filePath(".local/share"));
        env_.insert("XDG_CACHE_HOME", home_.filePath(".cache"));
        env_.insert("XDG_RUNTIME_DIR", home_.filePath("run"));

        // A bus of this test's own: the desktop's input method, if any, is not disturbed. It
        // starts no services but the short-lived stand-in, so that nothing outlives it.
        QString services;
        if (!withFcitx()) {
            QDir(home_.path()).mkpath("services");
            QFile service(home_.filePath("services/org.fcitx.Fcitx5.service"));
            ASSERT_TRUE(service.open(QIODevice::WriteOnly));
            service.write(QString("[D-BUS Service]\nName=org.fcitx.Fcitx5\nExec=/bin/sh -c 'touch %1; sleep 20'\n")
                              .arg(startedMark())
                              .toUtf8());
            service.close();
            services = "<servicedir>" + home_.filePath("services") + "</servicedir>";
        }
        QFile busConfig(home_.filePath("bus.conf"));
        ASSERT_TRUE(busConfig.open(QIODevice::WriteOnly));
        busConfig.write(QString(kBusConfig).arg(services).toUtf8());
        busConfig.close();
        dieWithParent(bus_);
        bus_.start("/usr/bin/dbus-daemon", {"--config-file=" + busConfig.fileName(), "--nofork", "--print-address=1",
                                            "--address=unix:path=" + home_.filePath("run/bus")});
        const QByteArray address = firstLine(bus_, 10000);
        if (address.isEmpty())
            GTEST_SKIP() << "no input-method test here: the session bus did not start";
        env_.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(address));
        if (!withFcitx())
            return;

        dieWithParent(fcitx_);
        fcitx_.setProcessEnvironment(env_);
        fcitx_.setProcessChannelMode(QProcess::MergedChannels);
        fcitx_.setStandardOutputFile(home_.filePath("fcitx5.log"));
        fcitx_.start("/usr/bin/fcitx5", {});
        if (!waitFor([&] {
                return run("/usr/bin/dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                                  "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                                  "string:org.fcitx.Fcitx5"})
                    .contains("boolean true");
            }, 15000))
            GTEST_SKIP() << "no input-method test here: fcitx5 did not start";
    }

    void TearDown() override
    {
        xvfb::killAllOf(prog_.filePath("PALVEX_02"));
        xvfb::killAllOf(prog_.filePath("PALVEX"));
        stop(clipOwner_);
        stop(fcitx_);
        stop(bus_);
        x_.stop();
        QFile log(home_.filePath("fcitx5.log"));
        if (HasFailure() && log.open(QIODevice::ReadOnly))
            std::cerr << "fcitx5 said:\n" << log.readAll().toStdString();
    }

    QByteArray run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(program, args);
        p.waitForFinished(10000);
        return p.readAllStandardOutput();
    }
    // The input method's state for the focused box: "2" while Japanese is on.
    QByteArray imState() { return run("/usr/bin/fcitx5-remote", {}).trimmed(); }
    // The state reached within a few seconds: a switch goes to fcitx5 without waiting for it.
    bool imStateBecomes(const QByteArray& state)
    {
        return waitFor([&] { return imState() == state; }, 5000);
    }
    void xdo(const QStringList& args) { x_.xdo(args, 10000); }

    void startProgram()
    {
        QProcessEnvironment env = env_;
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("QT_IM_MODULE", "fcitx");   // the default, asynchronous mode
        QProcess p;
        p.setProgram(prog_.filePath("PALVEX"));
        p.setWorkingDirectory(prog_.path());
        p.setProcessEnvironment(env);
        p.startDetached();
    }

    // Starts the launcher and waits until the main program has written its user key and settled.
    bool startAndSettle()
    {
        startProgram();
        if (!waitFor([&] { return QFileInfo(prog_.filePath("USER_NAME")).size() == 2000; }, 20000))
            return false;
        QThread::msleep(3000);
        return true;
    }

    // Clicks a control of the main window at its form position.
    void click(int x, int y)
    {
        xdo({"mousemove", QString::number(kClientX + x), QString::number(kClientY + y), "click", "1"});
        QThread::msleep(400);
    }
    void keys(const QStringList& names)
    {
        for (const QString& k : names) {
            xdo({"key", k});
            QThread::msleep(150);
        }
    }
    // The patient's name typed in Japanese: the name box opens the input method itself,
    // 「やまだ」 converted and committed with Return. False when the input method did not come on.
    bool typeNameInJapanese()
    {
        click(kEdit33[0], kEdit33[1]);
        if (!imStateBecomes("2"))
            return false;
        xdo({"type", "--delay", "80", "yamada"});
        keys({"space", "Return"});
        return true;
    }
    // One tap as a person makes it: the key down for `ms` milliseconds.
    void tap(const QString& key, int ms)
    {
        xdo({"keydown", key, "sleep", QString::number(ms / 1000.0), "keyup", key});
        QThread::msleep(800);
    }

    // The text of the box that has the focus; an empty box copies nothing, so the clipboard
    // holds a mark of our own before.
    QString focusedText()
    {
        const QByteArray mark = "\x01nothing copied";
        stop(clipOwner_);
        clipOwner_.setProcessEnvironment(env_);
        clipOwner_.start("/usr/bin/xclip", {"-quiet", "-selection", "clipboard", "-i"});
        clipOwner_.waitForStarted(3000);
        clipOwner_.write(mark);
        clipOwner_.waitForBytesWritten(3000);
        clipOwner_.closeWriteChannel();
        QThread::msleep(300);
        keys({"ctrl+a", "ctrl+c"});
        QThread::msleep(300);
        const QByteArray got = run("/usr/bin/xclip", {"-o", "-selection", "clipboard"});
        stop(clipOwner_);
        return got == mark ? QString() : QString::fromUtf8(got);
    }

    QTemporaryDir prog_, home_;
    QProcessEnvironment env_;
    QProcess bus_, fcitx_, clipOwner_;
    xvfb::Session x_;
};

// xdotool steps that move to a box of the main window and click it.
QStringList clickAt(const int (&at)[2])
{
    return {"mousemove", QString::number(kClientX + at[0]), QString::number(kClientY + at[1]), "click", "1"};
}

TEST_F(InputMethod, TypedJapaneseStaysOffBoxesTakeKeysAsTypedAndOneTapIsOneAction)
{
    ASSERT_TRUE(startAndSettle()) << "the main program did not start";

    // The patient's name, converted by the input method and committed with Return.
    ASSERT_TRUE(typeNameInJapanese()) << "anthy did not come on";
    EXPECT_EQ(focusedText(), "山田");

    // The patient ID closes Japanese and takes keys as typed.
    click(kEdit31[0], kEdit31[1]);
    xdo({"type", "--delay", "80", "a123"});
    QThread::msleep(300);
    EXPECT_EQ(focusedText(), "a123");

    // The next box lets the input method in again and opens it. One tap of Down there moves one
    // field: from the reading to the name (a second move would reach the age box, empty).
    click(kEdit71[0], kEdit71[1]);
    EXPECT_TRUE(imStateBecomes("2")) << "Japanese is not on again in the reading box";
    tap("Down", 80);
    EXPECT_EQ(focusedText(), "山田");

    // While a text is composed F6 belongs to the input method; once it is committed, one tap
    // of F6 pastes its phrase once at the caret of the drug lines.
    click(kEdit53[0], kEdit53[1]);
    xdo({"type", "--delay", "80", "ka"});
    tap("F6", 150);
    keys({"Return"});
    tap("F6", 150);
    EXPECT_EQ(focusedText(), "か就寝前");
}

// A step that pauses the loop (Down moves the focus, Backspace empties a box: 200 ms each),
// then, within that pause, a click into another box and keys: each key reaches the input method
// with the box the click gave the focus to, and in that box's mode. One batch of xdotool
// steps, so that the click and the keys come while the loop pauses.
TEST_F(InputMethod, KeysTypedDuringAPauseReachTheInputMethodForTheBoxTheyLandIn)
{
    ASSERT_TRUE(startAndSettle()) << "the main program did not start";
    click(kEdit33[0], kEdit33[1]);
    ASSERT_TRUE(imStateBecomes("2")) << "anthy did not come on";

    // Japanese on in the reading box; Down, and during its pause the patient ID (off).
    click(kEdit71[0], kEdit71[1]);
    xdo(QStringList{"keydown", "Down", "sleep", "0.08", "keyup", "Down"} + clickAt(kEdit31) +
        QStringList{"type", "--delay", "30", "a123"});
    QThread::msleep(1000);
    EXPECT_EQ(focusedText(), "a123");

    // A Backspace tap in a one-digit box, and during its pause the name box (on).
    click(kEdit110[0], kEdit110[1]);
    xdo(QStringList{"keydown", "BackSpace", "sleep", "0.08", "keyup", "BackSpace"} + clickAt(kEdit33) +
        QStringList{"type", "--delay", "30", "yamada"});
    QThread::msleep(1000);
    keys({"Return"});
    EXPECT_EQ(focusedText(), "やまだ");

    // The same, typed fast on: converted and committed in the name box, Tab, the age.
    click(kEdit110[0], kEdit110[1]);
    xdo(QStringList{"keydown", "BackSpace", "sleep", "0.08", "keyup", "BackSpace"} + clickAt(kEdit33) +
        QStringList{"key", "--delay", "5", "y", "a", "m", "a", "d", "a", "space", "Return", "Tab", "4", "2"});
    QThread::msleep(1500);
    EXPECT_EQ(focusedText(), "42");
    click(kEdit33[0], kEdit33[1]);
    EXPECT_EQ(focusedText(), "山田");
    click(kEdit35[0], kEdit35[1]);
    EXPECT_EQ(focusedText(), "42");
}

// Nobody touches the input method: each box opens or closes it as it asks when the focus comes
// to it, by a click or by Enter moving on. A switch the user makes in a box stands while the
// focus stays there.
TEST_F(InputMethod, EachBoxOpensOrClosesJapaneseAsItAsks)
{
    ASSERT_TRUE(startAndSettle()) << "the main program did not start";
    ASSERT_NE(imState(), "2") << "Japanese is on before any box asked for it";

    // The patient ID takes keys as typed; Enter moves on to the reading, which opens Japanese:
    // kana, and half-width katakana with Anthy's F8.
    click(kEdit31[0], kEdit31[1]);
    xdo({"type", "--delay", "80", "a1"});
    QThread::msleep(300);
    EXPECT_EQ(focusedText(), "a1");
    keys({"Return"});
    EXPECT_TRUE(imStateBecomes("2")) << "Japanese is not on in the reading box";
    xdo({"type", "--delay", "80", "yamada"});
    keys({"Return"});
    EXPECT_EQ(focusedText(), "やまだ");
    xdo({"type", "--delay", "80", "yamada"});
    keys({"F8", "Return"});
    EXPECT_EQ(focusedText(), "ﾔﾏﾀﾞ");

    // Enter on to the name: converted to kanji. Enter on to the age, which closes Japanese.
    keys({"Return"});
    xdo({"type", "--delay", "80", "yamada"});
    keys({"space", "Return"});
    EXPECT_EQ(focusedText(), "山田");
    keys({"Return"});
    EXPECT_TRUE(imStateBecomes("1")) << "the age box left Japanese on";

    // The drug lines open it again.
    click(kEdit53[0], kEdit53[1]);
    xdo({"type", "--delay", "80", "kusuri"});
    keys({"space", "Return"});
    const QString drug = focusedText();
    EXPECT_FALSE(drug.isEmpty());
    EXPECT_TRUE(std::all_of(drug.begin(), drug.end(), [](QChar c) { return c.unicode() >= 0x3000; }))
        << drug.toStdString();

    // The user closes Japanese in the name box: it stays closed while the focus stays, and the
    // box opens it again when the focus comes back.
    click(kEdit33[0], kEdit33[1]);
    ASSERT_TRUE(imStateBecomes("2"));
    keys({"ctrl+space"});
    xdo({"type", "--delay", "80", "abc"});
    QThread::msleep(300);
    EXPECT_EQ(imState(), "1");
    EXPECT_EQ(focusedText(), "abc");
    click(kEdit35[0], kEdit35[1]);
    click(kEdit33[0], kEdit33[1]);
    EXPECT_TRUE(imStateBecomes("2"));
}

// A form shown with the caret in a box that asks for Japanese (the department list's name box):
// fcitx5 makes the form's input context only as the form takes the keyboard, from the window
// manager, and the box's mode reaches that context.
TEST_F(InputMethod, AFormJustShownOpensJapaneseInItsFirstBox)
{
    ASSERT_TRUE(x_.startWindowManager()) << "openbox does not manage the display";
    ASSERT_TRUE(startAndSettle()) << "the main program did not start";
    // Form positions in the main window, wherever the window manager put it.
    const auto clickOn = [&](int x, int y) {
        xdo({"search", "--name", "^Palvex ver", "mousemove", "--window", "%1", QString::number(x), QString::number(y),
             "click", "1"});
        QThread::msleep(400);
    };
    clickOn(kEdit31[0], kEdit31[1]);
    ASSERT_TRUE(imStateBecomes("1")) << "the patient ID left Japanese on";

    clickOn(kButton4[0], kButton4[1]);   // 診 療 科
    ASSERT_TRUE(waitFor([&] {
        const quint32 editor = x_.managedWindow("診 療 科");
        return editor && x_.activeWindow() == editor;
    }, 10000)) << "the department list did not take the keyboard";
    EXPECT_TRUE(imStateBecomes("2")) << "Japanese is not on in the new form's name box";
    xdo({"type", "--delay", "80", "naika"});
    keys({"space", "Return"});
    EXPECT_EQ(focusedText(), "内科");
}

class WithoutFcitx : public InputMethod {
protected:
    bool withFcitx() const override { return false; }
};

// The program set up for fcitx5 with fcitx5 not running: focus changes neither start it nor
// wait for it. The keys of a chain of focus moves land as typed at once.
TEST_F(WithoutFcitx, FocusChangesNeitherStartNorWaitForIt)
{
    ASSERT_TRUE(startAndSettle()) << "the main program did not start";
    click(kEdit31[0], kEdit31[1]);
    xdo({"type", "--delay", "80", "a1"});
    keys({"Return"});
    xdo({"type", "--delay", "80", "kana"});
    keys({"Return"});
    xdo({"type", "--delay", "80", "name"});
    QThread::msleep(300);
    EXPECT_EQ(focusedText(), "name");
    click(kEdit53[0], kEdit53[1]);
    xdo({"type", "--delay", "80", "drug"});
    QThread::msleep(300);
    EXPECT_EQ(focusedText(), "drug");
    click(kEdit71[0], kEdit71[1]);
    EXPECT_EQ(focusedText(), "kana");
    EXPECT_FALSE(QFileInfo::exists(startedMark())) << "a focus change started fcitx5";
}

// Characters on no key, typed as on-screen keyboards, remote desktops and xdotool type them:
// each mapped onto a spare key code for its stroke, the next onto the same code. The name box
// and the drug lines get them whole; so does the name box when the click into it and the
// characters come while the loop pauses (a Backspace tap in a one-digit box), so that the
// program reads them after the map has moved on.
TEST_F(InputMethod, CharactersTypedThroughARemappedKeyCodeArriveWhole)
{
    ASSERT_TRUE(startAndSettle()) << "the main program did not start";
    click(kEdit33[0], kEdit33[1]);
    xdo({"type", "--delay", "60", "山田太郎"});
    QThread::msleep(500);
    EXPECT_EQ(focusedText(), "山田太郎");

    click(kEdit53[0], kEdit53[1]);
    xdo({"type", "--delay", "60", "ｶﾛﾅｰﾙ錠"});
    QThread::msleep(500);
    EXPECT_EQ(focusedText(), "ｶﾛﾅｰﾙ錠");

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("typed during a pause, round " + std::to_string(round));
        click(kEdit110[0], kEdit110[1]);
        xdo(QStringList{"keydown", "BackSpace", "sleep", "0.08", "keyup", "BackSpace"} + clickAt(kEdit33) +
            QStringList{"type", "--delay", "60", "山田太郎"});
        QThread::msleep(800);
        EXPECT_EQ(focusedText(), "山田太郎");
    }
}

// Share of one core the main program's threads take in four seconds of the user doing nothing.
double idlePercent(const QString& exe)
{
    const auto runNs = [&] {
        double sum = 0;
        for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (QFileInfo("/proc/" + pid + "/exe").symLinkTarget() != exe)
                continue;
            for (const QString& task : QDir("/proc/" + pid + "/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile f("/proc/" + pid + "/task/" + task + "/schedstat");
                if (f.open(QIODevice::ReadOnly))
                    sum += f.readAll().split(' ').value(0).toDouble();
            }
        }
        return sum;
    };
    QThread::msleep(1500);
    const double before = runNs();
    QThread::msleep(4000);
    return (runNs() - before) / 1e9 / 4 * 100;
}

// The question of a save answered with one quick Return while Japanese is on: the input method
// hands the release on after the question is gone. The key must not stay down for the loop, or
// the idle main window makes a pass every 20 ms from then on (seen: 1.0 % of a core against 0.3).
TEST_F(InputMethod, TheIdleMainWindowWaitsAfterASaveAnsweredWithReturn)
{
    ASSERT_TRUE(startAndSettle()) << "the main program did not start";
    ASSERT_TRUE(typeNameInJapanese()) << "anthy did not come on";
    const QString exe = prog_.filePath("PALVEX_02");
    const double before = idlePercent(exe);

    click(kButton16[0], kButton16[1]);
    QThread::msleep(1500);
    xdo({"key", "Return"});   // Yes
    QThread::msleep(1500);
    // 「処方業務は完了しました(済)」 on the status form, centred on the screen.
    xdo({"mousemove", QString::number(kScreenW / 2 - 850 / 2 + 21 + 147), QString::number(kScreenH / 2 - 190 / 2 + 77 + 28),
         "click", "1"});
    ASSERT_TRUE(waitFor([&] { return !QDir(prog_.filePath("SYO_DATA")).entryList({"*.palv"}).isEmpty(); }, 10000))
        << "nothing saved";
    const double after = idlePercent(exe);
    std::printf("idle CPU: %.2f %% before the save, %.2f %% after\n", before, after);
    EXPECT_LE(after, 2 * before + 0.2);
}

} // namespace

namespace {

// The program under a window manager (openbox), as on a clinic's desktop, with the input method.
class InputMethodUnderWindowManager : public InputMethod {
protected:
    void SetUp() override
    {
        InputMethod::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!xvfb::Session::windowManagerInstalled())
            GTEST_SKIP() << "openbox is not installed (scripts/setup.sh installs it)";
        ASSERT_TRUE(x_.startWindowManager()) << "openbox does not manage the display";
    }
    // xdotool steps that click a point of a window's client area.
    QStringList clickIn(quint32 window, QPoint at) const
    {
        const QPoint p = x_.clientArea(window).topLeft() + at;
        return {"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"};
    }
    quint32 activeTitled(const QString& title) const
    {
        quint32 w = 0;
        waitFor([&] { return (w = x_.managedWindow(title)) && x_.activeWindow() == w; }, 10000);
        return w && x_.activeWindow() == w ? w : 0;
    }
};

// 「診 療 科」 clicked, and at once (20 ms) the keys: they reach the input method of the box that
// has the keyboard when they are taken, FORM2's, after that box's own switch (it opens Japanese
// as it gains the focus). The input method's own key, typed right after the click with Japanese
// on in the drug lines, closes it there: the word stands as typed (a toggle lost, spent on the
// drug lines, or undone by the box's switch leaves kana still being composed). A word typed
// alone from the patient ID (Japanese off) is converted whole (its first key taken before the
// switch stays Latin: "n哀歌").
TEST_F(InputMethodUnderWindowManager, KeysTypedJustAfterAClickThatOpensAFormReachItsBoxAfterItsOwnSwitch)
{
    constexpr QPoint kDrugLines{300, 500}, kPatientId{200, 116}, kDepartments{942, 180}, kCancel{273, 648};
    const struct Case {
        const char* name;
        QPoint from;
        const char* state;   // the input method's there
        QStringList keys;
        QString expected;
    } cases[] = {
        {"the toggle", kDrugLines, "2", {"ctrl+space", "n", "a", "i", "k", "a"}, "naika"},
        {"a word", kPatientId, "1", {"n", "a", "i", "k", "a", "space", "Return"}, "内科"},
    };
    ASSERT_TRUE(startAndSettle()) << "the main program did not start";
    const quint32 main = activeTitled("Palvex");
    ASSERT_TRUE(main) << "the main window is not up and focused";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int whole = 0;
        QStringList got;
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE("round " + std::to_string(round + 1));
            xdo(clickIn(main, c.from));
            QThread::msleep(400);
            if (imState() != c.state)
                keys({"ctrl+space"});
            ASSERT_EQ(imState(), c.state) << "the input method is not as the case needs in the main window";
            // One batch of steps: the click, 20 ms, then the keys (`key` takes every argument after it).
            xdo(clickIn(main, kDepartments) + QStringList{"sleep", "0.02", "key", "--delay", "20"} + c.keys);
            const quint32 form2 = activeTitled("診 療 科");
            ASSERT_TRUE(form2) << "FORM2 is not up and focused";
            QThread::msleep(800);
            const QString text = focusedText();
            whole += text == c.expected;
            got << text;
            xdo(clickIn(form2, kCancel));
            ASSERT_TRUE(waitFor([&] { return !x_.managedWindow("診 療 科"); }, 10000)) << "FORM2 did not close";
            QThread::msleep(500);
        }
        EXPECT_EQ(whole, 20) << "FORM2's box got: " << got.join(" | ").toStdString();
    }
}

// FORM2 open over the main window, Japanese closed by the user in its name box: "abc", one click
// on the blocked main window's title bar, "def". The click hands the keyboard to the main window
// for a moment; every key still reaches FORM2's box through its own input context.
TEST_F(InputMethodUnderWindowManager, KeysAroundAClickOnTheBlockedMainWindowReachTheFormThatBlocksIt)
{
    constexpr QPoint kDepartments{942, 180};
    ASSERT_TRUE(startAndSettle()) << "the main program did not start";
    const quint32 main = activeTitled("Palvex");
    ASSERT_TRUE(main) << "the main window is not up and focused";
    xdo(clickIn(main, kDepartments));
    const quint32 form2 = activeTitled("診 療 科");
    ASSERT_TRUE(form2) << "FORM2 is not up and focused";
    ASSERT_TRUE(imStateBecomes("2")) << "Japanese is not on in FORM2's name box";
    keys({"ctrl+space"});
    ASSERT_TRUE(imStateBecomes("1")) << "Japanese did not close";
    // A point of the main window's title bar that FORM2 does not cover.
    const QRect m = x_.clientArea(main), f = x_.clientArea(form2).adjusted(-8, -30, 8, 8);
    QPoint header(m.left() + 30, m.top() - 9);
    while (f.contains(header) && header.x() < m.right() - 120)
        header.rx() += 40;
    int whole = 0;
    QStringList got;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        keys({"ctrl+a", "BackSpace"});
        const QString gap = QString::number(0.05 + 0.25 * (round % 5) / 4, 'f', 3);
        xdo({"key", "--delay", "30", "a", "b", "c", "mousemove", QString::number(header.x()),
             QString::number(header.y()), "click", "1", "sleep", gap, "key", "--delay", "30", "d", "e", "f"});
        ASSERT_TRUE(activeTitled("診 療 科")) << "FORM2 does not have the keyboard after the click";
        QThread::msleep(300);
        const QString text = focusedText();
        whole += text == "abcdef";
        got << text;
    }
    EXPECT_EQ(whole, 20) << "FORM2's box got: " << got.join(" | ").toStdString();
}

} // namespace
