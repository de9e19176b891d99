#include "runtime/forms/widgets.h"

#include <QApplication>
#include <QMimeData>
#include <QResizeEvent>

namespace rt::detail {

void EditBox::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    QString t = source->text();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    insertPlainText(t);
}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(QFontMetrics(option.font).height());
    return s;
}

void settle(QWidget* w)
{
    if (!w)
        return;
    if (w->testAttribute(Qt::WA_PendingResizeEvent)) {
        w->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent e(w->size(), QSize());
        QApplication::sendEvent(w, &e);
    }
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        settle(area->viewport());
}

} // namespace rt::detail
