// Program folders laid out by scripts/layout.sh and started as the documents say: two
// terminals on one machine, and a layout over a terminal that is running.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "tests/xvfbsupport/xvfb_session.h"

namespace {

using xvfb::waitFor;

// Processes running the program at `exe`, also once a new layout has renamed another file
// over it (the link then ends in " (deleted)").
std::vector<int> processesOf(const QString& exe)
{
    std::vector<int> pids;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        if (!pid.at(0).isDigit())
            continue;
        const QString target = QFileInfo("/proc/" + pid + "/exe").symLinkTarget();
        if (target == exe || target == exe + " (deleted)")
            pids.push_back(pid.toInt());
    }
    return pids;
}

class ProgramFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!xvfb::Session::installed())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(base_.isValid() && runtime_.isValid());
        ASSERT_TRUE(x_.start(1280, 1024, false));
    }

    void TearDown() override
    {
        for (const QString& folder : folders_)
            for (const char* p : {"PALVEX_02", "PALVEX"})
                for (int pid : processesOf(folder + "/" + p))
                    kill(pid, SIGKILL);
        x_.stop();
    }

    QString layOut(const QString& name)
    {
        const QString folder = base_.filePath(name);
        QProcess p;
        p.start("bash", {PALVEX_SOURCE_DIR "/scripts/layout.sh", PALVEX_BIN_DIR, folder});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        folders_ << folder;
        return folder;
    }

    // As a user starts it: the folder's launcher, on this desktop, in this user's session
    // (one runtime folder for every program the user starts).
    void start(const QString& folder)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x_.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        QProcess p;
        p.setProgram(folder + "/PALVEX");
        p.setWorkingDirectory(folder);
        p.setProcessEnvironment(env);
        ASSERT_TRUE(p.startDetached());
    }

    // The windows shown now whose title matches `pattern`.
    int windowsNamed(const QString& pattern) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x_.display());
        p.setProcessEnvironment(env);
        p.start("xdotool", {"search", "--onlyvisible", "--name", pattern});
        if (!p.waitForFinished(30000))
            return -1;
        return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size();
    }

    // The launcher has handed over and ended, and the main program of the folder runs.
    bool mainProgramUp(const QString& folder)
    {
        return waitFor([&] { return processesOf(folder + "/PALVEX").empty(); }, 20000) &&
               waitFor([&] { return processesOf(folder + "/PALVEX_02").size() == 1; }, 20000);
    }

    static constexpr const char* kRefusal = "^PREVINSTANCE !$";
    static constexpr const char* kMainWindow = "^Palvex ver\\.";

    QTemporaryDir base_, runtime_;
    xvfb::Session x_;
    QStringList folders_;
};

TEST_F(ProgramFolders, TwoFoldersOnOneMachineRunSideBySideButOneFolderRunsOnce)
{
    const QString one = layOut("palvex1"), two = layOut("palvex2");
    start(one);
    ASSERT_TRUE(mainProgramUp(one)) << "the first terminal did not start";
    ASSERT_TRUE(waitFor([&] { return windowsNamed(kMainWindow) == 1; }, 20000));
    start(two);
    ASSERT_TRUE(mainProgramUp(two)) << "the second terminal did not start";
    EXPECT_TRUE(waitFor([&] { return windowsNamed(kMainWindow) == 2; }, 20000));
    QThread::msleep(1500);
    EXPECT_EQ(windowsNamed(kRefusal), 0);
    EXPECT_EQ(processesOf(one + "/PALVEX_02").size(), 1u);
    EXPECT_EQ(processesOf(two + "/PALVEX_02").size(), 1u);

    // A second start from the first folder is the same terminal again: refused.
    start(one);
    EXPECT_TRUE(waitFor([&] { return windowsNamed(kRefusal) == 1; }, 20000));
    EXPECT_EQ(windowsNamed(kMainWindow), 2);
}

TEST_F(ProgramFolders, LayoutOverARunningTerminalLeavesProgramsThatStart)
{
    const QString folder = layOut("palvex");
    start(folder);
    ASSERT_TRUE(mainProgramUp(folder));
    const int running = processesOf(folder + "/PALVEX_02").front();

    layOut("palvex");   // fails the test when a file cannot be replaced
    // The running terminal goes on; nothing of the layout is left behind beside the programs.
    QThread::msleep(1000);
    EXPECT_EQ(kill(running, 0), 0);
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : entries)
        EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
    EXPECT_TRUE(entries.contains("readme.txt") && entries.contains("USER_NAME"));
    for (const char* p : {"PALVEX", "PALVEX_02", "PURGEX"}) {
        QFile laid(folder + "/" + p), built(QString(PALVEX_BIN_DIR) + "/" + p);
        ASSERT_TRUE(laid.open(QIODevice::ReadOnly) && built.open(QIODevice::ReadOnly)) << p;
        EXPECT_TRUE(laid.readAll() == built.readAll()) << p;
        EXPECT_TRUE(QFileInfo(laid).isExecutable()) << p;
    }

    // The terminal ended and started again from the new programs.
    kill(running, SIGKILL);
    ASSERT_TRUE(waitFor([&] { return processesOf(folder + "/PALVEX_02").empty(); }, 10000));
    start(folder);
    ASSERT_TRUE(mainProgramUp(folder));
    EXPECT_TRUE(waitFor([&] { return windowsNamed(kMainWindow) == 1; }, 20000));
    EXPECT_EQ(windowsNamed(kRefusal), 0);
}

} // namespace
