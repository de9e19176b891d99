/*
 * Turns one ChoiceDialog table into a working modal form. The table gives both the form definition
 * and the procedures, which are registered under the form's and buttons' names and so must match
 * the events the definition binds. Showing the form blocks the caller until a button has stored
 * its answer and closed it.
 */
#include "app/store/choice_dialog.h"

#include <algorithm>
#include <string>

#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"

namespace palvex {

namespace {

constexpr const char* kMincho = "ＭＳ 明朝";

void start(const ChoiceDialog& d)
{
    rt::Form* form = rt::findForm(d.name);
    if (!form)
        return;   // closed before it started
    rt::Form& f = *form;
    rt::clearToBackground(f, d.pauseAfterClear);
    rt::Picture& p = f.picture();
    p.setFontFace(kMincho);
    p.setFontSize(18);
    RAISED_TEXT(p, d.question, rt::colour::black);
    // Pointers are sorted rather than the buttons, so the table keeps its definition order.
    // Buttons at x 200, 20 and 110 are captioned as 20, 110, 200.
    std::vector<const ChoiceButton*> leftToRight;
    for (const ChoiceButton& c : d.buttons)
        leftToRight.push_back(&c);
    std::ranges::sort(leftToRight, {}, &ChoiceButton::x);
    for (const ChoiceButton* c : leftToRight) {
        rt::Control& b = f.control(c->name);
        b.setFontFace(kMincho);
        b.setFontSize(d.buttonFontSize);
        b.setText(c->caption);
    }
}

void choose(const ChoiceDialog& d, const ChoiceButton& c)
{
    // The answer is stored before the form closes, so it is in place when showModal returns to the
    // caller.
    c.answer();
    if (rt::Form* f = rt::findForm(d.name))
        f->close();
}

} // namespace

rt::FormDef choiceDialogDef(const ChoiceDialog& d)
{
    rt::FormDef f;
    f.name = d.name;
    f.caption = d.caption;
    f.outerW = d.outerW;
    f.outerH = d.outerH;
    f.minimiseButton = false;
    f.centred = true;
    f.back = rt::colour::background;
    f.font = {"FixedSys", 18};
    f.events = {"START"};
    for (const ChoiceButton& c : d.buttons) {
        rt::ControlDef b;
        b.name = c.name;
        b.kind = rt::Kind::Button;
        b.x = c.x, b.y = 77, b.w = c.w, b.h = d.buttonH;
        b.events = {"ON"};
        f.controls.push_back(b);
    }
    return f;
}

void registerChoiceDialog(const ChoiceDialog& d)
{
    // A form named FORM11 gets the procedure FORM11_START. The lambdas hold references into the
    // table, so its button vector must not be changed after registration.
    rt::registerProcedure(std::string(d.name) + "_START", [&d] { start(d); });
    for (const ChoiceButton& c : d.buttons)
        rt::registerProcedure(std::string(c.name) + "_ON", [&d, &c] { choose(d, c); });
}

void showChoiceDialog(const ChoiceDialog& d)
{
    const auto form = rt::createForm(choiceDialogDef(d));
    form->showModal();
}

} // namespace palvex
