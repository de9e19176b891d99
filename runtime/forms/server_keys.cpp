/*
 * Asks the X server itself whether a key is down, so the answer does not hang on key events still
 * under way. A virtual key becomes key symbols, these become the key codes that carry them in the
 * keyboard map, and the codes are tested in a fresh snapshot. The map is read once and kept. An
 * empty result means the state is unknown, not that the key is up.
 */
#include "runtime/forms/server_keys.h"

#include "runtime/forms/keys.h"

#include <QGuiApplication>
#include <map>
#include <vector>
#include <xcb/xcb.h>

namespace rt {

namespace {

xcb_connection_t* connection()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The key symbols that give a virtual key, keypad twins included.
std::vector<xcb_keysym_t> keysyms(int vk)
{
    // Both ranges run in step: VK_F5 (0x74) is 4 past VK_F1 and gives 0xffc2.
    if (vk >= VK_F1 && vk <= VK_F1 + 23)
        return {xcb_keysym_t(0xffbe + (vk - VK_F1))};
    if (vk >= '0' && vk <= '9')
        return {xcb_keysym_t(vk), xcb_keysym_t(0xffb0 + (vk - '0'))};
    // Both cases are sought: 'A' (0x41) gives 0x41 and 0x61.
    if (vk >= 'A' && vk <= 'Z')
        return {xcb_keysym_t(vk), xcb_keysym_t(vk + 0x20)};
    switch (vk) {
    case VK_BACK: return {0xff08};
    case VK_TAB: return {0xff09, 0xfe20};
    case VK_RETURN: return {0xff0d, 0xff8d};
    case VK_SHIFT: return {0xffe1, 0xffe2};
    case VK_CONTROL: return {0xffe3, 0xffe4};
    case VK_MENU: return {0xffe9, 0xffea};
    case VK_ESCAPE: return {0xff1b};
    case VK_SPACE: return {0x20};
    case VK_LEFT: return {0xff51, 0xff96};
    case VK_UP: return {0xff52, 0xff97};
    case VK_RIGHT: return {0xff53, 0xff98};
    case VK_DOWN: return {0xff54, 0xff99};
    case VK_INSERT: return {0xff63, 0xff9e};
    case VK_DELETE: return {0xffff, 0xff9f};
    case VK_SCROLL: return {0xff14};
    default: return {};
    }
}

// Key codes of the server's keyboard map for each virtual key, read once.
const std::map<int, std::vector<xcb_keycode_t>>& keycodes(xcb_connection_t* c)
{
    static std::map<int, std::vector<xcb_keycode_t>> codes;
    static bool read = false;
    if (read)
        return codes;
    // Set before the request, so a failed read is not tried again: the map stays empty and later
    // queries answer nothing.
    read = true;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode, count = setup->max_keycode - first + 1;
    xcb_get_keyboard_mapping_reply_t* map =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr);
    if (!map)
        return codes;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    const int per = map->keysyms_per_keycode;
    // The symbols lie in rows of `per` for each key code: with 7 per code, entries 14 to 20 belong
    // to code first + 2. A code found twice is listed twice, which does not change the answer.
    for (int vk = 1; vk < 0x100; ++vk)
        for (xcb_keysym_t sym : keysyms(vk))
            for (int k = 0; k < count; ++k)
                for (int i = 0; i < per; ++i)
                    if (syms[k * per + i] == sym)
                        codes[vk].push_back(xcb_keycode_t(first + k));
    free(map);
    return codes;
}

} // namespace

std::optional<bool> serverKeyDown(int vk)
{
    xcb_connection_t* c = connection();
    if (!c || xcb_connection_has_error(c))
        return std::nullopt;
    const auto& codes = keycodes(c);
    const auto it = codes.find(vk);
    if (it == codes.end())
        return std::nullopt;
    xcb_query_keymap_reply_t* keys = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
    if (!keys)
        return std::nullopt;
    bool down = false;
    // One bit per key code, 8 to a byte: code 38 is bit 6 of byte 4. One code down is enough, so
    // either Shift counts.
    for (xcb_keycode_t k : it->second)
        down = down || (keys->keys[k / 8] >> (k % 8) & 1);
    free(keys);
    return down;
}

} // namespace rt
