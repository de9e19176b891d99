#include "app/core/main_loop_keys.h"

#include "app/core/arrow_nav.h"
#include "app/core/module.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/keys.h"
#include "runtime/system/clipboard.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

constexpr int kActionPause = 200;

struct Phrase {
    int key;
    const char* text;
};

// Tested in this order; the first key down wins the pass.
const Phrase kPhrases[] = {
    {rt::VK_F1, "【分1】 1日1回"}, {rt::VK_F2, "【分2】 1日2回"}, {rt::VK_F3, "【分3】 1日3回"},
    {rt::VK_F4, "朝食後"},         {rt::VK_F5, "夕食後"},         {rt::VK_F6, "就寝前"},
    {rt::VK_F11, "毎食後"},        {rt::VK_F12, "朝夕食後"},
};

// The one-digit boxes Backspace empties, in test order. The first box of the payer and of the
// insurer number, and the second public-expense numbers, are not among them.
const ControlRef kBackspaceBoxes[] = {
    &Module::EDIT3,   &Module::EDIT4,   &Module::EDIT5,   &Module::EDIT6,   &Module::EDIT7,
    &Module::EDIT8,   &Module::EDIT9,   &Module::EDIT11,  &Module::EDIT12,  &Module::EDIT13,
    &Module::EDIT14,  &Module::EDIT15,  &Module::EDIT16,  &Module::EDIT17,  &Module::EDIT20,
    &Module::EDIT21,  &Module::EDIT22,  &Module::EDIT23,  &Module::EDIT24,  &Module::EDIT25,
    &Module::EDIT26,  &Module::EDIT121, &Module::EDIT120, &Module::EDIT119, &Module::EDIT118,
    &Module::EDIT117, &Module::EDIT116, &Module::EDIT115, &Module::EDIT114, &Module::EDIT112,
    &Module::EDIT110,
};

// The program's own focus only: with another program in front no box holds it.
bool holdsFocus(ControlRef box)
{
    const rt::Control* c = M.*box;
    return c && c->hasFocus();
}

void actionPause()
{
    rt::pause(kActionPause);
}

} // namespace

void PHRASE_PASTE(const std::string& text)
{
    // Each step stands alone: one that fails is passed over and the next still runs.
    rt::statement([&] { rt::setClipboardText(text); });
    rt::statement([] { M.EDIT53->paste(); });
    rt::statement(actionPause);
    rt::statement(countChange);
    rt::statement(rt::clearClipboard);
    rt::statement([] { M.EDIT53->setFocus(); });
}

void FUNCTION_KEY_PHRASES()
{
    if (rt::val(M.FKEY_OPTION) > 0)
        return;
    for (const Phrase& p : kPhrases) {
        if (rt::keyDown(p.key)) {
            PHRASE_PASTE(p.text);
            return;
        }
    }
}

void SCROLL_LOCK_OR_INSERT()
{
    if (rt::keyDown(rt::VK_SCROLL)) {
        // The numbering button's own click, found by name as its event finds it.
        rt::statement([] { rt::callProcedure("BUTTON149_ON"); });
        rt::statement(actionPause);
    } else if (rt::keyDown(rt::VK_INSERT)) {
        PHRASE_PASTE("日分");
    }
}

void ARROW_NAV_STEPS()
{
    // Each key from the focus the previous one left; a move never sets off a second row of
    // the same key in the same pass.
    for (int key : {rt::VK_UP, rt::VK_DOWN, rt::VK_LEFT, rt::VK_RIGHT}) {
        if (!rt::keyDown(key))
            continue;
        for (const ArrowNavRow& row : ARROW_NAV_TABLE) {
            if (row.key != key || !holdsFocus(row.source))
                continue;
            rt::statement([&] { (M.*row.target)->setFocus(); });
            rt::statement(actionPause);
            break;
        }
    }
}

void BACKSPACE_STEP()
{
    if (!rt::keyDown(rt::VK_BACK))
        return;
    for (ControlRef box : kBackspaceBoxes) {
        if (!holdsFocus(box))
            continue;
        // Set by code: no CHANGE, no count. The box already has the focus, so no focus event.
        rt::statement([&] { (M.*box)->setText(""); });
        rt::statement([&] { (M.*box)->setFocus(); });
        rt::statement(actionPause);
        return;
    }
}

void MAIN_LOOP_KEYS()
{
    rt::statement(FUNCTION_KEY_PHRASES);
    rt::statement(SCROLL_LOCK_OR_INSERT);
    rt::statement(ARROW_NAV_STEPS);
    rt::statement(BACKSPACE_STEP);
}

} // namespace palvex
