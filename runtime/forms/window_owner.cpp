#include "runtime/forms/runtime_state.h"

#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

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

std::vector<xcb_atom_t> atomsOf(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name)
{
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, XCB_ATOM_ATOM, 0, 64), nullptr);
    std::vector<xcb_atom_t> v;
    if (r && r->type == XCB_ATOM_ATOM && r->format == 32) {
        const auto* p = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
        v.assign(p, p + xcb_get_property_value_length(r) / 4);
    }
    free(r);
    return v;
}

// The window manager names itself on the window that _NET_SUPPORTING_WM_CHECK gives.
bool openboxManages(xcb_connection_t* c)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t check = 0;
    if (r && r->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(r) == 4)
        memcpy(&check, xcb_get_property_value(r), 4);
    free(r);
    if (!check)
        return false;
    r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, check, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 0, 16), nullptr);
    const bool openbox = r && xcb_get_property_value_length(r) == 7 &&
                         memcmp(xcb_get_property_value(r), "Openbox", 7) == 0;
    free(r);
    return openbox;
}

} // namespace

void keepMinimiseBoxOff(QWindow* window, bool off)
{
    xcb_connection_t* c = connection();
    if (!c || !window->handle() || !openboxManages(c))
        return;
    // Openbox gives every window a minimise button but a toolbar or a menu, whatever its Motif
    // hints ask; a toolbar's type ahead of Qt's, which Qt keeps when it writes them again.
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE"), toolbar = atom(c, "_NET_WM_WINDOW_TYPE_TOOLBAR");
    std::vector<xcb_atom_t> types = atomsOf(c, id, type);
    if (off == (!types.empty() && types.front() == toolbar))
        return;
    types.erase(std::remove(types.begin(), types.end(), toolbar), types.end());
    if (off)
        types.insert(types.begin(), toolbar);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, type, XCB_ATOM_ATOM, 32, uint32_t(types.size()), types.data());
    xcb_flush(c);
}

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
