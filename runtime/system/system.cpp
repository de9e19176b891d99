#include "runtime/system/system.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QUrl>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "runtime/error.h"
#include "runtime/seams.h"

namespace rt {

std::string programFolder()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return QDir::currentPath().toStdString();
    buf[n] = 0;
    return QFileInfo(QString::fromUtf8(buf)).absolutePath().toStdString();
}

std::string programBaseName()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    buf[n] = 0;
    return QFileInfo(QString::fromUtf8(buf)).completeBaseName().toStdString();
}

void enterProgramFolder()
{
    if (chdir(programFolder().c_str()) != 0)
        throw Error(ERR_PATH, "cannot enter the program folder");
}

std::string computerName()
{
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0)
        return {};
    return buf;
}

std::string logonUser()
{
    if (const passwd* pw = getpwuid(getuid()))
        return pw->pw_name ? pw->pw_name : "";
    return {};
}

Date today()
{
    return seam::today();
}

int displayWidth()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

int displayHeight()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

namespace {

QString programPath(const std::string& bareName)
{
    const QString path = QString::fromStdString(programFolder() + "/" + bareName);
    if (!QFileInfo(path).isExecutable())
        throw Error(ERR_FILE_NOT_FOUND, "program not found: " + bareName);
    return path;
}

} // namespace

void startProgram(const std::string& bareName, bool wait)
{
    if (wait) {
        runProgram(bareName, -1);
        return;
    }
    if (!QProcess::startDetached(programPath(bareName), {}, QString::fromStdString(programFolder())))
        throw Error(ERR_FILE_NOT_FOUND, "cannot start " + bareName);
}

bool runProgram(const std::string& bareName, int limitMs)
{
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(programFolder()));
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(programPath(bareName), {});
    if (!p.waitForStarted())
        throw Error(ERR_FILE_NOT_FOUND, "cannot start " + bareName);
    // Window-system events go on meanwhile (no user input, no procedure): the windows keep
    // their paint, and on X11 the started program can take the clipboard text left for it.
    QElapsedTimer waited;
    waited.start();
    while (!p.waitForFinished(20)) {
        if (limitMs >= 0 && waited.elapsed() >= limitMs) {
            p.kill();
            p.waitForFinished(5000);
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

bool shellOpen(const std::string& target)
{
    QUrl url(QString::fromStdString(target));
    if (url.scheme().isEmpty() || url.scheme().size() == 1)
        url = QUrl::fromLocalFile(QFileInfo(QString::fromStdString(target)).absoluteFilePath());
    return QDesktopServices::openUrl(url);
}

void pauseMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {

// A folder only this user can write, so nobody else can take the mark first.
std::string privateRuntimeFolder()
{
    if (const char* xdg = getenv("XDG_RUNTIME_DIR"); xdg && *xdg) {
        struct stat st{};
        if (stat(xdg, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid())
            return xdg;
    }
    std::string dir = "/tmp/palvex-" + std::to_string(getuid());
    mkdir(dir.c_str(), 0700);
    struct stat st{};
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()
        || (st.st_mode & 0077) != 0)
        throw Error(ERR_INVALID_CALL, "unsafe runtime folder " + dir);
    return dir;
}

} // namespace

void settleRuntimeFolder()
{
    if (const char* xdg = getenv("XDG_RUNTIME_DIR"); xdg && *xdg)
        return;
    try {
        setenv("XDG_RUNTIME_DIR", privateRuntimeFolder().c_str(), 1);
    } catch (const Error&) {
        // An unsafe folder: leave the variable unset, as it was.
    }
}

bool acquireInstanceMark(const std::string& name)
{
    const std::string path = privateRuntimeFolder() + "/" + name + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw Error(ERR_INVALID_CALL, "cannot open " + path);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        close(fd);
        if (err == EWOULDBLOCK)
            return false;
        throw Error(ERR_INVALID_CALL, "cannot lock " + path);
    }
    return true; // the descriptor stays open, and the lock held, until the process ends
}

} // namespace rt
