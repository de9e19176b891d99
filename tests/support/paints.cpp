/*
 * Filters the events of the whole application and records each paint that reaches the window or a
 * widget inside it; the event itself always goes on to its receiver.
 */
#include "tests/support/paints.h"

#include <QApplication>
#include <QPaintEvent>
#include <QWidget>

namespace rt::test {

Paints::Paints(QWidget* window) : window_(window)
{
    qApp->installEventFilter(this);
}

Paints::~Paints()
{
    qApp->removeEventFilter(this);
}

bool Paints::eventFilter(QObject* obj, QEvent* ev)
{
    auto* w = qobject_cast<QWidget*>(obj);
    if (ev->type() != QEvent::Paint || !w || (w != window_ && !window_->isAncestorOf(w)))
        return false;
    QWidget* control = w;
    // The check above guarantees that this climb meets the window before parents run out.
    while (control != window_ && (control->objectName().isEmpty() || control->objectName().startsWith("qt_")))
        control = control->parentWidget();
    const QRect r = static_cast<QPaintEvent*>(ev)->rect();
    painted.push_back({control->objectName().toStdString(), QRect(w->mapTo(window_, r.topLeft()), r.size())});
    return false;
}

} // namespace rt::test
