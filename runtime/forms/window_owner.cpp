#include "runtime/forms/runtime_state.h"

#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace rt::detail {

namespace {

xcb_connection_t* connection()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

// The window the window manager says is active; nullopt when no window manager says so.
std::optional<xcb_window_t> activeWindow(xcb_connection_t* c)
{
    const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!active || !screen)
        return std::nullopt;
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, screen->root, active, XCB_ATOM_WINDOW, 0, 1), nullptr);
    std::optional<xcb_window_t> w;
    if (r && r->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(r) == 4) {
        xcb_window_t id = 0;
        memcpy(&id, xcb_get_property_value(r), 4);
        w = id;
    }
    free(r);
    return w;
}

} // namespace

void setWindowOwner(QWindow* window, QWindow* owner)
{
    xcb_connection_t* c = connection();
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

bool anotherProgramActive()
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const std::optional<xcb_window_t> active = activeWindow(c);
    if (!active || !*active)
        return false;
    // Ours by the X server's ids given to our connection: a window of ours just gone (a box
    // answered, a window made again) may still be named.
    const xcb_setup_t* setup = xcb_get_setup(c);
    return (*active & ~setup->resource_id_mask) != setup->resource_id_base;
}

} // namespace rt::detail
