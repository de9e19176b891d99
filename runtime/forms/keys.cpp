#include "runtime/forms/keys.h"

#include "runtime/forms/app_filter.h"
#include "runtime/forms/runtime_state.h"
#include "runtime/forms/server_keys.h"
#include "runtime/seams.h"

#include <QApplication>
#include <QKeyEvent>
#include <set>

namespace rt {

namespace {

// Keys whose last press reached the program and which it has not seen come up since. A key
// an input method keeps (while it composes a text) never gets here.
std::set<int>& down()
{
    static std::set<int> keys;
    return keys;
}

class KeyWatch : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        switch (ev->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(ev);
            const int vk = virtualKey(k->key());
            if (!vk)
                break;
            if (ev->type() == QEvent::KeyPress)
                down().insert(vk);
            else if (!k->isAutoRepeat())   // auto-repeat sends releases while the key is held
                down().erase(vk);
            break;
        }
        case QEvent::ApplicationDeactivate:
            // Releases made while another window is in front never reach us.
            detail::forgetKeys();
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void installKeyState() { detail::installAppFilter<KeyWatch>(); }

bool keyDown(int vk)
{
    return seam::keyDown(vk);
}

namespace detail {

bool keySeenDown(int vk)
{
    installKeyState();
    if (!down().count(vk))
        return false;
    // An asynchronous input method passes the release on only after its reply comes back,
    // often after the next poll: the server says at once that the key is up.
    if (serverKeyDown(vk) == false) {
        down().erase(vk);
        return false;
    }
    return true;
}

void forgetKeys()
{
    down().clear();
}

} // namespace detail

bool anyKeyDown()
{
    // A release the program never saw (it went to a window that drops it) must not leave the
    // key down for ever: the server says which are up.
    for (auto it = down().begin(); it != down().end();)
        it = serverKeyDown(*it) == false ? down().erase(it) : std::next(it);
    return !down().empty();
}

namespace detail {

void keyReleased(int vk)
{
    if (vk)
        down().erase(vk);
}

} // namespace detail

int virtualKey(int qtKey)
{
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + (qtKey - Qt::Key_F1);
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;   // same codes
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    default: return 0;
    }
}

} // namespace rt
