// Applying a drug set: a use button of FORM6 puts the set's lines into the drug text, after
// the confirmation form FORM9 unless the terminal's option turns it off.
#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/entry/body_marks.h"
#include "app/entry/header_entry.h"
#include "app/master/drug_files.h"
#include "app/master/drug_parts.h"
#include "app/master/drug_sets.h"
#include "runtime/files/folder.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

constexpr const char* kNotSetText = "この薬剤セットはまだ設定されていません。  ";

rt::Form* confirmForm = nullptr;   // FORM9 while it is shown

void FORM9_START()
{
    if (!confirmForm)
        return;
    rt::Form& f = *confirmForm;
    imeOff(f);
    rt::clearToBackground(f);
    rt::Picture& p = f.picture();

    for (auto [name, caption] : {std::pair{"BUTTON115", "はい"}, {"BUTTON116", "いいえ"}}) {
        rt::Control& b = f.control(name);
        b.setFontFace(kDrugMincho);
        b.setFontSize(18);
        b.setText(caption);
    }
    for (auto [name, size] : {std::pair{"EDIT160", 22}, {"EDIT159", 19}}) {
        rt::Control& e = f.control(name);
        e.setFontFace(kDrugMincho);
        e.setFontSize(size);
    }

    p.setFontFace(kDrugMincho);
    p.setFontSize(26);
    p.setBold(true);
    p.setItalic(true);
    rt::engravedText(p, {{"薬剤セット名", 14, 10}});
    p.setBold(false);
    p.setItalic(false);

    // The vertical label down the frame beside the drug lines, centred in its height.
    rt::sunkenEdge(p, 12, 54, 62, 399);
    p.setFontSize(22);
    const char* side[] = {"薬", "剤", "セ", "ッ", "ト"};
    for (int i = 0; i < 5; ++i)
        rt::engravedText(p, {{side[i], i == 3 ? 30 : 26, 98 + i * 55}});

    rt::sunkenEdge(p, 12, 414, 496, 467);
    p.setFontSize(18);
    rt::engravedText(p, {{"上記の薬剤セットを院外処方箋に表示します。", 22, 420}});
    rt::engravedText(p, {{"よろしいですか？", 22, 440}});

    f.control("EDIT160").setText(rt::trimBlanks(M.DRUGSET_NAME_SHOWN));
    const std::string& text = M.DRUGSET_TEXT_SHOWN;
    f.control("EDIT159").setText(text.size() >= 2 ? text.substr(0, text.size() - 2) : std::string());
}

void answer(const char* value)
{
    M.FORM9_ANSWER = value;
    if (confirmForm)
        confirmForm->close();
}

// The two boxes only display: the focus goes back to the form.
void focusForm9()
{
    if (confirmForm)
        confirmForm->setFocus();
}

void SHOW_FORM9(rt::Form* owner)
{
    // A close without either button (the desktop's) leaves "no".
    M.FORM9_ANSWER = "0";
    if (owner)
        owner->setEnabled(false);
    const auto form = rt::createForm(form9Def());
    withoutCloseBox(*form);
    confirmForm = form.get();
    struct Done {
        rt::Form* owner;
        ~Done()
        {
            confirmForm = nullptr;
            if (owner) {
                owner->setEnabled(true);
                owner->setFocus();
            }
        }
    } done{owner};
    form->showModal();
}

void applyDrugSet(int set)
{
    rt::Form* menu = drugMenuForm();
    const auto stored = readDrugSet(set);
    if (!stored) {
        rt::msgBox(kNotSetText, rt::MB_OK | rt::MB_ICONINFORMATION, "FILE NOT FOUND", menu);
        return;
    }
    if (stored->tooLongLine) {
        tellLineTooLong(set, stored->tooLongLine, menu);
        return;
    }
    if (drugSetNameUnset(stored->name)) {
        rt::msgBox(kNotSetText, rt::MB_OK | rt::MB_ICONINFORMATION, "SET NAME NOT FOUND", menu);
        return;
    }
    std::string text;
    for (const std::string& line : stored->lines)
        text += line + "\r\n";
    M.DRUGSET_NAME_SHOWN = stored->name;
    M.DRUGSET_TEXT_SHOWN = text;

    if (rt::val(M.DAIAG_OPTION) == 0) {
        SHOW_FORM9(menu);
        if (rt::val(M.FORM9_ANSWER) == 0)
            return;
    }
    countChange();
    // Set by code: no change event, so the one change above is all that counts.
    if (!text.empty())
        M.EDIT53->setText(text.substr(0, text.size() - 2));
    if (rt::Form* f = drugMenuForm())
        imeOff(*f);
    unloadDrugMenu();
    M.MAINFORM->show();
    M.MAINFORM->setEnabled(true);
    blankMarkColumn(*M.LIST7);
    blankMarkColumn(*M.LIST15);
}

} // namespace

void registerDrugApplyProcedures()
{
    for (const DrugSetButtons& b : kDrugSetButtons)
        rt::registerProcedure(std::string(b.use) + "_ON", [set = b.set] { applyDrugSet(set); });
    rt::registerProcedure("FORM9_START", FORM9_START);
    rt::registerProcedure("BUTTON115_ON", [] { answer("1"); });
    rt::registerProcedure("BUTTON116_ON", [] { answer("0"); });
    rt::registerProcedure("EDIT159_SETFOCUS", focusForm9);
    rt::registerProcedure("EDIT160_SETFOCUS", focusForm9);
}

} // namespace palvex
