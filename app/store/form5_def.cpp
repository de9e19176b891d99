/*
 * Describes the stored-prescription window as data: place, size, style and events of its controls,
 * and in a separate table their font sizes and texts. BUTTON26_ON creates the form from form5Def,
 * and FORM5_START applies form5Texts to it by control name. An event listed here meets its handler
 * through the name registered for it, control name, underscore and event, such as LIST3_CLICK.
 * Renaming a control therefore means changing the definition, the text table and the registration
 * together.
 */
#include "app/store/form5.h"
#include "app/store/control_builders.h"
#include "app/store/form5_parts.h"
#include "runtime/paint/picture.h"

namespace palvex {

namespace {

using rt::ControlDef;
using rt::Kind;
using defs::hidden;

// Gives every control built through it the same face, kForm5Mincho; sizes follow later from
// form5Texts for the controls it names.
ControlDef ctl(Kind kind, const char* name, int x, int y, int w, int h, std::vector<std::string> events = {})
{
    return defs::control(kind, name, x, y, w, h, std::move(events), kForm5Mincho);
}

// A label: a disabled edit box that only shows text.
ControlDef label(const char* name, int x, int y, int w, int h)
{
    ControlDef d = ctl(Kind::Edit, name, x, y, w, h);
    d.enabled = false;
    d.style = rt::S_MULTILINE;
    return d;
}

ControlDef searchBox(const char* name, int x, int y, int w, int h)
{
    // These three events are the ones registerForm5SearchProcedures registers for each entry of
    // kBoxes, so a new search box needs an entry there too.
    ControlDef d = ctl(Kind::Edit, name, x, y, w, h, {"CHANGE", "SETFOCUS", "KILLFOCUS"});
    d.style = rt::S_MULTILINE | rt::S_ENTERENDS;   // Enter over the text selected on entry searches it again
    return d;
}

ControlDef styled(ControlDef d, unsigned style)
{
    // Adds to the style bits already set, where label and searchBox assign theirs afresh.
    d.style |= style;
    return d;
}

// Puts the text into the definition itself. The status radios need this, as form5Texts has no row
// for them.
ControlDef titled(ControlDef d, const char* text)
{
    d.text = text;
    return d;
}

// A status option: its caption in a face that its 18-pixel-high box holds whole, bold (the
// chosen status) as well as regular.
ControlDef statusRadio(const char* name, int x, int w, const char* caption)
{
    ControlDef d = titled(ctl(Kind::Radio, name, x, 792, w, 18, {"ON"}), caption);
    d.font.points = 11;
    return d;
}

} // namespace

const std::vector<Form5Text>& form5Texts()
{
    // A null text, as for LIST3 and COMBO11, sets only the font and leaves the content alone,
    // while an empty string clears the control at each FORM5_START, as for EDIT92.
    static const std::vector<Form5Text> texts = {
        {"LIST3", 18, nullptr},
        {"EDIT72", 18, "No."},
        {"EDIT73", 18, "氏  名"},
        {"EDIT93", 18, "ファイル更新日時"},
        {"EDIT74", 18, "年齢"},
        {"EDIT75", 18, "生年月日"},
        {"EDIT76", 18, "交付年月日"},
        {"EDIT77", 18, "保険医師名"},
        {"EDIT142", 18, "備  考"},
        {"EDIT164", 18, "ｽﾃｰﾀｽ"},
        {"EDIT82", 18, "ＩＤ検索"},
        {"EDIT83", 20, ""},
        {"EDIT80", 18, "漢字氏名検索"},
        {"EDIT78", 18, ""},
        {"EDIT81", 18, "カナ氏名検索"},
        {"EDIT79", 18, ""},
        {"EDIT84", 18, "処方薬名検索"},
        {"EDIT85", 18, ""},
        {"EDIT86", 18, "備考検索"},
        {"EDIT88", 18, ""},
        {"EDIT143", 18, "保険医師名検索"},
        {"COMBO11", 16, nullptr},
        {"EDIT91", 16, "検索名(含まれる文字も可)を入力しエンターkeyまたはコンボボックスによって検索して下さい。"},
        {"EDIT144", 14, "検索結果を初期画面に戻したい場合、または最新のファイル状況を反映させる場合などRESETボタンをどうぞ。"},
        {"BUTTON28", 22, "RESET"},
        {"EDIT90", 14,
         "上記のリストを選択の後、「開く」ボタンをクリック、またはダブルクリックして院外処方箋を表示して下さい。"
         "また、リストを選択の後、下記の削除ボタンでファイルを削除できます。"},
        {"EDIT166", 20, "ステータス変更"},
        {"BUTTON145", 18, "変  更"},
        {"EDIT167", 12, "ステータスを変更した場合は変更ボタンをどうぞ。"},
        {"EDIT108", 14, "      処方箋ファイルを explore から開く"},
        {"BUTTON64", 14, "open by explore"},
        {"BUTTON29", 20, "削除"},
        {"BUTTON60", 20, "開  く"},
        {"BUTTON27", 20, "戻　る"},
        {"EDIT92", 14, ""},
        {"EDIT87", 18, "住所検索"},
        {"EDIT89", 18, nullptr},
        {"EDIT94", 22, " 検  索"},
    };
    return texts;
}

rt::FormDef form5Def()
{
    rt::FormDef f;
    f.name = "FORM5";
    f.caption = "ファイル(開く)";
    f.outerW = 1250;
    f.outerH = 940;
    f.centred = false;
    f.left = 18, f.top = 33;
    f.back = rt::colour::background;
    f.font = {kForm5Mincho, 18};
    f.events = {"START", "MOUSEUP"};

    auto& c = f.controls;
    c.push_back(ctl(Kind::List, "LIST3", 18, 198, 1206, 544, {"CLICK", "DBLCLICK", "KILLFOCUS"}));
    // The headings stand edge to edge over LIST3: each starts where the one before ends (18 + 42 =
    // 60, 60 + 156 = 216) and the last ends at 1140 + 84 = 1224, the right edge of the list at 18
    // + 1206. A change of one width moves all headings after it.
    c.push_back(label("EDIT72", 18, 174, 42, 22));
    c.push_back(label("EDIT73", 60, 174, 156, 22));
    c.push_back(label("EDIT93", 216, 174, 180, 22));
    c.push_back(label("EDIT74", 396, 174, 60, 22));
    c.push_back(label("EDIT75", 456, 174, 162, 22));
    // Unlike the other headings this one stays enabled, so that it gets SETFOCUS; read-only keeps
    // its text from being typed over.
    ControlDef issueHead = ctl(Kind::Edit, "EDIT76", 618, 174, 156, 22, {"SETFOCUS"});
    issueHead.style = rt::S_MULTILINE | rt::S_READONLY;
    c.push_back(issueHead);
    c.push_back(label("EDIT77", 774, 174, 162, 22));
    c.push_back(label("EDIT142", 936, 174, 204, 22));
    c.push_back(label("EDIT164", 1140, 174, 84, 22));
    c.push_back(label("EDIT82", 54, 54, 156, 24));
    c.push_back(searchBox("EDIT83", 216, 54, 200, 24));
    c.push_back(label("EDIT80", 54, 84, 156, 24));
    c.push_back(searchBox("EDIT78", 216, 84, 198, 24));
    c.push_back(label("EDIT81", 54, 114, 156, 24));
    c.push_back(searchBox("EDIT79", 216, 114, 198, 24));
    c.push_back(label("EDIT84", 420, 54, 156, 24));
    c.push_back(searchBox("EDIT85", 582, 54, 200, 24));
    c.push_back(label("EDIT86", 420, 84, 156, 24));
    c.push_back(searchBox("EDIT88", 582, 84, 198, 24));
    c.push_back(label("EDIT143", 420, 114, 156, 23));
    c.push_back(ctl(Kind::Combo, "COMBO11", 582, 114, 198, 511, {"CHANGE", "SETFOCUS"}));
    c.push_back(label("EDIT91", 54, 144, 726, 22));
    c.push_back(label("EDIT144", 984, 84, 240, 66));
    c.push_back(ctl(Kind::Button, "BUTTON28", 984, 12, 240, 66, {"ON"}));
    // Uses the same kLimitRadios table as the limit check and the limit procedures, so a limit is
    // added in one place.
    addLimitRadios(c, kLimitRadios, kForm5Mincho);
    c.push_back(label("EDIT90", 18, 744, 1206, 24));
    c.push_back(label("EDIT166", 18, 780, 216, 32));
    // S_GROUP starts a new radio group here, which keeps the three status options apart from the
    // limit radios added before them. RADIO14 and RADIO15 must follow directly, without the style,
    // to belong to it.
    c.push_back(styled(statusRadio("RADIO13", 270, 168, "処方箋業務完了(済)"), rt::S_GROUP));
    c.push_back(statusRadio("RADIO14", 462, 186, "属性入力のみ完了(属)"));
    c.push_back(statusRadio("RADIO15", 672, 150, "次回再度編集(＊)"));
    c.push_back(ctl(Kind::Button, "BUTTON145", 846, 780, 132, 33, {"ON"}));
    c.push_back(label("EDIT167", 984, 780, 240, 32));
    c.push_back(label("EDIT108", 18, 828, 330, 17));
    c.push_back(ctl(Kind::Button, "BUTTON64", 354, 828, 168, 18, {"ON"}));
    c.push_back(ctl(Kind::Button, "BUTTON29", 600, 822, 120, 66, {"ON"}));
    c.push_back(ctl(Kind::Button, "BUTTON60", 756, 822, 234, 66, {"ON"}));
    c.push_back(ctl(Kind::Button, "BUTTON27", 1020, 822, 204, 66, {"ON"}));
    // Holds the name of the chosen file: LIST3_CLICK writes it and BUTTON145_ON finds the
    // companion to write from it. Disabled, so that the user cannot type another name.
    ControlDef fileName = ctl(Kind::Edit, "EDIT92", 114, 858, 408, 17);
    fileName.enabled = false;
    c.push_back(fileName);
    // Handed to the relisting calls by name together with LIST3.
    c.push_back(defs::sortingList(ctl(Kind::List, "LIST4", 6, 6, 48, 23)));
    c.push_back(hidden(ctl(Kind::List, "LIST12", 798, 54, 162, 104)));
    // The hidden address controls EDIT87, EDIT89 and EDIT94 must stay in the definition, because
    // form5Texts names them and kCriteria empties EDIT89.
    c.push_back(hidden(label("EDIT87", 96, 6, 24, 24)));
    c.push_back(hidden(styled(ctl(Kind::Edit, "EDIT89", 126, 6, 36, 24), rt::S_MULTILINE)));
    c.push_back(hidden(label("EDIT94", 66, 12, 12, 12)));
    ControlDef timer = ctl(Kind::Timer, "TIMER2", 0, 0, 0, 0, {"TIMER"});
    // FORM5_START sets the interval again, so a new refresh time has to be changed there as well.
    timer.interval = 2000;
    c.push_back(timer);
    return f;
}

} // namespace palvex
