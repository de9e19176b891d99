#pragma once
// Event filters that watch the whole application.
#include <QApplication>

namespace rt::detail {

// Installs one filter of type F on the application, once it exists; later calls do nothing.
template <class F>
void installAppFilter()
{
    static F* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new F;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

} // namespace rt::detail
