// The floor of the start-up figure: a bare Qt window of the main window's size and colour.
// With "--watch FRAMEBUFFER TIMEOUT_MS" it instead waits until a window of that colour covers
// most of the main window's area on the Xvfb screen, and prints the time (ns since the epoch).
#include <QApplication>
#include <QFile>
#include <QThread>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

quint32 be32(const char* b) { return quint32(quint8(b[0])) << 24 | quint32(quint8(b[1])) << 16 | quint32(quint8(b[2])) << 8 | quint8(b[3]); }

// Pixels of the colour, every 8th in both directions, in the XWD frame buffer.
int colourCount(const QByteArray& b)
{
    if (b.size() < 100)
        return 0;
    const char* d = b.constData();
    const quint32 header = be32(d), width = be32(d + 16), height = be32(d + 20), bpl = be32(d + 48), ncolors = be32(d + 76);
    const qint64 data = header + ncolors * 12;
    if (data + qint64(bpl) * height > b.size())
        return 0;
    int n = 0;
    for (quint32 y = 0; y < height; y += 8)
        for (quint32 x = 0; x < width; x += 8) {
            quint32 px;
            std::memcpy(&px, d + data + y * bpl + x * 4, 4);
            n += (px & 0xffffff) == 0xf1f5fa;
        }
    return n;
}

int watch(const char* path, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && colourCount(f.readAll()) > 2500) {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("%lld\n", (long long)std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
            return 0;
        }
        QThread::usleep(500);
    }
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--watch") == 0)
        return watch(argv[2], std::atoi(argv[3]));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QWidget w;
    w.setFixedSize(1018, 982);
    w.setAutoFillBackground(true);
    QPalette p = w.palette();
    p.setColor(QPalette::Window, QColor(241, 245, 250));
    w.setPalette(p);
    w.show();
    return app.exec();
}
