// PURGEX's clean-up in this process (the clipboard is the test's own), then the real program
// on a virtual X display, handed its work by the main program's hand-over.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/module.h"
#include "app/store/delete.h"
#include "purge/cleanup_marker.h"
#include "purge/purge.h"
#include "runtime/system/clipboard.h"
#include "runtime/text/text.h"
#include "tests/support/harness.h"
#include "tests/xvfbsupport/xvfb_session.h"

namespace {

namespace fs = std::filesystem;
using palvex::CLEANUP_MARKER;

const std::string kStem = "2024_06_03_山田　太郎";
const char* const kCompanionExts[] = {".talv", ".galv", ".kalv", ".salv"};

void writeFile(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A stored prescription with its four companions under `root`.
void writeStoredSet(const std::string& root, const std::string& stem)
{
    writeFile(root + "SYO_DATA/" + stem + ".palv", rt::toSjis("0\r\n山田　太郎\r\n"));
    for (const char* ext : kCompanionExts)
        writeFile(root + "SYO_DATA/TUIK_DATA/" + stem + ext, "x");
}

bool storedSetGone(const std::string& root, const std::string& stem)
{
    bool gone = !fs::exists(root + "SYO_DATA/" + stem + ".palv");
    for (const char* ext : kCompanionExts)
        gone = gone && !fs::exists(root + "SYO_DATA/TUIK_DATA/" + stem + ext);
    return gone;
}

void writeDeleteList(const std::string& root, const std::vector<std::string>& paths)
{
    std::string text;
    for (const std::string& p : paths)
        text += "\"" + p + "\"\r\n";
    writeFile(root + "DEF_DATA/DELETE_1", rt::toSjis(text));
}

class PurgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        old_ = fs::current_path();
        fs::current_path(dir_.path().toStdString());
        for (const char* f : {"DEF_DATA", "SYO_DATA/TUIK_DATA", "USERS"})
            fs::create_directories(f);
    }
    void TearDown() override
    {
        rt::clearClipboard();
        fs::current_path(old_);
    }
    std::string abs(const std::string& relative) const { return dir_.path().toStdString() + "/" + relative; }

    rt::test::Harness h;
    QTemporaryDir dir_;
    fs::path old_;
};

TEST_F(PurgeTest, WithoutTheMarkerItRefusesAndDeletesNothing)
{
    writeStoredSet("", kStem);
    writeDeleteList("", {"SYO_DATA/" + kStem + ".palv"});
    for (const std::string& clip : std::vector<std::string>{"", "PALVEX", std::string(CLEANUP_MARKER) + "x"}) {
        rt::setClipboardText(clip);
        h.answer(rt::IDOK);
        palvex::purge::PURGE_START();
        ASSERT_EQ(h.dialogs.shown.size(), 1u) << clip;
        EXPECT_EQ(h.dialogs.shown[0].text, "このプログラムは、単独では実行できません。       ");
        EXPECT_EQ(h.dialogs.shown[0].title, "SORRY !");
        EXPECT_EQ(h.dialogs.shown[0].style, rt::MB_OK | rt::MB_ICONINFORMATION);
        EXPECT_EQ(rt::clipboardText(), "");
        EXPECT_FALSE(storedSetGone("", kStem));
        EXPECT_TRUE(fs::exists("DEF_DATA/DELETE_1"));
        h.dialogs.shown.clear();
    }
}

TEST_F(PurgeTest, ListedStoredFileAndCompanionsGoAndTheMarkerStays)
{
    writeStoredSet("", kStem);
    writeStoredSet("", "2024_06_04_鈴木　一郎");
    writeDeleteList("", {"  SYO_DATA/" + kStem + ".palv "});
    rt::setClipboardText(std::string(" ") + CLEANUP_MARKER + " ");
    palvex::purge::PURGE_START();
    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_TRUE(storedSetGone("", kStem));
    EXPECT_FALSE(storedSetGone("", "2024_06_04_鈴木　一郎"));
    EXPECT_FALSE(fs::exists("DEF_DATA/DELETE_1"));
    EXPECT_TRUE(fs::is_directory("SYO_DATA/TUIK_DATA"));
    EXPECT_EQ(rt::trimBlanks(rt::clipboardText()), CLEANUP_MARKER);
    // DDRR.DRI was missing: it is created, with an empty data root.
    std::string blankRecord(1900, ' ');
    blankRecord.append(100, '\0');
    EXPECT_EQ(readFile("DDRR.DRI"), blankRecord);
}

TEST_F(PurgeTest, PathsOutsideTheStoredFolderAreLeftAlone)
{
    QTemporaryDir elsewhere;
    const std::string outside = elsewhere.path().toStdString() + "/victim.palv";
    writeFile(outside, "keep");
    writeFile("DEF_DATA/KIKAN_B", "keep");
    writeFile("SYO_DATA/TUIK_DATA/a.talv", "keep");
    writeFile("SYO_DATA/inner/b.palv", "keep");
    writeFile("USERS/PC1", "keep");
    const std::vector<std::string> listed = {
        "DEF_DATA/KIKAN_B",          "SYO_DATA/../DEF_DATA/KIKAN_B", "SYO_DATA/TUIK_DATA/a.talv",
        "SYO_DATA/inner/b.palv",     outside,                        "SYO_DATA\\..\\USERS\\PC1",
        "./SYO_DATA/../USERS/PC1",   "SYO_DATA/",                    "SYO_DATA/..",
    };
    for (const std::string& path : listed) {
        writeDeleteList("", {path});
        rt::setClipboardText(CLEANUP_MARKER);
        palvex::purge::PURGE_START();
        EXPECT_FALSE(fs::exists("DEF_DATA/DELETE_1")) << path;
    }
    for (const std::string& kept : {outside, abs("DEF_DATA/KIKAN_B"), abs("SYO_DATA/TUIK_DATA/a.talv"),
                                    abs("SYO_DATA/inner/b.palv"), abs("USERS/PC1")})
        EXPECT_EQ(readFile(kept), "keep") << kept;
    EXPECT_TRUE(h.dialogs.shown.empty());
}

// Links are resolved before anything is deleted: a listed path whose real folder is not the
// real SYO_DATA stays, a listed link goes itself, and its target stays.
TEST_F(PurgeTest, LinksLeadNowhereOutOfTheStoredFolder)
{
    QTemporaryDir elsewhere;
    const std::string out = elsewhere.path().toStdString() + "/";
    for (const char* f : {"victim.palv", "target.palv", "companion.talv", "tuik/山田.talv", "sub/x"})
        writeFile(out + f, "keep");
    writeFile("SYO_DATA/victim.palv", "keep");
    fs::create_directory_symlink(out + "sub", "SYO_DATA/lnk");
    fs::create_symlink(out + "target.palv", "SYO_DATA/alias.palv");
    fs::create_symlink(out + "companion.talv", "SYO_DATA/TUIK_DATA/alias.talv");
    writeFile("SYO_DATA/TUIK_DATA/alias.galv", "x");

    for (const char* listed : {"SYO_DATA/lnk/../victim.palv", "SYO_DATA/lnk", "SYO_DATA/alias.palv"}) {
        writeDeleteList("", {std::string(listed)});
        rt::setClipboardText(CLEANUP_MARKER);
        palvex::purge::PURGE_START();
    }
    for (const char* kept : {"victim.palv", "target.palv", "companion.talv", "sub/x"})
        EXPECT_EQ(readFile(out + kept), "keep") << kept;
    EXPECT_EQ(readFile("SYO_DATA/victim.palv"), "keep");
    EXPECT_FALSE(fs::exists(fs::symlink_status("SYO_DATA/alias.palv")));
    EXPECT_FALSE(fs::exists(fs::symlink_status("SYO_DATA/TUIK_DATA/alias.talv")));
    EXPECT_FALSE(fs::exists("SYO_DATA/TUIK_DATA/alias.galv"));
    // A listed link to a folder is a link in SYO_DATA: it goes, the folder stays.
    EXPECT_FALSE(fs::exists(fs::symlink_status("SYO_DATA/lnk")));

    // A TUIK_DATA that leads elsewhere gives up no companion.
    const std::string root = abs("share/PALVEXRX/");
    fs::create_directories(root + "SYO_DATA");
    fs::create_directories(root + "DEF_DATA");
    fs::create_directory_symlink(out + "tuik", root + "SYO_DATA/TUIK_DATA");
    writeFile(root + "SYO_DATA/山田.palv", "x");
    writeDeleteList(root, {root + "SYO_DATA/山田.palv"});
    palvex::purge::PURGE_LISTED(root);
    EXPECT_FALSE(fs::exists(root + "SYO_DATA/山田.palv"));
    EXPECT_EQ(readFile(out + "tuik/山田.talv"), "keep");
}

TEST_F(PurgeTest, SharedDataRootFromThePathFile)
{
    const std::string root = abs("share/PALVEXRX/");
    writeStoredSet(root, kStem);
    writeStoredSet("", kStem);   // the same name in the program folder stays
    writeDeleteList(root, {root + "SYO_DATA/" + kStem + ".palv"});
    std::string record = rt::toSjis(root);
    record.resize(1900, ' ');
    record.append(100, '\0');
    writeFile("DDRR.DRI", record);
    rt::setClipboardText(CLEANUP_MARKER);
    palvex::purge::PURGE_START();
    EXPECT_TRUE(storedSetGone(root, kStem));
    EXPECT_FALSE(fs::exists(root + "DEF_DATA/DELETE_1"));
    EXPECT_FALSE(storedSetGone("", kStem));
    EXPECT_EQ(readFile("DDRR.DRI"), record);
}

// ---- The real program --------------------------------------------------------------------

// Runs in a copy of this test program inside the temporary program folder, on the virtual
// display: the main program's hand-over, which starts the PURGEX beside it and waits.
TEST(PurgeChild, ChildHandOverFromTheProgramFolder)
{
    if (qgetenv("PALVEX_PURGE_CHILD") != "1")
        GTEST_SKIP() << "runs only as the child of RealPurgex";
    rt::test::app();
    palvex::resetModule();
    palvex::HAND_OVER_TO_PURGEX("SYO_DATA/" + kStem + ".palv");
    EXPECT_EQ(rt::clipboardText(), CLEANUP_MARKER);
}

TEST(RealPurgex, DeletesWhatTheMainProgramHandsOver)
{
    if (!xvfb::Session::installed())
        GTEST_SKIP() << "Xvfb is not installed";
    if (qgetenv("PALVEX_PURGE_CHILD") == "1")
        GTEST_SKIP();
    QTemporaryDir prog;
    ASSERT_TRUE(prog.isValid());
    const std::string p = prog.path().toStdString() + "/";
    ASSERT_TRUE(QFile::copy(QString(PALVEX_BIN_DIR) + "/PURGEX", prog.filePath("PURGEX")));
    ASSERT_TRUE(QFile::copy(QFileInfo("/proc/self/exe").symLinkTarget(), prog.filePath("test_purge")));
    for (const char* f : {"DEF_DATA", "SYO_DATA/TUIK_DATA", "USERS"})
        fs::create_directories(p + f);
    writeStoredSet(p, kStem);
    writeStoredSet(p, "2024_06_04_鈴木　一郎");

    xvfb::Session x;
    ASSERT_TRUE(x.start(1280, 1024, false));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("PALVEX_PURGE_CHILD", "1");
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(prog.path());
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(prog.filePath("test_purge"), {"--gtest_filter=PurgeChild.*"});
    ASSERT_TRUE(child.waitForStarted());
    const bool ended = child.waitForFinished(60000);
    if (!ended)
        child.kill();
    const QString out = QString::fromUtf8(child.readAll());
    ASSERT_TRUE(ended) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();

    EXPECT_TRUE(storedSetGone(p, kStem));
    EXPECT_FALSE(fs::exists(p + "DEF_DATA/DELETE_1"));
    EXPECT_FALSE(storedSetGone(p, "2024_06_04_鈴木　一郎"));
    EXPECT_TRUE(fs::exists(p + "DDRR.DRI"));
}

} // namespace
