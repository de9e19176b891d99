// A procedure that pauses keeps its windows alive on a real X display: what is exposed is
// painted again at once, and what the user does waits for the procedure to end.
#include <QApplication>
#include <QImage>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/harness.h"
#include "tests/xvfbsupport/xvfb_session.h"

using namespace rt;

namespace {

constexpr QRgb kFormColour = 0x2060a0;   // the form's picture
constexpr QRgb kCoverColour = 0xff00ff;  // a window of another program laid over it

class Responsive : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!xvfb::Session::installed() || QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        ASSERT_TRUE(x_.start(800, 600));
        // This test program's application lives on that display.
        setenv("DISPLAY", x_.display().toLatin1().constData(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        test::app();
    }

    void TearDown() override { x_.stop(); }

    QRgb pixel(QPoint p) const
    {
        const QImage screen = x_.screen();
        return screen.isNull() ? 0 : screen.pixel(p) & 0xffffff;
    }

    void xdo(const QStringList& args) const { x_.xdo(args, 5000); }

    static void settle(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            processMessages();
            runEvents();
            QThread::msleep(5);
        }
    }

    xvfb::Session x_;
};

TEST_F(Responsive, ExposedWindowRepaintsDuringAPauseAndAClickWaitsForTheProcedure)
{
    std::vector<std::string> log;
    registerProcedure("BUTTON1_ON", [&] { log.push_back("click"); });
    registerProcedure("BUTTON2_ON", [&] {
        log.push_back("start");
        pause(3000);
        log.push_back("end");
    });

    FormDef def;
    def.name = "PAUSEFORM";
    def.caption = "処方一覧";
    def.outerW = 406;
    def.outerH = 328;
    ControlDef ok;
    ok.name = "BUTTON1";
    ok.kind = Kind::Button;
    ok.x = 20, ok.y = 20, ok.w = 120, ok.h = 40;
    ok.text = "戻る";
    ok.events = {"ON"};
    ControlDef go = ok;
    go.name = "BUTTON2";
    go.x = 20, go.y = 80;
    go.text = "作成";
    def.controls = {ok, go};
    std::unique_ptr<Form> form = createForm(def);
    form->picture().clear(Rgb{0x20, 0x60, 0xa0});
    form->show();
    QWidget* win = form->widget();
    const QPoint probe = win->mapToGlobal(QPoint(300, 200));
    const QPoint button = form->control("BUTTON1").widget()->mapToGlobal(QPoint(60, 20));
    settle(300);
    ASSERT_EQ(pixel(probe), kFormColour);

    // Another program's window over ours, painted.
    QWidget cover;
    cover.setWindowFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    cover.setAutoFillBackground(true);
    QPalette pal = cover.palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(kCoverColour));
    cover.setPalette(pal);
    cover.setGeometry(win->geometry());
    cover.show();
    settle(300);
    ASSERT_EQ(pixel(probe), kCoverColour);
    const QString coverId = QString::number(cover.winId());

    // While the procedure pauses, the cover goes away and the user clicks 戻る; the frame
    // buffer is read before the pause ends.
    std::atomic<QRgb> duringPause{0};
    std::thread user([&] {
        QThread::msleep(500);
        xdo({"windowunmap", "--sync", coverId});
        xdo({"mousemove", QString::number(button.x()), QString::number(button.y()), "click", "1"});
        QThread::msleep(1000);
        duringPause = pixel(probe);
    });
    postEvent("BUTTON2", "ON");
    runEvents();
    user.join();
    EXPECT_EQ(duringPause.load(), kFormColour) << "the exposed window was not painted during the pause";
    EXPECT_EQ(log, (std::vector<std::string>{"start", "end"}));

    // The click comes after the procedure, once.
    settle(500);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "end", "click"}));
    clearProcedures();
}

} // namespace
