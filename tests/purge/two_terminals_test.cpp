// Two terminals on one data root deleting at the same moment, each a copy of this test program
// in a program folder of its own beside the real PURGEX, on one virtual X display: every
// confirmed deletion is done, or its terminal names the files still there.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/module.h"
#include "app/core/startup.h"
#include "app/store/delete.h"
#include "app/store/file_list_row.h"
#include "app/store/form5.h"
#include "app/store/stored_file.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "tests/appsupport/app_fixture.h"
#include "tests/xvfbsupport/xvfb_session.h"
#include "tests/appsupport/seams.h"

namespace palvex::test {
namespace {

namespace fs = std::filesystem;

const char* const kTerminalVar = "PALVEX_DELETING_TERMINAL";   // "A" or "B"
const char* const kRootVar = "PALVEX_DELETING_ROOT";
const char* const kSignalsVar = "PALVEX_DELETING_SIGNALS";
const char* const kRoundsVar = "PALVEX_DELETING_ROUNDS";
const char* const kLimitVar = "PALVEX_DELETING_PURGE_LIMIT";
const char* const kCompanionExts[] = {".talv", ".galv", ".kalv", ".salv"};

std::string env(const char* name) { return qEnvironmentVariable(name).toStdString(); }

std::string stemOf(const std::string& terminal, int round)
{
    return "2024_06_03_" + std::string(terminal == "A" ? "山田　太郎" : "鈴木　花子") + std::to_string(round);
}

long long nowMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// ---- One terminal -------------------------------------------------------------------------

class DeletingTerminal : public MainformTest {
protected:
    void beforeStartup() override
    {
        const std::string t = env(kTerminalVar);
        rt::writePathFile("DDRR.DRI", env(kRootVar));
        rt::writePathFile("USER_NAME", "職員_PC" + t);
        READ_DATA_ROOT();
        M.COMPUTER_NAME = "PC" + t;
        M.USER_KEY = "職員_PC" + t;
    }
    void TearDown() override
    {
        setDeletionWaits(0, 0);
        if (loadedForm5())
            BUTTON27_ON();
        MainformTest::TearDown();
    }
};

// Each round: the row of this terminal's prescription picked, both terminals ready, 削除 and
// Yes at once. One result line a round: the round, the moment of the click, whether this
// terminal said its files are still there.
TEST_F(DeletingTerminal, DeletesItsRoundsAlongsideTheOther)
{
    if (!qEnvironmentVariableIsSet(kTerminalVar))
        GTEST_SKIP() << "runs only as a terminal of TwoTerminalsDeleting";
    rt::setPauseHook({});   // the real pauses: the other terminal runs meanwhile
    if (qEnvironmentVariableIsSet(kLimitVar))
        setDeletionWaits(qEnvironmentVariableIntValue(kLimitVar), 0);
    const std::string self = env(kTerminalVar);
    const std::string other = self == "A" ? "B" : "A";
    const std::string signalDir = env(kSignalsVar) + "/";
    std::ofstream results(signalDir + "result_" + self, std::ios::trunc);

    rt::postEvent("BUTTON26", "ON");
    h.runQueue();
    ASSERT_NE(loadedForm5(), nullptr);
    h.dialogs.unscripted = [](const rt::test::ShownBox&) { return rt::IDOK; };

    const int rounds = qEnvironmentVariableIntValue(kRoundsVar);
    for (int round = 1; round <= rounds; ++round) {
        const std::string name = stemOf(self, round) + ".palv";
        rt::Control& list = loadedForm5()->control("LIST3");
        int row = -1;
        for (int i = 0; i < list.count(); ++i)
            if (rt::fileNameOf(fileListRowPath(list.itemText(i))) == name)
                row = i;
        ASSERT_GE(row, 0) << name << " is not listed";
        list.setListIndex(row);
        h.dialogs.shown.clear();
        h.answer(rt::IDYES);

        std::ofstream(signalDir + "ready_" + self + "_" + std::to_string(round));
        const std::string otherReady = signalDir + "ready_" + other + "_" + std::to_string(round);
        for (int t = 0; t < 120000 && !fs::exists(otherReady); ++t)
            QThread::usleep(500);
        const long long clicked = nowMicros();
        h.click(loadedForm5()->control("BUTTON29"));
        h.runQueue();

        const auto titles = h.dialogs.titles();
        ASSERT_FALSE(titles.empty());
        EXPECT_EQ(titles[0], "院外処方箋ファイルの削除");
        bool told = false;
        for (const auto& box : h.dialogs.shown)
            if (box.title == "NOT DELETED !" && box.text.find("「　" + name + "　」") != std::string::npos)
                told = true;
        results << round << ' ' << clicked << ' ' << (told ? 1 : 0) << '\n' << std::flush;
    }
}

// ---- The test's own process: the shared root, the two terminals, the display --------------

class TwoTerminalsDeleting : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet(kTerminalVar))
            GTEST_SKIP();
        if (!xvfb::Session::installed())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(dir_.isValid());
        base_ = dir_.path().toStdString() + "/";
        root_ = base_ + "share/PALVEXRX/";
        for (const char* f : {"DEF_DATA", "SYO_DATA/TUIK_DATA", "USERS", "signals"})
            fs::create_directories(root_ + f);
        ASSERT_TRUE(x_.start(1280, 1024, false));
        resetModule();
        M.DATA_ROOT = root_;   // where the sets are written
    }
    void TearDown() override { resetModule(); }

    std::string stored(const std::string& stem) const { return root_ + "SYO_DATA/" + stem + ".palv"; }

    void writeSet(const std::string& stem)
    {
        PrescriptionValues v;
        v.patientName = stem.substr(stem.rfind('_') + 1);
        v.issueDate = "令和06年06月03日";
        v.drugRows = {"Rp1　カロナール錠２００ｍｇ　３錠"};
        writeStoredSet(stored(stem), {storedLines(v), extrasItems(v), {true}, {}, refillItems(v)});
    }

    bool setGone(const std::string& stem) const
    {
        bool gone = !fs::exists(stored(stem));
        for (const char* ext : kCompanionExts)
            gone = gone && !fs::exists(root_ + "SYO_DATA/TUIK_DATA/" + stem + ext);
        return gone;
    }

    // The terminal's program folder: this program, PURGEX (or `purgex`, a script), DDRR.DRI.
    void startTerminal(QProcess& p, const std::string& t, int rounds, const std::string& purgex = {},
                       int purgeLimitMs = 0)
    {
        const std::string folder = base_ + "term" + t + "/";
        fs::create_directories(folder);
        ASSERT_TRUE(QFile::copy(QFileInfo("/proc/self/exe").symLinkTarget(),
                                QString::fromStdString(folder + "test_purge")));
        if (purgex.empty()) {
            ASSERT_TRUE(QFile::copy(QString(PALVEX_BIN_DIR) + "/PURGEX", QString::fromStdString(folder + "PURGEX")));
        } else {
            std::ofstream(folder + "PURGEX") << purgex;
            fs::permissions(folder + "PURGEX", fs::perms::owner_all);
        }
        std::string record = root_;
        record.resize(1900, ' ');
        record.append(100, '\0');
        std::ofstream(folder + "DDRR.DRI", std::ios::binary) << record;

        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("DISPLAY", x_.display());
        e.insert("QT_QPA_PLATFORM", "xcb");
        e.insert(kTerminalVar, QString::fromStdString(t));
        e.insert(kRootVar, QString::fromStdString(root_));
        e.insert(kSignalsVar, QString::fromStdString(root_ + "signals"));
        e.insert(kRoundsVar, QString::number(rounds));
        if (purgeLimitMs > 0)
            e.insert(kLimitVar, QString::number(purgeLimitMs));
        p.setProcessEnvironment(e);
        p.setWorkingDirectory(QString::fromStdString(folder));
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QString::fromStdString(folder + "test_purge"), {"--gtest_filter=DeletingTerminal.*"});
        ASSERT_TRUE(p.waitForStarted());
    }

    static void expectPassed(QProcess& p, const std::string& t)
    {
        const bool ended = p.waitForFinished(600000);
        if (!ended)
            p.kill();
        const std::string out = QString::fromUtf8(p.readAll()).toStdString();
        ASSERT_TRUE(ended) << t << out;
        EXPECT_EQ(p.exitCode(), 0) << t << out;
        EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << t << out;
    }

    struct Round {
        long long clicked = 0;
        bool told = false;
    };
    std::map<int, Round> results(const std::string& t) const
    {
        std::map<int, Round> rounds;
        std::ifstream in(root_ + "signals/result_" + t);
        int round;
        Round r;
        int told;
        while (in >> round >> r.clicked >> told) {
            r.told = told != 0;
            rounds[round] = r;
        }
        return rounds;
    }

    QTemporaryDir dir_;
    std::string base_, root_;
    xvfb::Session x_;
};

TEST_F(TwoTerminalsDeleting, EveryConfirmedDeletionIsDoneOrNamed)
{
    const int kRounds = 20;
    for (int round = 1; round <= kRounds; ++round)
        for (const char* t : {"A", "B"})
            writeSet(stemOf(t, round));
    writeSet("2024_06_03_佐藤　一郎");   // deleted by nobody

    QProcess a, b;
    startTerminal(a, "A", kRounds);
    startTerminal(b, "B", kRounds);
    expectPassed(a, "A");
    expectPassed(b, "B");

    const auto ra = results("A");
    const auto rb = results("B");
    ASSERT_EQ(ra.size(), static_cast<size_t>(kRounds));
    ASSERT_EQ(rb.size(), static_cast<size_t>(kRounds));
    int together = 0;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        for (const auto& [t, r] : {std::pair{"A", ra.at(round)}, std::pair{"B", rb.at(round)}}) {
            const std::string stem = stemOf(t, round);
            EXPECT_TRUE(setGone(stem) || r.told) << t << ": " << stem << " is still there and not named";
            EXPECT_FALSE(setGone(stem) && r.told) << t << ": " << stem << " is gone but named";
            // With a working PURGEX, waiting for the other terminal's turn loses nothing.
            EXPECT_TRUE(setGone(stem)) << t << ": " << stem;
        }
        if (std::llabs(ra.at(round).clicked - rb.at(round).clicked) < 50000)
            ++together;
    }
    std::cout << "clicks within 50 ms of each other: " << together << " of " << kRounds << "\n";
    EXPECT_GE(together, kRounds / 2);
    EXPECT_FALSE(setGone("2024_06_03_佐藤　一郎"));
    EXPECT_FALSE(fs::exists(root_ + "DEF_DATA/DELETE_1"));
}

// A PURGEX that never ends: its terminal ends it after the bound and names its files; the
// other terminal, waiting for the turn meanwhile, deletes its own afterwards.
TEST_F(TwoTerminalsDeleting, AHangingCleanUpIsEndedAndItsTerminalSaysSo)
{
    writeSet(stemOf("A", 1));
    writeSet(stemOf("B", 1));
    const std::string pidFile = base_ + "hanging.pid";
    std::ofstream(root_ + "signals/ready_B_1");   // A goes at once
    QProcess a, b;
    startTerminal(a, "A", 1, "#!/bin/sh\necho $$ > '" + pidFile + "'\nexec sleep 300\n", 8000);
    // B's click comes once A's PURGEX hangs, so A has the turn.
    ASSERT_TRUE(xvfb::waitFor([&] { return fs::exists(pidFile); }, 120000));
    startTerminal(b, "B", 1);
    expectPassed(a, "A");
    expectPassed(b, "B");

    EXPECT_TRUE(results("A").at(1).told);
    EXPECT_FALSE(setGone(stemOf("A", 1)));
    EXPECT_FALSE(results("B").at(1).told);
    EXPECT_TRUE(setGone(stemOf("B", 1)));
    std::string pid;
    std::ifstream(pidFile) >> pid;
    ASSERT_FALSE(pid.empty());
    EXPECT_FALSE(fs::exists("/proc/" + pid)) << "the hanging PURGEX still runs";
}

} // namespace
} // namespace palvex::test
