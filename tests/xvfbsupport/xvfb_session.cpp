#include "tests/xvfbsupport/xvfb_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <cstring>
#include <sys/prctl.h>
#include <unistd.h>

namespace xvfb {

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

} // namespace

bool waitFor(const std::function<bool()>& cond, int ms)
{
    for (int t = 0; t < ms; t += 100) {
        if (cond())
            return true;
        QThread::msleep(100);
    }
    return cond();
}

void killAllOf(const QString& exe)
{
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs))
        if (pid.at(0).isDigit() && QFileInfo("/proc/" + pid + "/exe").symLinkTarget() == exe)
            kill(pid.toInt(), SIGKILL);
}

bool Session::installed() { return QFileInfo::exists("/usr/bin/Xvfb"); }

bool Session::start(int w, int h, bool frameBuffer)
{
    QStringList args{"-displayfd", "1", "-screen", "0", QString("%1x%2x24").arg(w).arg(h), "-nolisten", "tcp"};
    if (frameBuffer) {
        fb_ = std::make_unique<QTemporaryDir>();
        if (!fb_->isValid())
            return false;
        args << "-fbdir" << fb_->path();
    }
    // Xvfb picks a free display and names it once it takes connections: a number of our own
    // choosing may belong to another test's server, or to a dead one's socket.
    const pid_t parent = getpid();
    xvfb_.setChildProcessModifier([parent] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
    });
    xvfb_.start("/usr/bin/Xvfb", args);
    if (!xvfb_.waitForStarted())
        return false;
    QByteArray number;
    if (!waitFor([&] {
            xvfb_.waitForReadyRead(100);
            number += xvfb_.readAllStandardOutput();
            return number.endsWith('\n');
        }, 10000))
        return false;
    display_ = ":" + QString::fromLatin1(number.trimmed());
    return true;
}

void Session::stop()
{
    if (xvfb_.state() == QProcess::NotRunning)
        return;
    xvfb_.terminate();
    if (!xvfb_.waitForFinished(5000)) {
        xvfb_.kill();
        xvfb_.waitForFinished();
    }
}

QImage Session::screen() const { return fb_ ? readFrameBuffer(fb_->filePath("Xvfb_screen0")) : QImage(); }

bool Session::xdo(const QStringList& args, int ms) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start("xdotool", args);
    return p.waitForFinished(ms) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace xvfb
