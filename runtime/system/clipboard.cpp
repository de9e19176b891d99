#include "runtime/system/clipboard.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

namespace rt {

std::string clipboardText()
{
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb)
        return {};
    const QMimeData* data = cb->mimeData();
    if (!data || !data->hasText())
        return {};
    return data->text().toStdString();
}

void setClipboardText(const std::string& utf8)
{
    if (QClipboard* cb = QGuiApplication::clipboard())
        cb->setText(QString::fromStdString(utf8));
}

void clearClipboard()
{
    if (QClipboard* cb = QGuiApplication::clipboard())
        cb->clear();
}

bool waitClipboardTaken(int ms)
{
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb)
        return false;
    bool changed = false;
    QEventLoop loop;
    QObject::connect(cb, &QClipboard::dataChanged, &loop, [&] {
        changed = true;
        loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return changed;
}

} // namespace rt
