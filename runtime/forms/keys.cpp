#include "runtime/forms/keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <set>

namespace rt {

namespace {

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
            down().clear();
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void installKeyState()
{
    static KeyWatch* watch = nullptr;
    if (watch || !qApp)
        return;
    watch = new KeyWatch;
    watch->setParent(qApp);
    qApp->installEventFilter(watch);
}

bool keyDown(int vk)
{
    installKeyState();
    return down().count(vk) != 0;
}

bool anyKeyDown()
{
    return !down().empty();
}

void setKeyDown(int vk, bool on)
{
    if (on)
        down().insert(vk);
    else
        down().erase(vk);
}

void clearKeys()
{
    down().clear();
}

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
