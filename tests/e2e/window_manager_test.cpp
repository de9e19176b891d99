// The real programs under a window manager (openbox), as on every clinic desktop: a modal form
// or a message box stays above the window it blocks and keeps the keyboard when that window is
// clicked. Stacking and focus are read from the X server, what is seen from its frame buffer.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "tests/xvfbsupport/xvfb_session.h"

namespace {

using xvfb::waitFor;

// Points of the main window's client area: the patient name, 「新規作成」, 「保 存」, and a
// bare spot of the form away from every control and from the forms it opens.
constexpr QPoint kName{196, 159}, kNew{75, 915}, kSave{369, 915}, kBare{680, 945};
constexpr QPoint kDepartments{942, 180};   // 「診 療 科」

class UnderWindowManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!xvfb::Session::installed() || !QFileInfo::exists("/usr/bin/xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        if (!xvfb::Session::windowManagerInstalled())
            GTEST_SKIP() << "openbox is not installed (scripts/setup.sh installs it)";
        ASSERT_TRUE(prog_.isValid() && runtime_.isValid());
        ASSERT_TRUE(x_.start(1280, 1024));
        ASSERT_TRUE(x_.startWindowManager()) << "openbox does not manage the display";
        for (const char* p : {"PALVEX", "PALVEX_02", "PURGEX"})
            ASSERT_TRUE(QFile::copy(QString(PALVEX_BIN_DIR) + "/" + p, prog_.filePath(p)));
    }

    void TearDown() override
    {
        xvfb::killAllOf(prog_.filePath("PALVEX_02"));
        xvfb::killAllOf(prog_.filePath("PALVEX"));
        x_.stop();
    }

    // The main window, started through the launcher as a user starts it.
    quint32 startMainWindow()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x_.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        QProcess p;
        p.setProgram(prog_.filePath("PALVEX"));
        p.setWorkingDirectory(prog_.path());
        p.setProcessEnvironment(env);
        p.startDetached();
        quint32 main = 0;
        if (!waitFor([&] { return QFileInfo(prog_.filePath("USER_NAME")).size() == 2000; }, 20000) ||
            !waitFor([&] { return (main = x_.managedWindow("Palvex")) && x_.activeWindow() == main; }, 20000))
            return 0;
        QThread::msleep(1000);
        return main;
    }

    bool click(quint32 window, QPoint at) const
    {
        const QPoint p = x_.clientArea(window).topLeft() + at;
        return x_.xdo({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
    }
    bool key(const char* k) const { return x_.xdo({"key", k}); }

    // The window titled so, once the window manager has it up and focused.
    quint32 waitActive(const QString& title) const
    {
        quint32 w = 0;
        waitFor([&] { return (w = x_.managedWindow(title)) && x_.activeWindow() == w; }, 10000);
        return w && x_.activeWindow() == w ? w : 0;
    }
    bool onTopAndActive(quint32 w) const
    {
        const QList<quint32> stack = x_.stacking();
        return !stack.isEmpty() && stack.last() == w && x_.activeWindow() == w;
    }
    bool gone(const QString& title) const
    {
        return waitFor([&] { return !x_.managedWindow(title); }, 10000);
    }

    // One click on a bare spot of the main window while `modal` blocks it: `modal` stays above
    // it and keeps the keyboard, and the screen shows it where it was.
    void clickMainKeepsInFront(quint32 main, quint32 modal, const QString& what)
    {
        const QRect area = x_.clientArea(modal);
        QImage before;
        waitFor([&] {   // drawn: the same twice over
            const QImage shown = x_.screen().copy(area);
            const bool still = shown == before;
            before = shown;
            return still;
        }, 5000);
        EXPECT_EQ(x_.owner(modal), main) << what.toStdString() << " is not owned by the main window";
        ASSERT_TRUE(click(main, kBare));
        // The window manager raises and focuses the clicked window at once; what counts is
        // where things settle.
        QThread::msleep(500);
        const bool settled = waitFor([&] { return onTopAndActive(modal); }, 5000);
        QThread::msleep(300);
        const QImage after = x_.screen().copy(area);
        int same = 0;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                same += before.pixel(x, y) == after.pixel(x, y);
        const bool shown = same >= area.width() * area.height() * 98 / 100;
        if (!settled || !onTopAndActive(modal) || !shown)
            x_.screen().save(QDir::temp().filePath("palvex_under_wm_" + what + ".png"));
        EXPECT_TRUE(settled && onTopAndActive(modal))
            << what.toStdString() << ": on top " << (x_.stacking().value(x_.stacking().size() - 1) == modal)
            << ", active " << (x_.activeWindow() == modal);
        EXPECT_TRUE(shown) << what.toStdString() << " is covered: " << same << " of " << area.width() * area.height()
                           << " pixels as before";
    }

    QStringList stored() const { return QDir(prog_.filePath("SYO_DATA")).entryList({"*.palv"}, QDir::Files); }

    QTemporaryDir prog_, runtime_;
    xvfb::Session x_;
};

// Ten rounds of a clinic's work: 「新規作成」 asks from the main window, 「保存」 asks, FORM13
// comes up after the save; a click on the main window leaves each (the save's question every
// other round) on top and focused, and Return answers it there.
TEST_F(UnderWindowManager, ClickOnTheMainWindowLeavesTheModalWindowInFrontAndFocused)
{
    const quint32 main = startMainWindow();
    ASSERT_TRUE(main) << "the main window did not come up";
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        ASSERT_TRUE(click(main, kNew));
        const quint32 question = waitActive("新規作成");
        ASSERT_TRUE(question) << "the question 「新規作成」 is not up and focused";
        clickMainKeepsInFront(main, question, "the question");
        ASSERT_TRUE(key("Return"));   // Yes: the main window is emptied
        ASSERT_TRUE(gone("新規作成")) << "Return did not reach the question";

        const QString name = QString("YAMADA") + QChar('A' + round);
        ASSERT_TRUE(click(main, kName));
        ASSERT_TRUE(x_.xdo({"type", "--delay", "60", name}));
        ASSERT_TRUE(click(main, kSave));
        const quint32 save = waitActive("保存");
        ASSERT_TRUE(save) << "the question 「保存」 is not up and focused";
        if (round % 2)   // a box the program shows without naming its owner
            clickMainKeepsInFront(main, save, "the question to save");
        ASSERT_TRUE(key("Return"));   // Yes, save
        const quint32 status = waitActive("ステータス");
        ASSERT_TRUE(status) << "FORM13 is not up and focused";
        clickMainKeepsInFront(main, status, "FORM13");
        if (round == 0) {
            // Minimised, the main window takes FORM13 along; restored, brings it back on top.
            ASSERT_TRUE(x_.xdo({"windowminimize", QString::number(main)}));
            EXPECT_TRUE(waitFor([&] { return !x_.viewable(main) && !x_.viewable(status); }, 5000))
                << "FORM13 stayed on the screen";
            ASSERT_TRUE(x_.xdo({"windowactivate", QString::number(main)}));
            EXPECT_TRUE(waitFor([&] { return x_.viewable(status) && onTopAndActive(status); }, 5000))
                << "FORM13 did not come back in front";
        }
        ASSERT_TRUE(key("Return"));   // its first status: done, and saved
        ASSERT_TRUE(gone("ステータス")) << "Return did not reach FORM13";
        EXPECT_TRUE(waitFor([&] { return stored().filter("_" + name + ".palv").size() == 1; }, 10000))
            << "not saved as " << name.toStdString() << ": " << stored().join(' ').toStdString();
        if (HasFailure())
            break;
    }
}

// The program names the main window as the owner of its network error; when the error comes
// while a form blocks the main window (a refused write as the list form opens), the box comes
// up above that form with the keyboard, not behind it.
TEST_F(UnderWindowManager, AnErrorNamedForTheBlockedMainWindowComesUpAboveTheFormThatBlocksIt)
{
    ASSERT_TRUE(QDir(prog_.path()).mkpath("DEF_DATA"));
    QFile list(prog_.filePath("DEF_DATA/SINRYOU"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("\"\x93\xe0\x89\xc8\"\r\n");   // "内科" in CP932
    list.close();
    // A link planted at the default's name: its write is refused (error 75).
    QTemporaryDir outside;
    QFile kept(outside.filePath("kept"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4);
    kept.close();
    ASSERT_TRUE(QFile::link(kept.fileName(), prog_.filePath("DEF_DATA/SINRYOU_DF")));

    const quint32 main = startMainWindow();
    ASSERT_TRUE(main) << "the main window did not come up";
    // The list form's start takes the default's file for writing: refused, error 75.
    ASSERT_TRUE(click(main, kDepartments));
    const quint32 error = waitActive("ERROR: 75");
    quint32 form2 = x_.managedWindow("DEFAULT");
    if (!form2)
        form2 = x_.managedWindow("診 療 科");
    if (!error || !onTopAndActive(error))
        x_.screen().save(QDir::temp().filePath("palvex_under_wm_error75.png"));
    ASSERT_TRUE(error) << "the error is not up and focused";
    ASSERT_TRUE(form2) << "FORM2 is not up";
    EXPECT_TRUE(onTopAndActive(error)) << "the error is not above FORM2";
    EXPECT_EQ(x_.owner(error), form2);
    ASSERT_TRUE(key("Return"));   // the program ends after it
    EXPECT_TRUE(gone("Palvex"));
    QFile after(kept.fileName());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray("kept"));
}

} // namespace
