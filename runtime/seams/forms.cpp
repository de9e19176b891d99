// The forms' seams as the programs have them.
#include "runtime/seams.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/forms/dialogs.h"
#include "runtime/forms/event_core.h"
#include "runtime/forms/runtime_state.h"

namespace rt::seam {

void pauseSleep(int ms)
{
    if (ms > 0)
        detail::serveWindowSystem(ms);
}

bool idleWaits()
{
    return true;
}

void endProcess(int code)
{
    std::fflush(nullptr);
    std::_Exit(code);
}

void modalShown(Form&) {}

void modalPassed(Form&) {}

bool keyDown(int vk)
{
    return detail::keySeenDown(vk);
}

DialogProvider& dialogs()
{
    return detail::qtDialogs();
}

} // namespace rt::seam
