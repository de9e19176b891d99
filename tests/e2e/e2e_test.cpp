// The real programs in a fresh program folder on a virtual X display, looked at through the
// display's frame buffer.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <cctype>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/error.h"
#include "runtime/files/file_set.h"
#include "runtime/text/text.h"
#include "tests/xvfbsupport/xvfb_session.h"

namespace {

constexpr int kScreenW = 1280, kScreenH = 1024;

using xvfb::waitFor;

// Processes whose executable is this one.
int countProcesses(const QString& exe)
{
    int n = 0;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        if (!pid.at(0).isDigit())
            continue;
        if (QFileInfo("/proc/" + pid + "/exe").symLinkTarget() == exe)
            ++n;
    }
    return n;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!xvfb::Session::installed())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(prog_.isValid() && runtime_.isValid());
        ASSERT_TRUE(x_.start(kScreenW, kScreenH));
        for (const char* p : {"PALVEX", "PALVEX_02", "PURGEX"})
            ASSERT_TRUE(QFile::copy(QString(PALVEX_BIN_DIR) + "/" + p, prog_.filePath(p)));
    }

    void TearDown() override
    {
        xvfb::killAllOf(prog_.filePath("PALVEX_02"));
        xvfb::killAllOf(prog_.filePath("PALVEX"));
        x_.stop();
    }

    void start(const QString& program)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x_.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        // The single-instance mark lives in the runtime folder: one of this test's own, so
        // that a main program of another test run does not count as the first copy.
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        QProcess p;
        p.setProgram(prog_.filePath(program));
        p.setWorkingDirectory(prog_.path());
        p.setProcessEnvironment(env);
        p.startDetached();
    }

    bool exists(const char* name) const { return QFileInfo::exists(prog_.filePath(name)); }
    QByteArray fileBytes(const char* name) const
    {
        QFile f(prog_.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A single-record path file: the text blank-padded to 1900 bytes, then 100 zero bytes.
    static QByteArray pathRecord(const QByteArray& text)
    {
        return text + QByteArray(1900 - text.size(), ' ') + QByteArray(100, '\0');
    }
    QImage screen() const { return x_.screen(); }
    // A left click at a point of the screen, as the X server's test extension delivers it.
    bool click(QPoint at) const
    {
        return xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    }
    void writeFile(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(prog_.filePath(relative)).path());
        QFile f(prog_.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static void saveArtifact(const QImage& shot, const QString& name)
    {
        const QByteArray dir = qgetenv("PALVEX_ARTIFACTS");
        if (dir.isEmpty())
            return;
        QDir().mkpath(QString::fromLocal8Bit(dir) + "/e2e");
        shot.save(QString::fromLocal8Bit(dir) + "/e2e/" + name);
    }

    // Keys and clicks through the X server, as a user's (xdotool).
    bool xdo(const QStringList& args) const { return x_.xdo(args); }
    // A click at a point of the main window's client area (no window manager: it starts
    // where the window is centred by its outer size).
    bool clickMain(int x, int y) const
    {
        return xdo({"mousemove", QString::number(kScreenW / 2 - 1024 / 2 + x), QString::number(kScreenH / 2 - 1010 / 2 + y),
                    "click", "1"});
    }
    // A single-record setting file: the value blank-padded to 50 bytes in a 256-byte record.
    void writeSetting(const char* name, const QByteArray& value)
    {
        writeFile(QString("DEF_DATA/") + name, value + QByteArray(50 - value.size(), ' ') + QByteArray(206, '\0'));
    }
    bool mainWindowUp()
    {
        return waitFor([&] { return QFileInfo(prog_.filePath("USER_NAME")).size() == 2000; }, 20000) &&
               waitFor([&] { return countProcesses(prog_.filePath("PALVEX")) == 0; }, 12000);
    }

    QTemporaryDir prog_, runtime_;
    xvfb::Session x_;
};

TEST_F(EndToEnd, MainProgramStartedDirectlyIsRefusedAndLeavesNothing)
{
    start("PALVEX_02");
    // The refusal waits for OK; meanwhile nothing of the system may exist.
    ASSERT_TRUE(waitFor([&] { return countProcesses(prog_.filePath("PALVEX_02")) == 1; }, 5000));
    QThread::msleep(2000);
    EXPECT_EQ(countProcesses(prog_.filePath("PALVEX_02")), 1);
    for (const char* f : {"DDRR.DRI", "USER_NAME", "DEF_DATA", "SYO_DATA", "USERS"})
        EXPECT_FALSE(exists(f)) << f;
}

TEST_F(EndToEnd, LauncherBringsUpTheMainWindowAndRefusesASecondCopy)
{
    start("PALVEX");
    ASSERT_TRUE(waitFor([&] { return QFileInfo(prog_.filePath("USER_NAME")).size() == 2000; }, 20000))
        << "the main program did not start";
    // The first start's files, byte for byte: an empty data root, the computer name as the key.
    EXPECT_EQ(fileBytes("DDRR.DRI"), pathRecord(""));
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(fileBytes("USER_NAME"), pathRecord(host));
    EXPECT_EQ(QFileInfo(prog_.filePath("DEF_DATA/KIKAN_B")).size(), 0);
    EXPECT_TRUE(QFileInfo(prog_.filePath("SYO_DATA/TUIK_DATA")).isDir());
    EXPECT_TRUE(QFileInfo(prog_.filePath("USERS")).isDir());
    // The launcher ends once the main program has taken the token.
    EXPECT_TRUE(waitFor([&] { return countProcesses(prog_.filePath("PALVEX")) == 0; }, 12000));

    // The window shows the form picture: much of the screen in its background colour.
    QImage shot;
    const QRgb background = qRgb(241, 245, 250);
    auto backgroundPixels = [&] {
        shot = screen();
        int n = 0;
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = 0; x < shot.width(); x += 4)
                n += (shot.pixel(x, y) & 0xffffff) == (background & 0xffffff);
        return n;
    };
    EXPECT_TRUE(waitFor([&] { return backgroundPixels() > 10000; }, 10000));
    // No window manager here, so no frame: the picture's background fills exactly the client
    // area of the 1024 x 1010 window (a 3-pixel border and a 22-pixel caption taken off),
    // centred on the screen by its outer size. A loaded machine may show it half painted first.
    const QRect expected(kScreenW / 2 - 1024 / 2, kScreenH / 2 - 1010 / 2, 1024 - 6, 1010 - 28);
    QRect client;
    auto clientArea = [&] {
        shot = screen();
        client = QRect();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if ((shot.pixel(x, y) & 0xffffff) == (background & 0xffffff))
                    client |= QRect(x, y, 1, 1);
        return client == expected;
    };
    waitFor(clientArea, 10000);
    QDir().mkpath(QString(PALVEX_BIN_DIR) + "/../artifacts");
    shot.save(QString(PALVEX_BIN_DIR) + "/../artifacts/main_window.png");
    EXPECT_EQ(client, expected);

    const QByteArray userName = [&] {
        QFile f(prog_.filePath("USER_NAME"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    start("PALVEX");
    EXPECT_TRUE(waitFor([&] { return countProcesses(prog_.filePath("PALVEX_02")) == 2; }, 15000));
    QThread::msleep(1500);
    // The second copy waits at its message; the first runs on, and the user key is untouched.
    EXPECT_EQ(countProcesses(prog_.filePath("PALVEX_02")), 2);
    QFile f(prog_.filePath("USER_NAME"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), userName);
}

// The file-open form over stored prescriptions: every status mark and the in-use mark stand in
// the status column, whole, under its head.
TEST_F(EndToEnd, FileOpenFormShowsTheStatusMarksOfTheStoredPrescriptions)
{
    if (!QFileInfo::exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    // Five stored prescriptions (four with a status), a user name, another terminal's record.
    namespace fs = std::filesystem;
    const fs::path fixtures = fs::path(PALVEX_FIXTURES) / "browser";
    for (const auto& e : fs::recursive_directory_iterator(fixtures))
        if (e.is_regular_file()) {
            QFile in(QString::fromStdString(e.path().string()));
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            writeFile(QString::fromStdString(fs::relative(e.path(), fixtures).string()), in.readAll());
        }
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    writeFile("USER_NAME", pathRecord(QByteArray::fromStdString(rt::toSjis("山田_" + std::string(host)))));
    writeFile("USERS/鈴木_PC2", pathRecord(QByteArray::fromStdString(rt::toSjis("SYO_DATA/2024_06_03_山田　太郎.palv"))));

    start("PALVEX");
    const QPoint mainClient(kScreenW / 2 - 1024 / 2, kScreenH / 2 - 1010 / 2);
    const QRgb background = qRgb(241, 245, 250) & 0xffffff;
    auto isBackground = [&](const QImage& img, QPoint p) { return (img.pixel(p) & 0xffffff) == background; };
    ASSERT_TRUE(waitFor([&] { QImage s = screen(); return !s.isNull() && isBackground(s, mainClient + QPoint(10, 990 - 28)); },
                        20000)) << "the main window did not come up";
    // FORM5 at (18, 33): its list (18, 198, 1206 x 544) white over the form's background.
    const QPoint form5(18, 33);
    const QRect list = QRect(18, 198, 1206, 544).translated(form5);
    QImage shot;
    auto form5Up = [&] {
        shot = screen();
        return !shot.isNull() && (shot.pixel(list.center()) & 0xffffff) == 0xffffff &&
               isBackground(shot, form5 + QPoint(5, 400)) && isBackground(shot, form5 + QPoint(1235, 400));
    };
    // The main window's open button (138, 888, 168 x 54), clicked again while the start-up may
    // still hold the window disabled.
    bool opened = false;
    for (int attempt = 0; attempt < 4 && !opened; ++attempt) {
        QThread::msleep(1000);
        ASSERT_TRUE(click(mainClient + QPoint(138 + 84, 888 + 27)));
        opened = waitFor(form5Up, 5000);
    }
    ASSERT_TRUE(opened) << "the file-open form did not open in its place";
    QThread::msleep(1500);   // the rows
    shot = screen();
    saveArtifact(shot, "form5.png");

    // The rows, found by their numbers in the No. column (18, 42 wide).
    auto inkRuns = [&](QRect area) {
        std::vector<std::pair<int, int>> runs;   // first and last y of each row of ink
        for (int y = area.top(); y <= area.bottom(); ++y) {
            bool ink = false;
            for (int x = area.left(); x <= area.right() && !ink; ++x)
                ink = qGray(shot.pixel(x, y)) < 128;
            // A glyph's own gaps (the bar and dot of "！", the top of "5") stay inside its run.
            if (ink && (runs.empty() || runs.back().second < y - 4))
                runs.push_back({y, y});
            else if (ink)
                runs.back().second = y;
        }
        return runs;
    };
    const auto rows = inkRuns(QRect(22, 200, 30, 540).translated(form5));
    std::string found;
    for (const auto& [top, bottom] : rows)
        found += " " + std::to_string(top) + ".." + std::to_string(bottom);
    ASSERT_EQ(rows.size(), 5u) << "rows numbered in the list:" << found;
    // The status column, under the head "ｽﾃｰﾀｽ" (1140, 84 wide, the list's edge at 1224):
    // 属, ！ and ＊ in the first three rows, the fourth and fifth without a status.
    const bool expected[5] = {true, true, true, false, false};
    for (int r = 0; r < 5; ++r) {
        const QRect band(form5.x() + 1140, rows[r].first - 2, 78, rows[r].second - rows[r].first + 5);
        EXPECT_EQ(!inkRuns(band).empty(), expected[r]) << "row " << r + 1;
    }
}

// The institution code typed key by key over the clinic's equal defaults, then saved: every
// key runs the digit rule once, each box shows its digit, and the extras line holds the code.
TEST_F(EndToEnd, InstitutionCodeTypedOverEqualDefaultsIsSavedAsTyped)
{
    if (!QFileInfo::exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    writeSetting("TODOUHU_B", "13");
    writeSetting("TENSUU_B", "1");
    writeSetting("IRYOUKIKAN_B", "2345678");
    start("PALVEX");
    ASSERT_TRUE(mainWindowUp()) << "the main program did not start";
    QThread::msleep(1500);

    ASSERT_TRUE(clickMain(156 + 40, 144 + 15));   // patient name
    ASSERT_TRUE(xdo({"type", "--delay", "100", "YAMADA"}));
    ASSERT_TRUE(clickMain(510 + 12, 252 + 13));   // the first prefecture digit
    ASSERT_TRUE(xdo({"type", "--delay", "350", "1312345678"}));
    ASSERT_TRUE(xdo({"mousemove", "0", "0"}));   // the pointer off the boxes
    QThread::msleep(1000);

    // Each of the ten boxes draws its digit (dark pixels inside its border).
    const QImage shot = screen();
    QDir().mkpath(QString(PALVEX_BIN_DIR) + "/../artifacts");
    shot.save(QString(PALVEX_BIN_DIR) + "/../artifacts/institution_code.png");
    const int left[] = {510, 534, 612, 702, 726, 750, 774, 798, 822, 846};
    for (int x : left) {
        int dark = 0;
        for (int y = 252 + 3; y < 252 + 26 - 3; ++y)
            for (int dx = 3; dx < 24 - 3; ++dx)
                dark += qGray(shot.pixel(kScreenW / 2 - 1024 / 2 + x + dx, kScreenH / 2 - 1010 / 2 + y)) < 128;
        EXPECT_GT(dark, 10) << "the box at " << x << " shows no digit";
    }

    ASSERT_TRUE(clickMain(318 + 51, 888 + 27));   // 保 存
    QThread::msleep(1500);
    ASSERT_TRUE(xdo({"mousemove", QString::number(kScreenW / 2), QString::number(kScreenH / 2)}));
    ASSERT_TRUE(xdo({"key", "Return"}));           // Yes, save
    QThread::msleep(1500);
    // FORM13, centred: 処方業務は完了しました(済).
    ASSERT_TRUE(xdo({"mousemove", QString::number(kScreenW / 2 - 850 / 2 + 21 + 147),
                     QString::number(kScreenH / 2 - 190 / 2 + 77 + 28), "click", "1"}));
    QStringList extras;
    const QDir companions(prog_.filePath("SYO_DATA/TUIK_DATA"));
    ASSERT_TRUE(waitFor([&] {
        extras = companions.entryList({"*.talv"}, QDir::Files);
        return !extras.isEmpty();
    }, 10000)) << "nothing was saved";
    QFile f(companions.filePath(extras.first()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("\"13\",\"1\",\"2345678\","));
    EXPECT_TRUE(extras.first().endsWith("_YAMADA.talv")) << extras.first().toStdString();
}

// Three remark rows typed key by key into the remarks box (18, 744, 408 x 56): all three stay
// drawn, the first at the top, also after the focus has left the box.
TEST_F(EndToEnd, ThreeTypedRemarkRowsStayInViewFromTheFirst)
{
    if (!QFileInfo::exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    start("PALVEX");
    ASSERT_TRUE(mainWindowUp()) << "the main program did not start";
    QThread::msleep(1500);

    ASSERT_TRUE(clickMain(18 + 200, 744 + 10));
    const char* rows[] = {"一包化", "粉砕可", "残薬調整"};
    for (int r = 0; r < 3; ++r) {
        if (r > 0) {
            ASSERT_TRUE(xdo({"key", "Return"}));
        }
        ASSERT_TRUE(xdo({"type", "--delay", "150", QString::fromUtf8(rows[r])}));
    }
    ASSERT_TRUE(clickMain(156 + 40, 144 + 15));   // the patient name: the focus leaves
    ASSERT_TRUE(xdo({"mousemove", "0", "0"}));
    QThread::msleep(1000);

    // Rows of ink inside the box, left of its scroll bar.
    const QImage shot = screen();
    saveArtifact(shot, "remarks.png");
    const QRect inside = QRect(18 + 2, 744 + 1, 408 - 4 - 20, 56 - 2).translated(kScreenW / 2 - 1024 / 2,
                                                                                  kScreenH / 2 - 1010 / 2);
    std::vector<std::pair<int, int>> runs;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        bool ink = false;
        for (int x = inside.left(); x <= inside.right() && !ink; ++x)
            ink = qGray(shot.pixel(x, y)) < 128;
        if (ink && (runs.empty() || runs.back().second < y - 2))
            runs.push_back({y, y});
        else if (ink)
            runs.back().second = y;
    }
    std::string found;
    for (const auto& [top, bottom] : runs)
        found += " " + std::to_string(top - inside.top()) + ".." + std::to_string(bottom - inside.top());
    ASSERT_EQ(runs.size(), 3u) << "rows of ink, from the box's top:" << found;
    EXPECT_LT(runs[0].first - inside.top(), 6) << "the first row is not at the top:" << found;
    EXPECT_LE(runs[2].second, inside.bottom()) << found;
}

// A department list at its 500 items, under a window manager, FORM2 opened and the register
// pressed as a user does: the refusal comes up in its own box, and the list keeps its items.
TEST_F(EndToEnd, AFullDepartmentListRefusesAnAddInItsOwnBox)
{
    if (!QFileInfo::exists("/usr/bin/xdotool") || !QFileInfo::exists("/usr/bin/openbox"))
        GTEST_SKIP() << "xdotool or openbox is not installed";
    QByteArray list;
    const char* depts[] = {"内科", "外科", "小児科", "眼科", "耳鼻科"};
    for (int i = 0; i < 500; ++i)
        list += "\"" + QByteArray::fromStdString(rt::toSjis(depts[i % 5] + rt::toWide(std::to_string(i + 1)))) + "\"\r\n";
    writeFile("DEF_DATA/SINRYOU", list);

    QProcess wm;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x_.display());
    wm.setProcessEnvironment(env);
    wm.start("/usr/bin/openbox", {});
    ASSERT_TRUE(wm.waitForStarted());
    const auto out = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start("/usr/bin/xdotool", args);
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    const auto windowNamed = [&](const QString& name) {
        QString id;
        waitFor([&] { return !(id = out({"search", "--onlyvisible", "--name", "^" + name + "$"})).isEmpty(); }, 20000);
        return id.section('\n', 0, 0);
    };

    start("PALVEX");
    ASSERT_TRUE(mainWindowUp()) << "the main program did not start";
    QThread::msleep(1500);
    QString main;
    ASSERT_TRUE(waitFor([&] { return !(main = out({"search", "--onlyvisible", "--class", "PALVEX_02"})).isEmpty(); }, 20000));
    ASSERT_TRUE(xdo({"mousemove", "--window", main.section('\n', 0, 0), QString::number(882 + 60), QString::number(168 + 12),
                     "click", "1"}));   // 診 療 科

    const QString form2 = windowNamed("診 療 科");
    ASSERT_FALSE(form2.isEmpty()) << "FORM2 did not open";
    ASSERT_TRUE(xdo({"windowactivate", "--sync", form2}));
    QThread::msleep(500);
    ASSERT_TRUE(xdo({"type", "--delay", "100", "HIFU"}));
    ASSERT_TRUE(xdo({"key", "Return"}));   // to the register button
    QThread::msleep(500);
    ASSERT_TRUE(xdo({"key", "space"}));    // register
    const QString box = windowNamed("LIST FULL!");
    ASSERT_FALSE(box.isEmpty()) << "no refusal shown";
    QThread::msleep(500);
    saveArtifact(screen(), "list_full.png");
    ASSERT_TRUE(xdo({"windowactivate", "--sync", box}));
    ASSERT_TRUE(xdo({"key", "Return"}));
    EXPECT_TRUE(waitFor([&] { return out({"search", "--onlyvisible", "--name", "^LIST FULL!$"}).isEmpty(); }, 10000));
    EXPECT_EQ(fileBytes("DEF_DATA/SINRYOU"), list);
    wm.kill();
    wm.waitForFinished();
}

// A save cut short after its prescription went in (a folder stood at a companion's name) leaves
// its companions waiting under temporary names, with the set file that names them; once the
// folder is gone, the next start of the program moves them in.
TEST_F(EndToEnd, AStartFinishesASaveLeftHalfIn)
{
    const QString stem = "2024_06_03_SAME01";
    const std::string syo = prog_.filePath("SYO_DATA").toStdString();
    const std::string tuik = syo + "/TUIK_DATA";
    const QString inTheWay = QString::fromStdString(tuik) + "/" + stem + ".talv";
    ASSERT_TRUE(QDir().mkpath(inTheWay));
    const char* const exts[] = {"talv", "galv", "kalv", "salv"};
    {
        rt::FileSet set(syo, ".palv", {tuik + "/.palv-moves.lck"});
        set.move(syo + "/" + stem.toStdString() + ".palv", "prescription\r\n");
        for (const char* ext : exts)
            set.move(tuik + "/" + stem.toStdString() + "." + ext, std::string("new ") + ext);
        EXPECT_THROW(set.run(), rt::Error);
    }
    ASSERT_TRUE(QDir().rmdir(inTheWay));
    ASSERT_EQ(QDir(QString::fromStdString(tuik)).entryList(QDir::Files | QDir::Hidden).size(), 4);

    start("PALVEX");
    ASSERT_TRUE(mainWindowUp());
    const auto settled = [&] {
        return QDir(prog_.filePath("SYO_DATA/TUIK_DATA")).entryList(QDir::Files | QDir::Hidden).size() == 4 &&
               QDir(prog_.filePath("SYO_DATA")).entryList(QDir::Files | QDir::Hidden).size() == 1 &&
               QFileInfo(inTheWay).isFile();
    };
    EXPECT_TRUE(waitFor(settled, 10000));
    for (const char* ext : exts)
        EXPECT_EQ(fileBytes(("SYO_DATA/TUIK_DATA/" + stem + "." + ext).toUtf8().constData()), QByteArray("new ") + ext);
    EXPECT_EQ(fileBytes(("SYO_DATA/" + stem + ".palv").toUtf8().constData()), "prescription\r\n");
}

} // namespace
