// The drug-set editor FORM7: one set's name and drug lines, stored back whole, under the
// edit flag that keeps other terminals out while it is open.
#include "app/core/mainform_start.h"
#include "app/core/messages.h"
#include "app/core/module.h"
#include "app/core/storable.h"
#include "app/entry/header_entry.h"
#include "app/master/drug_files.h"
#include "app/master/drug_parts.h"
#include "app/master/drug_sets.h"
#include "runtime/error.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

constexpr int kInfo = rt::MB_ICONINFORMATION;

struct PaintedChar {
    const char* text;
    int x, y;
};
// The vertical label beside the drug lines, grey places; the small ッ sits further right.
constexpr PaintedChar kSideLabel[] = {
    {"薬", 28, 335}, {"剤", 28, 390}, {"セ", 28, 445}, {"ッ", 32, 500}, {"ト", 28, 555},
};

void FORM7_END()
{
    releaseEditFlag();
}

// Unloading is FORM7's end, wherever it comes from.
void closeEditor()
{
    if (rt::Form* f = drugEditorForm()) {
        f->close();
        rt::statement(FORM7_END);
    }
}

void paintEditor(rt::Form& f)
{
    rt::Picture& p = f.picture();
    paintDrugTitle(p, "薬剤セットの設定");
    p.setItalic(false);
    rt::sunkenEdge(p, 24, 90, 56, 827);
    p.setFontSize(22);
    for (const PaintedChar& c : kSideLabel)
        rt::engravedText(p, {{c.text, c.x, c.y}});
}

void setControls(rt::Form& f)
{
    struct Text {
        const char* control;
        const char* text;
        int size;
    };
    const Text texts[] = {
        {"EDIT95", "薬剤セット名", 22},
        {"EDIT97", "               薬  剤  セ  ッ  ト", 24},
        {"EDIT99", "上記の薬剤セット名、及び薬剤セットを入力した後、登録ボタンによってファイルに登録して下さい。", 16},
        {"BUTTON52", "戻  る", 18},
        {"BUTTON53", "登  録", 18},
        {"BUTTON114", "クリア", 18},
    };
    for (const Text& t : texts)
        rt::setLook(f.control(t.control), kDrugMincho, t.size, t.text);
    for (auto [name, size] : {std::pair{"EDIT96", 22}, {"EDIT98", 19}})
        rt::setLook(f.control(name), kDrugMincho, size, nullptr);
    f.control("EDIT98").setText("");
}

// False, after the message, for a set with a line too long to show.
bool showStoredSet(rt::Form& f)
{
    rt::Control& name = f.control("EDIT96");
    if (const auto set = readDrugSet(M.DRUG_SET_NO)) {
        if (set->tooLongLine) {
            tellLineTooLong(M.DRUG_SET_NO, set->tooLongLine, &f);
            return false;
        }
        name.setText(set->name);
        std::string text;
        for (const std::string& line : set->lines)
            text += line + "\r\n";
        if (!rt::trimBlanks(text).empty())
            f.control("EDIT98").setText(text.substr(0, text.size() - 2));
    }
    return true;
}

// The editor closed without storing, and the menu shown again.
void backToMenu()
{
    closeEditor();
    if (rt::Form* menu = drugMenuForm())
        menu->show();
}

void FORM7_START()
{
    rt::Form* form = drugEditorForm();
    if (!form)
        return;
    rt::Form& f = *form;
    imeOff(f);
    rt::clearToBackground(f, 20);
    f.show();
    // Another terminal may have opened its editor since the SET button looked.
    if (!takeEditFlag()) {
        tellEditorBusy(&f);
        backToMenu();
        return;
    }
    paintEditor(f);
    setControls(f);
    bool shown = true;
    rt::statement([&] { shown = showStoredSet(f); });
    if (!shown) {
        backToMenu();
        return;
    }
    rt::Control& name = f.control("EDIT96");
    if (rt::trimBlanks(name.text()).empty())
        name.setText(drugSetDefaultName(M.DRUG_SET_NO));
}

// The drug lines as the box shows them; false after the message about a blank line.
bool drugLinesToStore(rt::Form& f, std::vector<std::string>& out)
{
    std::vector<std::string> lines = rt::shownLines(f.control("EDIT98"));
    if (refuseBlankLine(lines, &f))
        return false;
    lines.resize(drugLineCount(lines));
    for (const std::string& line : lines)
        out.push_back(rt::trimRightBlanks(line));
    return true;
}

void BUTTON53_ON()
{
    rt::Form* form = drugEditorForm();
    if (!form)
        return;
    rt::Form& f = *form;
    const std::string name = rt::trimBlanks(f.control("EDIT96").text());
    if (name.find(kDrugSetWord) != std::string::npos) {
        rt::msgBox("このセット名は使用できません。     ", rt::MB_OK | kInfo, "BAD NAME", &f);
        f.control("EDIT96").setText("");
        return;
    }
    std::vector<std::string> lines;
    if (!drugLinesToStore(f, lines))
        return;
    if (refuseUnstorable({{&f.control("EDIT96"), "薬剤セット名"}, {&f.control("EDIT98"), "薬剤セット"}}, &f))
        return;
    // A set that did not reach the disk keeps its editor open, the user's lines still in it.
    if (!writtenOrTold(drugSetPath(M.DRUG_SET_NO), [&] { writeDrugSet(M.DRUG_SET_NO, name, lines); }, &f))
        return;
    rt::skipError(releaseEditFlag);
    rt::skipError([&] { imeOff(f); });
    rt::skipError(closeEditor);
    rt::skipError(unloadDrugMenu);
    rt::pause(20);
    rt::skipError(loadDrugMenu);
}

void BUTTON114_ON()
{
    rt::Form* f = drugEditorForm();
    if (!f)
        return;
    if (rt::msgBox("薬剤セットを消去します。　よろしいですか ?     ", rt::MB_YESNO | kInfo, "クリア", f) != rt::IDYES)
        return;
    f->control("EDIT96").setText("");
    f->control("EDIT98").setText("");
    BUTTON53_ON();
}

void BUTTON52_ON()
{
    releaseEditFlag();
    if (rt::Form* f = drugEditorForm())
        imeOff(*f);
    closeEditor();
    if (rt::Form* menu = drugMenuForm())
        menu->show();
}

// No close box; a close by the desktop is a back, so the menu does not stay hidden.
void FORM7_QUERYCLOSE()
{
    releaseEditFlag();
    if (rt::Form* menu = drugMenuForm())
        menu->show();
}

rt::Control* nameBox()
{
    rt::Form* f = drugEditorForm();
    return f ? &f->control("EDIT96") : nullptr;
}

void EDIT96_CHANGE()
{
    rt::Control* box = nameBox();
    if (!box)
        return;
    const auto entered = enteredText(box->text(), LineBreaks::FirstOnly);
    if (!entered)
        return;
    box->setText(*entered);
    drugEditorForm()->control("EDIT98").setFocus();
}

} // namespace

void loadDrugEditor()
{
    drugEditorHolder().reset();
    drugEditorHolder() = rt::createForm(form7Def());
    withoutCloseBox(*drugEditorHolder());
}

void unloadDrugEditor()
{
    closeEditor();
}

void registerDrugEditorProcedures()
{
    rt::registerProcedure("FORM7_START", FORM7_START);
    rt::registerProcedure("FORM7_QUERYCLOSE", FORM7_QUERYCLOSE);
    rt::registerProcedure("BUTTON52_ON", BUTTON52_ON);
    rt::registerProcedure("BUTTON53_ON", BUTTON53_ON);
    rt::registerProcedure("BUTTON114_ON", BUTTON114_ON);
    rt::registerProcedure("EDIT96_CHANGE", EDIT96_CHANGE);
    rt::registerProcedure("EDIT96_SETFOCUS", [] {
        if (rt::Control* box = nameBox()) {
            box->setInputMode(IME_HIRAGANA);
            selectWholeText(*box);
        }
    });
    rt::registerProcedure("EDIT96_KILLFOCUS", [] {
        if (rt::Control* box = nameBox()) {
            box->setInputMode(IME_OFF);
            removeSelection(*box);
        }
    });
    rt::registerProcedure("EDIT98_SETFOCUS", [] {
        if (rt::Form* f = drugEditorForm())
            f->control("EDIT98").setInputMode(IME_HIRAGANA);
    });
}

} // namespace palvex
