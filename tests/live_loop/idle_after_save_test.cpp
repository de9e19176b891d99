// A save answered through the X server, its question in Qt's own message box answered with
// the Return key: the Return's release goes to whatever window is left, and the idle main
// window must wait afterwards as it waited before.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "app/core/main_loop_keys.h"
#include "app/core/module.h"
#include "app/store/store.h"
#include "runtime/forms/dialogs.h"
#include "tests/support/seams.h"
#include "tests/live_loop/live_loop_fixture.h"

using namespace palvex;
using palvex::test::LiveLoopTest;

namespace {

// Qt's message boxes, the moment each is asked for known to the user's thread.
class WatchedDialogs : public rt::DialogProvider {
public:
    explicit WatchedDialogs(rt::DialogProvider& real) : real_(real) {}
    int message(const rt::MessageRequest& req) override
    {
        ++asked;
        std::printf("message box: %s\n", req.title.c_str());
        return real_.message(req);
    }
    std::string input(const rt::InputRequest& req) override { return real_.input(req); }
    void beep() override { real_.beep(); }

    std::atomic<int> asked{0};

private:
    rt::DialogProvider& real_;
};

class IdleAfterSave : public LiveLoopTest {
protected:
    void TearDown() override
    {
        userWait();
        rt::setDialogProvider(&h.dialogs);
        LiveLoopTest::TearDown();
    }
    // Passes of the main loop in two seconds of the user doing nothing.
    int idlePasses()
    {
        loopFor(1000);
        int passes = 0;
        loopUntil([&] { return ++passes, false; }, 2000);
        return passes;
    }
};

TEST_F(IdleAfterSave, TheIdleMainWindowWaitsAfterASaveAnsweredWithReturn)
{
    registerStoreProcedures();
    M.EDIT50->setText("令和06年06月03日");
    M.EDIT53->setText("Rp1　カロナール錠２００ｍｇ　３錠\r\n　　分３　毎食後　５日分");
    act(clickAt(onScreen(*M.EDIT33)) + QStringList{"type", "--delay", "50", "YAMADA"}, 300);
    ASSERT_EQ(M.EDIT33->text(), "YAMADA");
    const int before = idlePasses();

    rt::setDialogProvider(nullptr);
    WatchedDialogs dialogs(rt::dialogProvider());
    rt::setDialogProvider(&dialogs);
    // 「保存」 while the program is busy; then, once the question is up, Return for Yes (held as
    // long as a finger holds it: the box is gone before it comes up), and the
    // status 「処方業務は完了しました(済)」 clicked on the centred status form.
    user(clickAt(onScreen(*M.BUTTON16)));
    userWait();
    const QPoint status(1280 / 2 - 850 / 2 + 21 + 147, 1024 / 2 - 190 / 2 + 77 + 28);
    userWhen([&] { return dialogs.asked.load() > 0; },
             QStringList{"sleep", "0.8", "mousemove", "640", "512", "keydown", "Return", "sleep", "0.1", "keyup",
                         "Return", "sleep", "1.5"} + clickAt(status),
             30000);
    namespace fs = std::filesystem;
    const auto saved = [] {
        std::error_code ec;
        return fs::exists("SYO_DATA/2024_06_03_YAMADA.palv", ec);
    };
    ASSERT_TRUE(loopUntil([&] { return userDone() && saved() && !rt::procedureRunning(); }, 60000))
        << "nothing saved; message boxes asked: " << dialogs.asked.load();
    EXPECT_EQ(dialogs.asked.load(), 1);
    // The status clicked is stored: the eighth item of the extras file.
    const QStringList items =
        QString::fromStdString(bytes("SYO_DATA/TUIK_DATA/2024_06_03_YAMADA.talv")).split(',');
    ASSERT_GT(items.size(), 8);
    EXPECT_EQ(items[7].toStdString(), "\"1\"") << "済";

    const int after = idlePasses();
    std::printf("loop passes in 2 s while idle: %d before the save, %d after\n", before, after);
    // A loop that never idles makes a pass each 20 ms pause, 100 in two seconds.
    EXPECT_LE(after, 2 * before + 10) << "before the save: " << before;
}

} // namespace
