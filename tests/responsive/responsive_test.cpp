// A procedure that pauses keeps its windows alive on a real X display: what is exposed is
// painted again at once, and what the user does waits for the procedure to end.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tests/support/harness.h"

using namespace rt;

namespace {

quint32 be32(const QByteArray& b, int off)
{
    auto u = [&](int i) { return quint32(quint8(b[off + i])); };
    return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}

// The screen as Xvfb keeps it in its frame-buffer file (XWD, 32 bits a pixel).
QImage readFrameBuffer(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    if (b.size() < 100)
        return {};
    const quint32 headerSize = be32(b, 0), width = be32(b, 16), height = be32(b, 20);
    const quint32 bpp = be32(b, 44), bytesPerLine = be32(b, 48), ncolors = be32(b, 76);
    const qint64 data = headerSize + ncolors * 12;
    if (bpp != 32 || data + qint64(bytesPerLine) * height > b.size())
        return {};
    QImage img(int(width), int(height), QImage::Format_RGB32);
    for (quint32 y = 0; y < height; ++y)
        memcpy(img.scanLine(int(y)), b.constData() + data + y * bytesPerLine, width * 4);
    return img;
}

constexpr QRgb kFormColour = 0x2060a0;   // the form's picture
constexpr QRgb kCoverColour = 0xff00ff;  // a window of another program laid over it

class Responsive : public ::testing::Test {
protected:
    void SetUp() override
    {
        xdotool_ = QStandardPaths::findExecutable("xdotool");
        if (!QFileInfo::exists("/usr/bin/Xvfb") || xdotool_.isEmpty())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        ASSERT_TRUE(fb_.isValid());
        xvfb_.start("/usr/bin/Xvfb", {"-displayfd", "1", "-screen", "0", "800x600x24", "-fbdir", fb_.path(),
                                      "-nolisten", "tcp"});
        ASSERT_TRUE(xvfb_.waitForStarted());
        QByteArray number;
        for (int t = 0; t < 100 && !number.endsWith('\n'); ++t) {
            xvfb_.waitForReadyRead(100);
            number += xvfb_.readAllStandardOutput();
        }
        ASSERT_TRUE(number.endsWith('\n'));
        display_ = ":" + number.trimmed();
        // This test program's application lives on that display.
        setenv("DISPLAY", display_.constData(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        test::app();
    }

    void TearDown() override
    {
        xvfb_.terminate();
        xvfb_.waitForFinished(5000);
    }

    QRgb pixel(QPoint p) const
    {
        const QImage screen = readFrameBuffer(fb_.filePath("Xvfb_screen0"));
        return screen.isNull() ? 0 : screen.pixel(p) & 0xffffff;
    }

    void xdo(const QStringList& args) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromLatin1(display_));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(xdotool_, args);
        p.waitForFinished(5000);
    }

    static void settle(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            processMessages();
            runEvents();
            QThread::msleep(5);
        }
    }

    QTemporaryDir fb_;
    QProcess xvfb_;
    QByteArray display_;
    QString xdotool_;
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
