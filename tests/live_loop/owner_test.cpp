// A modal form names the window it blocks as its owner to the X server (WM_TRANSIENT_FOR), so
// that a window manager keeps it above that window; it still does after either is put on top
// or back, which makes neither native window again.
#include <QGuiApplication>
#include <QWindow>
#include <QWidget>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "runtime/forms/control_def.h"
#include "runtime/forms/forms.h"
#include "tests/support/seams.h"
#include "tests/live_loop/live_loop_fixture.h"

using palvex::test::LiveLoopTest;

namespace {

// The window the X server holds as the owner of `w`'s native window; 0 for none.
xcb_window_t ownerOnServer(QWidget* w)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(w->windowHandle()->winId()), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    xcb_window_t owner = 0;
    if (r && xcb_get_property_value_length(r) == 4)
        memcpy(&owner, xcb_get_property_value(r), 4);
    free(r);
    return owner;
}

rt::FormDef modalDef()
{
    rt::FormDef f;
    f.name = "FORMOWNED";
    f.caption = "FORMOWNED";
    f.outerW = 300;
    f.outerH = 150;
    rt::ControlDef b;
    b.name = "BUTTON91";
    b.kind = rt::Kind::Button;
    b.x = 10, b.y = 10, b.w = 100, b.h = 30;
    f.controls = {b};
    return f;
}

} // namespace

TEST_F(LiveLoopTest, AModalFormStaysOwnedByTheWindowItBlocksWhenEitherIsPutOnTop)
{
    const auto modal = rt::createForm(modalDef());
    QWidget* main = mainform->widget();
    struct Seen {
        xcb_window_t owner, main, form;
    };
    std::vector<Seen> seen;
    rt::setModalDriver([&](rt::Form& f) {
        QWidget* w = f.widget();
        const auto look = [&] {
            seen.push_back({ownerOnServer(w), xcb_window_t(main->windowHandle()->winId()),
                            xcb_window_t(w->windowHandle()->winId())});
        };
        look();
        mainform->setAlwaysOnTop(true);
        look();
        f.setAlwaysOnTop(true);
        look();
        mainform->setAlwaysOnTop(false);
        look();
        f.close();
    });
    modal->showModal();
    rt::setModalDriver({});
    ASSERT_EQ(seen.size(), 4u);
    const xcb_window_t mainBefore = seen[0].main, formBefore = seen[0].form;
    const char* when[] = {"shown", "the main window put on top", "the form put on top", "the main window put back"};
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_TRUE(seen[i].owner == mainBefore && seen[i].main == mainBefore && seen[i].form == formBefore)
            << when[i] << ": owner " << seen[i].owner << ", main window " << seen[i].main << " (was " << mainBefore
            << "), form " << seen[i].form << " (was " << formBefore << ")";
}
