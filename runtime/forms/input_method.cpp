#include "runtime/forms/input_method.h"

#include <QApplication>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QWidget>

#include "runtime/forms/app_filter.h"

namespace rt {

namespace {

constexpr char kRefused[] = "rtRefusesInputMethod";

// Answers the input method's questions for a refusing widget: the widget's own answers,
// except that it takes no input method.
class Refusal : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() != QEvent::InputMethodQuery || !obj->isWidgetType() ||
            !refusesInputMethod(static_cast<QWidget*>(obj)))
            return false;
        auto* q = static_cast<QInputMethodQueryEvent*>(ev);
        auto* w = static_cast<QWidget*>(obj);
        for (int bit = 0; bit < 32; ++bit) {
            const auto query = Qt::InputMethodQuery(int(q->queries() & (1u << bit)));
            if (query)
                q->setValue(query, query == Qt::ImEnabled ? QVariant(false) : w->inputMethodQuery(query));
        }
        q->accept();
        return true;
    }
};

void installRefusal() { detail::installAppFilter<Refusal>(); }

} // namespace

void refuseInputMethod(QWidget* w, bool refuse)
{
    installRefusal();
    if (!w || refusesInputMethod(w) == refuse)
        return;
    w->setProperty(kRefused, refuse);
    // The input method asked when the focus came; tell it the answer has changed.
    if (w->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

bool refusesInputMethod(const QWidget* w)
{
    return w && w->property(kRefused).toBool();
}

} // namespace rt
