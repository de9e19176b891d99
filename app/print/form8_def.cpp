#include "app/print/form8.h"
#include "app/print/form8_parts.h"
#include "app/store/control_builders.h"
#include "runtime/paint/picture.h"

namespace palvex {

namespace {

using rt::ControlDef;
using rt::Kind;
using defs::hidden;

ControlDef ctl(Kind kind, const char* name, int x, int y, int w, int h, std::vector<std::string> events = {})
{
    return defs::control(kind, name, x, y, w, h, std::move(events), kForm8Mincho);
}

// A cell: a disabled box that shows its caption centred on a pale ground.
ControlDef cell(const char* name, int x, int y, int w, int h, unsigned align = rt::S_CENTRED)
{
    ControlDef d = ctl(Kind::Edit, name, x, y, w, h);
    d.enabled = false;
    d.style = rt::S_MULTILINE | align;
    d.back = rt::colour::pale;
    return d;
}

// A hint cell: left-aligned text.
ControlDef hint(const char* name, int x, int y, int w, int h) { return cell(name, x, y, w, h, rt::S_NONE); }

ControlDef searchField(const char* name, int x, int y, int w, int h)
{
    ControlDef d = ctl(Kind::Edit, name, x, y, w, h, {"CHANGE", "SETFOCUS"});
    d.style = rt::S_MULTILINE | rt::S_ENTERENDS;   // Enter over the text selected on entry searches it again
    return d;
}

} // namespace

const std::vector<rt::Look>& form8Texts()
{
    static const std::vector<rt::Look> texts = {
        {"LIST6", kForm8Mincho, 18, nullptr},
        {"EDIT100", kForm8Mincho, 18, "No."},
        {"EDIT101", kForm8Mincho, 18, "氏  名"},
        {"EDIT102", kForm8Mincho, 18, "ファイル更新日時"},
        {"EDIT103", kForm8Mincho, 18, "年齢"},
        {"EDIT104", kForm8Mincho, 18, "生年月日"},
        {"EDIT105", kForm8Mincho, 18, "交付年月日"},
        {"EDIT106", kForm8Mincho, 18, "保険医師名"},
        {"EDIT157", kForm8Mincho, 18, "備  考"},
        {"EDIT165", kForm8Mincho, 18, "ｽﾃｰﾀｽ"},
        {"EDIT145", kForm8Mincho, 18, "ＩＤ検索"},
        {"EDIT146", kForm8Mincho, 18, "漢字氏名検索"},
        {"EDIT147", kForm8Mincho, 18, "カナ氏名検索"},
        {"EDIT152", kForm8Mincho, 18, "処方薬名検索"},
        {"EDIT153", kForm8Mincho, 18, "備考検索"},
        {"EDIT154", kForm8Mincho, 18, "保険医師名検索"},
        {"EDIT148", kForm8Mincho, 16, "検索名(含まれる文字も可)を入力しエンターkeyまたはコンボボックスによって検索して下さい。"},
        {"EDIT149", kForm8Mincho, 20, nullptr},
        {"EDIT150", kForm8Mincho, 18, nullptr},
        {"EDIT151", kForm8Mincho, 18, nullptr},
        {"EDIT155", kForm8Mincho, 18, nullptr},
        {"EDIT156", kForm8Mincho, 18, nullptr},
        {"COMBO12", kForm8Mincho, 16, nullptr},
        {"BUTTON93", kForm8Mincho, 22, "RESET"},
        {"EDIT158", kForm8Mincho, 14,
         "検索結果を初期画面に戻したい場合、または最新のファイル状況を反映させる場合などRESETボタンをどうぞ。"},
        {"EDIT107", kForm8Mincho, 22, "上記のリストをクリックによって選択し(下記のNo.指定も可)、印刷ボタンをどうぞ。"},
        {"COMBO8", kForm8Gothic, 16, nullptr},
        {"COMBO9", kForm8Gothic, 16, nullptr},
        {"BUTTON58", kForm8Mincho, 16, "選 択"},
        {"BUTTON59", kForm8Mincho, 16, "選択解除"},
        {"BUTTON57", kForm8Mincho, 16, "選択解除"},
        {"BUTTON56", kForm8Mincho, 18, "印  刷"},
        {"BUTTON55", kForm8Mincho, 18, "戻  る"},
    };
    return texts;
}

rt::FormDef form8Def()
{
    rt::FormDef f;
    f.name = "FORM8";
    f.caption = "複数印刷";
    f.outerW = 1250;
    f.outerH = 940;
    f.minimiseButton = false;
    f.closeBox = false;   // 戻る is the way out
    f.centred = false;
    f.left = 18, f.top = 35;
    f.back = rt::colour::background;
    f.font = {kForm8Mincho, 18};
    f.events = {"START", "MOUSEUP", "QUERYCLOSE"};

    auto& c = f.controls;
    ControlDef list = ctl(Kind::List, "LIST6", 18, 198, 1206, 564, {"CLICK"});
    list.style = rt::S_MULTISEL;
    list.back = rt::colour::white;
    c.push_back(list);
    c.push_back(cell("EDIT100", 18, 174, 42, 22));
    ControlDef name = cell("EDIT101", 60, 174, 156, 22);
    name.back = rt::Rgb{247, 196, 251};
    c.push_back(name);
    c.push_back(cell("EDIT102", 216, 174, 180, 22));
    c.push_back(cell("EDIT103", 396, 174, 60, 22));
    c.push_back(cell("EDIT104", 456, 174, 162, 22));
    // The issue-date head can take the focus; its handler passes it on to the form.
    ControlDef issueHead = cell("EDIT105", 618, 174, 156, 22);
    issueHead.enabled = true;
    issueHead.style |= rt::S_READONLY;
    issueHead.fore = rt::colour::blue;
    issueHead.font.bold = true;
    issueHead.events = {"SETFOCUS"};
    c.push_back(issueHead);
    c.push_back(cell("EDIT106", 774, 174, 162, 22));
    c.push_back(cell("EDIT157", 936, 174, 204, 22));
    c.push_back(cell("EDIT165", 1140, 174, 84, 22));
    c.push_back(cell("EDIT145", 54, 54, 156, 24));
    c.push_back(cell("EDIT146", 54, 84, 156, 24));
    c.push_back(cell("EDIT147", 54, 114, 156, 24));
    c.push_back(cell("EDIT152", 420, 54, 156, 24));
    c.push_back(cell("EDIT153", 420, 84, 156, 24));
    c.push_back(cell("EDIT154", 420, 114, 156, 24));
    c.push_back(hint("EDIT148", 54, 144, 726, 22));
    ControlDef id = searchField("EDIT149", 216, 54, 200, 24);
    id.back = rt::colour::white;
    c.push_back(id);
    c.push_back(searchField("EDIT150", 216, 84, 198, 24));
    c.push_back(searchField("EDIT151", 216, 114, 198, 24));
    c.push_back(searchField("EDIT155", 582, 54, 200, 24));
    c.push_back(searchField("EDIT156", 582, 84, 198, 24));
    c.push_back(ctl(Kind::Combo, "COMBO12", 582, 114, 198, 509, {"CHANGE", "SETFOCUS"}));
    c.push_back(ctl(Kind::Button, "BUTTON93", 984, 12, 240, 60, {"ON"}));
    c.push_back(hint("EDIT158", 984, 78, 240, 72));
    addLimitRadios(c, kForm8LimitRadios, kForm8Mincho);
    c.push_back(hint("EDIT107", 18, 768, 1206, 30));
    c.push_back(ctl(Kind::Combo, "COMBO8", 156, 840, 66, 254, {"CHANGE"}));
    c.push_back(ctl(Kind::Combo, "COMBO9", 276, 840, 66, 254, {"CHANGE"}));
    c.push_back(ctl(Kind::Button, "BUTTON58", 366, 840, 84, 23, {"ON"}));
    c.push_back(ctl(Kind::Button, "BUTTON59", 462, 840, 84, 23, {"ON"}));
    ControlDef unused = ctl(Kind::Button, "BUTTON57", 252, 18, 54, 24, {"ON"});
    unused.shown = false;
    unused.enabled = false;
    c.push_back(unused);
    c.push_back(ctl(Kind::Button, "BUTTON56", 732, 810, 246, 78, {"ON"}));
    c.push_back(ctl(Kind::Button, "BUTTON55", 1026, 810, 198, 78, {"ON"}));
    ControlDef timer = ctl(Kind::Timer, "TIMER3", 0, 0, 0, 0, {"TIMER"});
    timer.interval = 2000;
    c.push_back(timer);
    c.push_back(defs::sortingList(ctl(Kind::List, "LIST5", 6, 6, 48, 23)));
    c.push_back(defs::sortingList(ctl(Kind::List, "LIST8", 6, 6, 48, 23)));
    c.push_back(hidden(ctl(Kind::List, "LIST13", 6, 6, 48, 23)));
    return f;
}

} // namespace palvex
