#pragma once
// Which keys are down now, read like a key-state query: a key counts from its press, as an
// application event filter sees it (a key the input method keeps does not count), until the
// display server has it up again. Keys are named by their Windows virtual-key codes.
namespace rt {

enum VirtualKey : int {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
    VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_LEFT = 0x25, VK_UP = 0x26,
    VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
    VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
    VK_SCROLL = 0x91,
};

// Installs the filter on the running QApplication (done by the first form; idempotent).
void installKeyState();
// Whether the key is held at this moment.
bool keyDown(int vk);
// Whether any key is held.
bool anyKeyDown();

// Qt key code -> virtual-key code (0 when the key has none).
int virtualKey(int qtKey);

} // namespace rt
