#include "runtime/system/clipboard.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include "runtime/text/text.h"

namespace rt {

namespace {

const QString kMarkedType = QStringLiteral("application/x-text-with-pair-marks");

bool hasPairMark(const QString& t)
{
    for (qsizetype i = 0; i + 1 < t.size(); ++i)
        if (t[i].isHighSurrogate() && t[i + 1].isLowSurrogate() && isPairMark(QChar::surrogateToUcs4(t[i], t[i + 1])))
            return true;
    return false;
}

QString withoutMarks(const QString& t)
{
    return QString::fromStdString(withoutPairMarks(t.toStdString()));
}

bool owns(const QClipboard& cb, QClipboard::Mode mode)
{
    switch (mode) {
    case QClipboard::Clipboard: return cb.ownsClipboard();
    case QClipboard::Selection: return cb.ownsSelection();
    case QClipboard::FindBuffer: return cb.ownsFindBuffer();
    }
    return false;
}

} // namespace

std::string clipboardText()
{
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb)
        return {};
    return pastedText(cb->mimeData()).toStdString();
}

void setClipboardText(const std::string& utf8)
{
    if (QClipboard* cb = QGuiApplication::clipboard())
        cb->setMimeData(clipboardData(QString::fromStdString(utf8)));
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

QMimeData* clipboardData(const QString& text)
{
    auto* data = new QMimeData;
    if (!hasPairMark(text)) {
        data->setText(text);
        return data;
    }
    data->setText(withoutMarks(text));
    data->setData(kMarkedType, text.toUtf8());
    return data;
}

bool keepsPairMarks(const QMimeData* data)
{
    return data && data->hasFormat(kMarkedType) && data->hasText() &&
           withoutMarks(QString::fromUtf8(data->data(kMarkedType))) == data->text();
}

QString pastedText(const QMimeData* data)
{
    if (keepsPairMarks(data))
        return QString::fromUtf8(data->data(kMarkedType));
    return data && data->hasText() ? data->text() : QString();
}

void keepPairMarksInside()
{
    static QPointer<QClipboard> watched;
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb || watched == cb)
        return;
    watched = cb;
    // Set again at once, while the change is being announced: no other program has asked yet.
    QObject::connect(cb, &QClipboard::changed, cb, [cb](QClipboard::Mode mode) {
        if (!owns(*cb, mode))
            return;
        const QMimeData* data = cb->mimeData(mode);
        if (!data || !data->hasText() || data->hasFormat(kMarkedType))
            return;
        const QString text = data->text();
        if (hasPairMark(text))
            cb->setMimeData(clipboardData(text), mode);
    });
}

} // namespace rt
