// The forms' seams: the programs' behaviour unless a test set its own.
#include "tests/support/seams.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>

#include "runtime/forms/controls.h"
#include "runtime/forms/dialogs.h"
#include "runtime/forms/event_core.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/runtime_state.h"
#include "runtime/seams.h"

namespace rt {

namespace {

struct State {
    std::function<void(int)> exitHook;
    std::function<void(int)> pauseHook;
    std::function<void(Form&)> modalDriver;
    std::map<const Form*, int> modalPasses;   // passes of the forms the driver saw shown
    std::set<int> keys;                       // held by the test
    DialogProvider* dialogs = nullptr;
};

// Built on first use, so a setter called during static initialisation still finds it ready.
State& st()
{
    static State s;
    return s;
}

} // namespace

void setExitHook(std::function<void(int)> hook)
{
    st().exitHook = std::move(hook);
}

void setPauseHook(std::function<void(int)> hook)
{
    st().pauseHook = std::move(hook);
}

void setModalDriver(std::function<void(Form&)> driver)
{
    st().modalDriver = std::move(driver);
}

void setKeyDown(int vk, bool down)
{
    if (down)
        st().keys.insert(vk);
    else
        st().keys.erase(vk);
}

void clearKeys()
{
    // keyDown joins two sources, the runtime's own record and the test's set, so both must be
    // emptied.
    detail::forgetKeys();
    st().keys.clear();
}

void setDialogProvider(DialogProvider* provider)
{
    st().dialogs = provider;
}

void timerFallsDue(Control& timer)
{
    static_cast<detail::ControlImpl&>(timer).fallDue();
}

namespace seam {

void pauseSleep(int ms)
{
    if (st().pauseHook) {
        const auto hook = st().pauseHook;   // it may replace itself
        hook(ms);
    } else if (ms > 0) {
        detail::serveWindowSystem(ms);
    }
}

bool idleWaits()
{
    return !st().pauseHook;
}

void endProcess(int code)
{
    // The throw keeps the caller from running on after the hook returns; ProgramEnded carries the
    // code up to the test.
    if (st().exitHook) {
        st().exitHook(code);
        throw ProgramEnded{code};
    }
    // _Exit runs no destructors or atexit handlers and need not flush stdio, hence the flush
    // first.
    std::fflush(nullptr);
    std::_Exit(code);
}

void modalShown(Form& form)
{
    // Drops the count of an earlier showing, or of a dead form that had the same address.
    st().modalPasses.erase(&form);
    // A copy, so the driver may set another one while it runs.
    if (const auto driver = st().modalDriver) {
        st().modalPasses[&form] = 0;
        driver(form);
    }
}

void modalPassed(Form& form)
{
    // Forms shown without a driver have no entry and may stay open; for the others pass 1000 is
    // still allowed and pass 1001 throws.
    const auto it = st().modalPasses.find(&form);
    if (it != st().modalPasses.end() && ++it->second > 1000)
        throw std::logic_error("modal form " + form.name() + " left open by the test");
}

bool keyDown(int vk)
{
    return st().keys.count(vk) || detail::keySeenDown(vk);
}

DialogProvider& dialogs()
{
    return st().dialogs ? *st().dialogs : detail::qtDialogs();
}

} // namespace seam

} // namespace rt
