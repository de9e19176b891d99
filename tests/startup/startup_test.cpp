#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/core/module.h"
#include "app/core/startup.h"
#include "launcher/launch.h"
#include "runtime/system/clipboard.h"
#include "runtime/system/system.h"
#include "runtime/text/text.h"
#include "tests/appsupport/app_fixture.h"
#include "tests/support/seams.h"

namespace palvex::test {
namespace {

std::string pathRecord(const std::string& utf8)
{
    std::string sjis = rt::toSjis(utf8);
    sjis.resize(1900, ' ');
    return sjis + std::string(100, '\0');
}

bool ended(const std::function<void()>& step)
{
    try {
        step();
    } catch (const rt::ProgramEnded&) {
        return true;
    }
    return false;
}

using StartupTest = MainformTest;

TEST_F(StartupTest, LaunchTokenIsTrimmedComparedAndAlwaysCleared)
{
    const std::string token = LAUNCH_TOKEN;
    struct Case {
        std::string clipboard;
        bool accepted;
    } cases[] = {
        {token, true},
        {"  " + token + "　 ", true},
        {"　" + token, true},
        {token + "\r\n", false},
        {"", false},
        {token.substr(0, 5), false},
    };
    for (const Case& c : cases) {
        h.dialogs.shown.clear();
        rt::setClipboardText(c.clipboard);
        if (!c.accepted)
            h.answer(rt::IDOK);
        const bool refused = ended(LAUNCH_CHECK);
        EXPECT_EQ(refused, !c.accepted) << c.clipboard;
        EXPECT_EQ(rt::clipboardText(), "") << c.clipboard;
        if (refused) {
            ASSERT_EQ(h.dialogs.shown.size(), 1u);
            EXPECT_EQ(h.dialogs.shown[0].title, "sorry  !");
            EXPECT_EQ(h.dialogs.shown[0].text, "このプログラムは、直接実行することはできません。  　 ");
            EXPECT_EQ(h.dialogs.shown[0].icon(), rt::MB_ICONEXCLAMATION);
        } else {
            EXPECT_TRUE(h.dialogs.shown.empty());
        }
    }
}

TEST_F(StartupTest, PictureOnlyClipboardIsRefused)
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(img);
    h.answer(rt::IDOK);
    EXPECT_TRUE(ended(LAUNCH_CHECK));
    EXPECT_EQ(rt::clipboardText(), "");
}

TEST_F(StartupTest, DataRootFileCases)
{
    struct Case {
        const char* what;
        std::optional<std::string> before;   // none: missing
        std::string root;
        std::optional<std::string> after;    // none: unchanged
    } cases[] = {
        {"missing", std::nullopt, "", pathRecord("")},
        {"empty file", std::string(), "", std::string()},
        {"blanks only", pathRecord("　　  "), "", std::nullopt},
        {"leading blank", pathRecord(" /srv/共有/PALVEXRX/"), "/srv/共有/PALVEXRX/", std::nullopt},
        {"longer file", pathRecord("/srv/x/PALVEXRX/") + std::string(500, 'z'), "/srv/x/PALVEXRX/", std::nullopt},
    };
    for (const Case& c : cases) {
        std::remove("DDRR.DRI");
        if (c.before)
            writeBytes("DDRR.DRI", *c.before);
        M.DATA_ROOT = "stale";
        READ_DATA_ROOT();
        EXPECT_EQ(M.DATA_ROOT, c.root) << c.what;
        EXPECT_EQ(bytes("DDRR.DRI"), c.after ? *c.after : *c.before) << c.what;
    }
}

TEST_F(StartupTest, ShortDataRootFileEndsWithTheDamagedFileMessage)
{
    writeBytes("DDRR.DRI", std::string(1000, ' '));
    h.answer(rt::IDOK);
    rt::setModuleErrorHandler([](const rt::Error& e) { MODULE_ERROR_HANDLER(e.number()); });
    EXPECT_TRUE(ended([] { rt::statement(READ_DATA_ROOT); }));
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "ERROR: 54");
    EXPECT_NE(h.dialogs.shown[0].text.find("ファイルに関するエラーが発生しました。\r\n"), std::string::npos);
    EXPECT_EQ(bytes("DDRR.DRI"), std::string(1000, ' '));
}

TEST_F(StartupTest, NetworkErrorsResetTheDataRootAndEnd)
{
    for (int number : {63, 75}) {
        h.dialogs.shown.clear();
        writeBytes("DDRR.DRI", pathRecord("/srv/gone/PALVEXRX/"));
        h.answer(rt::IDOK);
        EXPECT_TRUE(ended([&] { MODULE_ERROR_HANDLER(number); }));
        ASSERT_EQ(h.dialogs.shown.size(), 1u);
        EXPECT_EQ(h.dialogs.shown[0].title, "ERROR: " + std::to_string(number));
        EXPECT_EQ(h.dialogs.shown[0].text,
                  "ネットワークに問題が発生しました。　　　\r\n\r\n"
                  "本ソフトを再起動して「NETWORK」を再設定して下さい。　　　");
        EXPECT_EQ(bytes("DDRR.DRI"), pathRecord(""));
    }
}

TEST_F(StartupTest, UnreachableDataRootFailsAtTheFirstAccess)
{
    M.DATA_ROOT = folder() + "/nowhere/PALVEXRX/";
    h.answer(rt::IDOK);
    rt::setModuleErrorHandler([](const rt::Error& e) { MODULE_ERROR_HANDLER(e.number()); });
    EXPECT_TRUE(ended([] { rt::statement(FIRST_DATA_ACCESS); }));
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "ERROR: 63");
    EXPECT_EQ(bytes("DDRR.DRI"), pathRecord(""));
}

TEST_F(StartupTest, OtherErrorsPassSilently)
{
    EXPECT_FALSE(ended([] { MODULE_ERROR_HANDLER(1017); }));
    EXPECT_FALSE(ended([] { MODULE_ERROR_HANDLER(6); }));
    EXPECT_TRUE(h.dialogs.shown.empty());
}

TEST_F(StartupTest, FirstStartCreatesTheLocalFilesAndFolders)
{
    // The fixture ran the preparation in an empty program folder.
    EXPECT_EQ(bytes("DEF_DATA/KIKAN_B"), "");
    for (const char* f : {"DEF_DATA", "SYO_DATA", "SYO_DATA/TUIK_DATA", "USERS"})
        EXPECT_TRUE(QDir(f).exists()) << f;
    EXPECT_EQ(M.MAINFORM->widget()->windowTitle().toStdString(), "Palvex ver.1.13");
    EXPECT_EQ(M.BUTTON149->text(), "Nunbering(Sc.Lock)");
    EXPECT_FALSE(M.MAINFORM->enabled());
    EXPECT_FALSE(M.MAINFORM->visible());
}

TEST_F(StartupTest, UserKeyCases)
{
    const std::string computer = rt::trimBlanks(rt::computerName());
    struct Case {
        const char* what;
        std::optional<std::string> before;
        std::string key;
        std::optional<std::string> after;
    } cases[] = {
        {"missing", std::nullopt, computer, pathRecord(computer)},
        {"empty file", std::string(), computer, std::string()},
        {"blanks", pathRecord("   "), computer, std::nullopt},
        {"staff key", pathRecord("山田　花子_" + computer + "   "), "山田　花子_" + computer, std::nullopt},
        {"path in key", pathRecord("../../etc"), computer, std::nullopt},
        {"separator in key", pathRecord("a/b"), computer, std::nullopt},
    };
    for (const Case& c : cases) {
        std::remove("USER_NAME");
        if (c.before)
            writeBytes("USER_NAME", *c.before);
        SETTLE_USER_KEY();
        EXPECT_EQ(M.USER_KEY, c.key) << c.what;
        EXPECT_EQ(bytes("USER_NAME"), c.after ? *c.after : *c.before) << c.what;
    }
}

TEST_F(StartupTest, SecondInstanceIsRefused)
{
    // The mark lives in the user's runtime folder; a test_startup of another build running
    // meanwhile would hold it there first. This test's own folder keeps the two apart.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    SINGLE_INSTANCE_CHECK();
    EXPECT_TRUE(h.dialogs.shown.empty());
    h.answer(rt::IDOK);
    EXPECT_TRUE(ended(SINGLE_INSTANCE_CHECK));
    if (oldRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "PREVINSTANCE !");
    EXPECT_EQ(rt::toSjis(h.dialogs.shown[0].text).substr(16, 2), "\x81\x7c");
}

// A mark that cannot be made (here a folder lies where its lock file belongs) is no network
// failure: the start goes on, and the shared data root stays as it was.
TEST_F(StartupTest, UnmakeableInstanceMarkNeitherRefusesNorResetsTheDataRoot)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QString mark = QString::fromStdString(instanceMarkName()) + ".lock";
    ASSERT_TRUE(QDir(runtime.path()).mkdir(mark));
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    writeBytes("DDRR.DRI", pathRecord("/srv/共有/PALVEXRX/"));
    rt::setModuleErrorHandler([](const rt::Error& e) { MODULE_ERROR_HANDLER(e.number()); });
    const bool refused = ended([] { rt::statement(SINGLE_INSTANCE_CHECK); });
    if (oldRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_EQ(bytes("DDRR.DRI"), pathRecord("/srv/共有/PALVEXRX/"));
}

TEST(Launcher, DisplayHeightRule)
{
    struct Case {
        int height;
        const char* names;
    } cases[] = {{600, "1024×768"}, {766, "1024×768"}, {767, "1280×1024"}, {958, "1280×1024"}, {959, nullptr}, {1200, nullptr}};
    for (const Case& c : cases) {
        auto refusal = launcher::displayRefusal(c.height);
        if (!c.names) {
            EXPECT_FALSE(refusal) << c.height;
            continue;
        }
        ASSERT_TRUE(refusal) << c.height;
        EXPECT_NE(refusal->find(c.names), std::string::npos) << c.height;
        EXPECT_NO_THROW(rt::toSjis(*refusal));
    }
    EXPECT_NE(launcher::displayRefusal(800)->find("2024年"), std::string::npos);
}

} // namespace
} // namespace palvex::test
