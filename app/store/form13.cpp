#include "app/store/form13.h"

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"

namespace palvex {

namespace {

constexpr const char* kMincho = "ＭＳ 明朝";

struct Choice {
    const char* button;
    int x, w;
    const char* caption;
    const char* status;
};
// Left to right, in the order FORM13_START captions them.
constexpr Choice kChoices[] = {
    {"BUTTON142", 21, 294, "処方業務は完了しました(済)", "1"},
    {"BUTTON144", 329, 273, "属性入力のみ完了しました(属)", "2"},
    {"BUTTON141", 616, 210, "次回再度編集します(＊)", "0"},
};

void FORM13_START()
{
    rt::Form* form = rt::findForm("FORM13");
    if (!form)
        return;   // closed before it started
    rt::Form& f = *form;
    rt::Picture& p = f.picture();
    f.setBackColour(rt::colour::background);
    p.clear(rt::colour::background);
    p.setFontFace(kMincho);
    p.setFontSize(18);
    RAISED_TEXT(p,
                {{"この処方箋の処方業務は完了しましたか？    ", 20, 7},
                 {"公費負担者番号、氏名などの属性入力のみ完了しましたか？    ", 20, 27},
                 {"または、次回再度編集しますか？ ", 20, 47}},
                rt::colour::black);
    for (const Choice& c : kChoices) {
        rt::Control& b = f.control(c.button);
        b.setFontFace(kMincho);
        b.setFontSize(16);
        b.setText(c.caption);
    }
}

void choose(const char* status)
{
    M.STATUS_CHOICE = status;
    if (rt::Form* f = rt::findForm("FORM13"))
        f->close();
}

} // namespace

rt::FormDef form13Def()
{
    rt::FormDef f;
    f.name = "FORM13";
    f.caption = "ステータス";
    f.outerW = 850;
    f.outerH = 190;
    f.minimiseButton = false;
    f.centred = true;
    f.back = rt::colour::background;
    f.font = {"FixedSys", 18};
    f.events = {"START"};
    // The definition lists BUTTON141 first.
    for (const Choice* c : {&kChoices[2], &kChoices[0], &kChoices[1]}) {
        rt::ControlDef b;
        b.name = c->button;
        b.kind = rt::Kind::Button;
        b.x = c->x, b.y = 77, b.w = c->w, b.h = 56;
        b.events = {"ON"};
        f.controls.push_back(b);
    }
    return f;
}

void SHOW_FORM13()
{
    M.STATUS_CHOICE = "0";
    const auto form = rt::createForm(form13Def());
    form->showModal();
}

void registerForm13Procedures()
{
    rt::registerProcedure("FORM13_START", FORM13_START);
    for (const Choice& c : kChoices)
        rt::registerProcedure(std::string(c.button) + "_ON", [s = c.status] { choose(s); });
}

} // namespace palvex
