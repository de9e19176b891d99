#pragma once
// A small form with one control of each kind, in the style of the program's own tables.
#include "runtime/forms/control_def.h"

inline rt::FormDef testForm()
{
    using namespace rt;
    const std::vector<std::string> CSK{"CHANGE", "SETFOCUS", "KILLFOCUS"};
    auto ctl = [](const char* name, Kind k, int x, int y, int w, int h, unsigned style,
                  std::vector<std::string> events) {
        ControlDef d;
        d.name = name;
        d.kind = k;
        d.x = x, d.y = y, d.w = w, d.h = h;
        d.style = style;
        d.events = std::move(events);
        return d;
    };
    FormDef f;
    f.name = "TESTFORM";
    f.caption = "試験フォーム";
    f.outerW = 406;
    f.outerH = 328;   // client 400 x 300
    f.back = Rgb{241, 245, 250};
    f.font = {"ＭＳ Ｐゴシック", 14};
    f.events = {"START", "RESIZE", "CLICK", "MOUSEUP", "QUERYCLOSE"};
    auto& c = f.controls;
    c.push_back(ctl("EDIT1", Kind::Edit, 10, 10, 120, 30, S_MULTILINE, CSK));
    c.push_back(ctl("EDIT2", Kind::Edit, 140, 10, 36, 30, S_MULTILINE, CSK));
    auto label = ctl("EDIT3", Kind::Edit, 10, 50, 100, 20, S_MULTILINE | S_CENTRED, {});
    label.enabled = false;
    label.text = "患者氏名";
    c.push_back(label);
    auto hidden = ctl("EDIT4", Kind::Edit, 120, 50, 60, 20, S_MULTILINE, CSK);
    hidden.shown = false;
    c.push_back(hidden);
    auto check = ctl("CHECK1", Kind::Check, 10, 80, 100, 20, S_NONE, {"ON"});
    check.text = "処方変更";
    c.push_back(check);
    c.push_back(ctl("RADIO1", Kind::Radio, 120, 80, 40, 20, S_NONE, {"ON"}));
    c.push_back(ctl("RADIO2", Kind::Radio, 170, 80, 40, 20, S_NONE, {"ON"}));
    auto button = ctl("BUTTON1", Kind::Button, 220, 80, 80, 30, S_NONE, {"ON"});
    button.text = "保存";
    c.push_back(button);
    auto marks = ctl("LIST1", Kind::List, 10, 120, 80, 100, S_MULTISEL | S_NOSCROLL, {"KILLFOCUS", "CLICK"});
    marks.font = {"ＭＳ 明朝", 12};
    c.push_back(marks);
    c.push_back(ctl("LIST2", Kind::List, 100, 120, 80, 100, S_SORTED, {"CLICK"}));
    auto combo = ctl("COMBO1", Kind::Combo, 190, 120, 100, 200, S_NONE, {"CHANGE"});
    combo.font = {"ＭＳ 明朝", 14};
    c.push_back(combo);
    auto drug = ctl("EDIT5", Kind::Edit, 10, 230, 200, 60, S_MULTILINE | S_VSCROLL, CSK);
    drug.font = {"ＭＳ ゴシック", 12};
    c.push_back(drug);
    auto timer = ctl("TIMER1", Kind::Timer, 0, 0, 0, 0, S_NONE, {"TIMER"});
    timer.interval = 0;   // started by the test that needs it
    c.push_back(timer);
    return f;
}
