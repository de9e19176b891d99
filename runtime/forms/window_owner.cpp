#include "runtime/forms/runtime_state.h"

#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

namespace rt::detail {

void setWindowOwner(QWindow* window, QWindow* owner)
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !window->handle())
        return;
    const xcb_window_t id = xcb_window_t(window->winId());
    if (owner && owner->handle()) {
        const xcb_window_t to = xcb_window_t(owner->winId());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &to);
    } else {
        xcb_delete_property(c, id, XCB_ATOM_WM_TRANSIENT_FOR);
    }
    xcb_flush(c);
}

} // namespace rt::detail
