#include "launcher/launch.h"

#include "palvex/settings.h"
#include "runtime/forms/events.h"
#include "runtime/system/clipboard.h"
#include "runtime/system/system.h"

namespace palvex::launcher {

namespace {
// How long the launcher keeps serving the token when the main program does not take it.
constexpr int kTokenWaitMs = 10000;
}

std::optional<std::string> displayRefusal(int height)
{
    if (height < 767)
        return std::string("画面の高さが足りません。\r\n"
                           "1024×768 以上の画面でご使用下さい。");
    if (height < 959)
        return std::string("2024年改訂の処方箋様式を表示するには画面の高さが足りません。\r\n"
                           "1280×1024 以上の画面でご使用下さい。");
    return std::nullopt;
}

int launch()
{
    if (auto refusal = displayRefusal(rt::displayHeight())) {
        rt::msgBox(*refusal, rt::MB_OK | rt::MB_ICONEXCLAMATION, "caution!");
        return 0;
    }
    rt::setClipboardText(PALVEX_LAUNCH_TOKEN);
    try {
        rt::startProgram("PALVEX_02", false);
    } catch (const rt::Error&) {
        rt::clearClipboard();
        rt::msgBox("PALVEX_02 が見つかりません。", rt::MB_OK | rt::MB_ICONEXCLAMATION, "sorry  !");
        return 1;
    }
    // On X11 the token lives with its owner: stay until the main program has taken it.
    rt::waitClipboardTaken(kTokenWaitMs);
    return 0;
}

} // namespace palvex::launcher
