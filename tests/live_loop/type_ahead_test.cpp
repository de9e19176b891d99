// Keys typed right after the stroke that opens or closes a form, through the X server with a
// window manager running: each lands whole in the box that has the focus then, over many
// rounds; and a Return typed ahead of a question answers it.
#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <memory>
#include <signal.h>
#include <sys/prctl.h>

#include "app/core/module.h"
#include "app/master/master_forms.h"
#include "app/store/new_prescription.h"
#include "app/store/store.h"
#include "runtime/forms/control_def.h"
#include "runtime/forms/dialogs.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "tests/live_loop/live_loop_fixture.h"

using palvex::test::LiveLoopTest;
using palvex::test::smallForm;

namespace {

constexpr int kRounds = 20;

// Qt's own message boxes, each known to the user's thread once it is asked for.
class WatchedDialogs : public rt::DialogProvider {
public:
    explicit WatchedDialogs(rt::DialogProvider& real) : real_(real) {}
    int message(const rt::MessageRequest& req) override
    {
        ++asked;
        return real_.message(req);
    }
    std::string input(const rt::InputRequest& req) override { return real_.input(req); }
    void beep() override { real_.beep(); }
    std::atomic<int> asked{0};

private:
    rt::DialogProvider& real_;
};

// How a person strokes: the button held 50 to 300 ms, the first key 10 to 20 ms after the
// release, the keys 15 ms apart.
struct Pace {
    int holdMs, gapMs;
};
Pace pace(int round)
{
    return {50 + round * 250 / (kRounds - 1), 10 + round % 11};
}
QString seconds(int ms)
{
    return QString::number(ms / 1000.0, 'f', 3);
}

// Should the keys go astray, whatever waits for them is closed after a while all the same,
// so that a failing round cannot hold the loop.
class Guard {
public:
    Guard()
    {
        t_.setSingleShot(true);
        QObject::connect(&t_, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
            for (const char* name : {"SUBFORM", "FORM13"})
                if (rt::Form* f = rt::findForm(name))
                    f->hide();
        });
        t_.start(8000);
    }

private:
    QTimer t_;
};

class TypeAhead : public LiveLoopTest {
protected:
    void SetUp() override
    {
        if (!setUpUnderWindowManager())
            return;
        opener = rt::createForm(smallForm("OPENER", 700, 100, "EDIT81", "BUTTON81"));
        sub = rt::createForm(smallForm("SUBFORM", 700, 400, "EDIT71", "BUTTON71"));
        opener->show();
        loopFor(500);
        real_ = &rt::dialogProvider();
        rt::setDialogProvider(nullptr);
        dialogs = std::make_unique<WatchedDialogs>(rt::dialogProvider());
        rt::setDialogProvider(dialogs.get());
    }
    void TearDown() override
    {
        userWait();
        if (dialogs)
            rt::setDialogProvider(&h.dialogs);
        loopFor(200);
        opener.reset();
        sub.reset();
        LiveLoopTest::TearDown();
    }
    rt::Control& c(rt::Form& f, const char* name) { return f.control(name); }

    // The user presses the button, holds it, lets go, and types `text` right after.
    QStringList strokeThenType(rt::Control& button, Pace p, const char* text) const
    {
        const QPoint at = onScreen(button);
        return {"mousemove", QString::number(at.x()), QString::number(at.y()), "mousedown", "1", "sleep",
                seconds(p.holdMs), "mouseup", "1", "sleep", seconds(p.gapMs), "type", "--delay", "15", text};
    }
    // Return, then `text` right after.
    static QStringList returnThenType(Pace p, const char* text)
    {
        return {"keydown", "Return", "sleep", "0.06", "keyup", "Return", "sleep", seconds(p.gapMs), "type", "--delay",
                "15", text};
    }
    // The loop runs until the user is done and `done` holds (at most 10 s).
    bool served(const std::function<bool()>& done)
    {
        return loopUntil([&] { return userDone() && done(); }, 10000);
    }

    std::unique_ptr<rt::Form> opener, sub;
    std::unique_ptr<WatchedDialogs> dialogs;

private:
    rt::DialogProvider* real_ = nullptr;
};

// 「診 療 科」 opens the department list (a form of its own, on top); then the same button
// opens a modal form instead.
TEST_F(TypeAhead, KeysAfterAClickThatOpensAFormLandInItsBox)
{
    palvex::registerListEditorProcedures();
    int whole = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        palvex::M.MAINFORM->show();
        loopFor(300);
        user(strokeThenType(*palvex::M.BUTTON4, pace(round), "abc123"));
        const bool up = served([] {
            return palvex::FORM2_HOLDER().loaded() && palvex::FORM2_HOLDER().get()->control("EDIT55").text() == "abc123";
        });
        const std::string got =
            palvex::FORM2_HOLDER().loaded() ? palvex::FORM2_HOLDER().get()->control("EDIT55").text() : "(no form)";
        EXPECT_TRUE(up) << "name box: " << got;
        whole += up;
        if (palvex::FORM2_HOLDER().loaded())
            rt::postEvent("BUTTON61", "ON");
        ASSERT_TRUE(loopUntil([] { return !palvex::FORM2_HOLDER().loaded(); }, 5000));
    }
    std::printf("department list: %d of %d whole\n", whole, kRounds);

    rt::registerProcedure("BUTTON4_ON", [&] {
        c(*sub, "EDIT71").setFocus();
        sub->showModal();
    });
    rt::registerProcedure("EDIT71_CHANGE", [&] {
        if (c(*sub, "EDIT71").text() == "abc123")
            sub->hide();
    });
    whole = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        c(*sub, "EDIT71").setText("");
        palvex::M.EDIT33->setText("");
        palvex::M.MAINFORM->show();
        loopFor(300);
        Guard guard;
        user(strokeThenType(*palvex::M.BUTTON4, pace(round), "abc123"));
        const bool up = served([&] { return c(*sub, "EDIT71").text() == "abc123"; });
        EXPECT_TRUE(up) << "modal box: " << c(*sub, "EDIT71").text();
        EXPECT_EQ(palvex::M.EDIT33->text(), "");
        whole += up;
        sub->hide();
        loopFor(300);
    }
    std::printf("modal form: %d of %d whole\n", whole, kRounds);
}

// The prescription saved: its question answered with Return, then the status form 「ステータス」
// with Return too (its first status); the name box has the focus after, and takes the keys,
// also those typed before the window manager has given the main window the keyboard.
TEST_F(TypeAhead, KeysAfterTheStatusFormAnsweredWithReturnLandInTheNameBox)
{
    palvex::registerStoreProcedures();
    const palvex::test::FormUpWatch status("FORM13");
    int whole = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        palvex::M.EDIT50->setText("令和06年06月03日");
        palvex::M.EDIT53->setText("Rp1　カロナール錠２００ｍｇ　３錠\r\n　　分３　毎食後　５日分");
        palvex::M.EDIT33->setText("YAMADA" + std::string(1, char('A' + round)));
        palvex::M.MAINFORM->show();
        loopFor(300);
        const int before = dialogs->asked;
        Guard guard;
        user(clickAt(onScreen(*palvex::M.BUTTON16)));
        userWait();
        // Return for the question once it is up (a second user of its own), then Return for
        // the status form once that is up, and the keys right after.
        std::thread question([&] {
            for (int i = 0; i < 10000 && dialogs->asked == before; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (std::system("xdotool sleep 0.5 key Return") != 0)
                std::printf("xdotool failed\n");
        });
        userWhen([&] { return status.up(); }, QStringList{"sleep", "0.5"} + returnThenType(pace(round), "xyz123"),
                 15000);
        const bool up = served([&] { return !rt::procedureRunning() && palvex::M.EDIT33->text() == "xyz123"; });
        question.join();
        EXPECT_TRUE(up) << "name box: " << palvex::M.EDIT33->text();
        whole += up;
        ASSERT_TRUE(loopUntil([&] { return !rt::procedureRunning(); }, 5000));
    }
    std::printf("after the status form: %d of %d whole\n", whole, kRounds);
}

// 「新規作成」 asks first; Return, typed right after the click and so often before the question
// is up, answers Yes; the window is cleared and the name box has the focus: it takes the keys
// typed right after the Return, none of them lost to the question or behind it.
TEST_F(TypeAhead, KeysAfterAMessageBoxAnsweredWithReturnLandInTheNameBox)
{
    palvex::registerNewPrescriptionProcedures();
    int whole = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        palvex::M.EDIT33->setText("");
        palvex::M.CHANGE_COUNT = 0;
        palvex::M.MAINFORM->show();
        loopFor(300);
        const int before = dialogs->asked;
        Guard guard;
        const Pace p = pace(round);
        const QPoint at = onScreen(*palvex::M.BUTTON18);
        user({"mousemove", QString::number(at.x()), QString::number(at.y()), "mousedown", "1", "sleep",
              seconds(p.holdMs), "mouseup", "1", "sleep", seconds(p.gapMs), "key", "Return", "sleep", seconds(p.gapMs),
              "type", "--delay", "15", "xyz123"});
        const bool up = served([&] { return !rt::procedureRunning() && palvex::M.EDIT33->text() == "xyz123"; });
        EXPECT_TRUE(up) << "name box: " << palvex::M.EDIT33->text();
        EXPECT_EQ(dialogs->asked, before + 1);
        whole += up;
        ASSERT_TRUE(loopUntil([&] { return !rt::procedureRunning(); }, 5000));
    }
    std::printf("after a message box: %d of %d whole\n", whole, kRounds);
}

TEST_F(TypeAhead, ReturnTypedAheadOfAQuestionAnswersItAndTheButtonRunsOnce)
{
    int runs = 0;
    std::vector<int> answers;
    rt::registerProcedure("BUTTON81_ON", [&] {
        ++runs;
        rt::pause(300);
        answers.push_back(rt::msgBox("続けますか？", rt::MB_YESNO | rt::MB_ICONQUESTION, "PALVEX", opener.get()));
    });
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        runs = 0;
        answers.clear();
        c(*opener, "BUTTON81").setFocus();
        loopFor(300);
        // Escape later answers No to a question still waiting (on the button it does nothing).
        user({"key", "--delay", "40", "Return", "Return", "sleep", "2.5", "key", "Escape", "sleep", "1.5", "key",
              "Escape"});
        loopUntil([&] { return userDone() && !rt::procedureRunning(); }, 15000);
        loopFor(300);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(answers, std::vector<int>{rt::IDYES});
    }
}

} // namespace
