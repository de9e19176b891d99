#include "app/store/form11.h"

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
    int16_t value;
};
constexpr Choice kChoices[] = {
    {"BUTTON133", 21, 210, "上書き保存", 5},
    {"BUTTON134", 245, 273, "別のファイルとして保存", 6},
    {"BUTTON135", 539, 147, "キャンセル", 1},
};

void FORM11_START()
{
    rt::Form* form = rt::findForm("FORM11");
    if (!form)
        return;   // closed before it started
    rt::Form& f = *form;
    rt::Picture& p = f.picture();
    f.setBackColour(rt::colour::background);
    p.clear(rt::colour::background);
    rt::pause(20);
    p.setFontFace(kMincho);
    p.setFontSize(18);
    RAISED_TEXT(p,
                {{"ファイル名の同一のファイルが既に登録されています。", 20, 10},
                 {"ファイルの保存方法を選択して下さい。", 20, 36}},
                rt::colour::black);
    for (const Choice& c : kChoices) {
        rt::Control& b = f.control(c.button);
        b.setFontFace(kMincho);
        b.setFontSize(18);
        b.setText(c.caption);
    }
}

void choose(int16_t value)
{
    M.SAVE_CHOICE = value;
    if (rt::Form* f = rt::findForm("FORM11"))
        f->close();
}

} // namespace

rt::FormDef form11Def()
{
    rt::FormDef f;
    f.name = "FORM11";
    f.caption = "保存";
    f.outerW = 712;
    f.outerH = 180;
    f.minimiseButton = false;
    f.centred = true;
    f.back = rt::colour::background;
    f.font = {"FixedSys", 18};
    f.events = {"START"};
    for (const Choice& c : kChoices) {
        rt::ControlDef b;
        b.name = c.button;
        b.kind = rt::Kind::Button;
        b.x = c.x, b.y = 77, b.w = c.w, b.h = 54;
        b.events = {"ON"};
        f.controls.push_back(b);
    }
    return f;
}

void SHOW_FORM11()
{
    M.SAVE_CHOICE = 1;
    const auto form = rt::createForm(form11Def());
    form->showModal();
}

void registerForm11Procedures()
{
    rt::registerProcedure("FORM11_START", FORM11_START);
    for (const Choice& c : kChoices)
        rt::registerProcedure(std::string(c.button) + "_ON", [v = c.value] { choose(v); });
}

} // namespace palvex
