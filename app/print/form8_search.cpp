// The searches of the batch-print list: one field at a time, ended by Enter, or a doctor
// chosen; the hits are listed with the rows of the full list.
#include "app/core/module.h"
#include "app/entry/header_entry.h"
#include "app/print/form8.h"
#include "app/print/form8_parts.h"
#include "app/store/stored_list.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

using namespace search_mode;

// One hit more than the file-open form keeps: the scan stops once more than 4990 are found.
constexpr size_t kMaxHits = 4991;

struct SearchField {
    const char* name;
    int mode;
    int ime;   // on getting the focus
};
constexpr SearchField kFields[] = {
    {"EDIT150", BY_NAME, IME_HIRAGANA}, {"EDIT151", BY_KANA, IME_KATAKANA_HALF}, {"EDIT149", BY_ID, IME_OFF},
    {"EDIT155", BY_DRUG, IME_HIRAGANA}, {"EDIT156", BY_REMARK, IME_HIRAGANA},
};

void focusForm8()
{
    if (rt::Form* f = loadedForm8())
        f->setFocus();
}

void emptyFields(rt::Form& f, const char* except = nullptr) { emptySearchFields(f, kForm8SearchFields, except); }

void noDoctor(rt::Form& f) { chooseNoDoctor(f, "COMBO12"); }

const SearchPanel kPanel{loadedForm8, "TIMER3", HUKUMARERU_2, kForm8SearchFields, "COMBO12"};

void COMBO12_SETFOCUS()
{
    rt::Form* form = loadedForm8();
    if (!form)
        return;
    emptyFields(*form);
    form->control("COMBO12").setInputMode(IME_OFF);
}

void COMBO12_CHANGE()
{
    rt::Form* form = loadedForm8();
    if (!form)
        return;
    rt::Form& f = *form;
    f.control("TIMER3").setEnabled(false);
    const int index = f.control("COMBO12").listIndex();
    M.SEARCH_TEXT = std::to_string(index);
    if (index < 1) {
        FORM8_START();
        if (rt::Form* still = loadedForm8()) {
            emptyFields(*still);
            noDoctor(*still);
        }
        focusForm8();
        return;
    }
    M.SEARCH_MODE = BY_DOCTOR;
    HUKUMARERU_2();
    focusForm8();
}

} // namespace

void HUKUMARERU_2()
{
    if (rt::trimBlanks(M.SEARCH_TEXT).empty())
        return;
    rt::Form* form = loadedForm8();
    if (!form)
        return;
    rt::Form& f = *form;
    relistHits(f, "LIST6", "LIST8", M.SEARCH_MODE, rt::trimBlanks(M.SEARCH_TEXT), kMaxHits,
               rt::val(M.FORM8_MAX_ROWS));
    refillRangeNumbers(f);
    if (f.control("LIST6").count() == 0) {
        rt::msgBox("検索結果はありません！", rt::MB_OK | rt::MB_ICONINFORMATION, "NOT EXIST!", &f);
        BUTTON93_ON();
    }
    focusForm8();
}

void registerForm8SearchProcedures()
{
    for (const SearchField& field : kFields) {
        const std::string n = field.name;
        rt::registerProcedure(n + "_CHANGE", [&field] { searchFieldChanged(kPanel, field.name, field.mode); });
        rt::registerProcedure(n + "_SETFOCUS", [&field] { searchFieldFocused(kPanel, field.name, field.ime); });
    }
    rt::registerProcedure("COMBO12_CHANGE", COMBO12_CHANGE);
    rt::registerProcedure("COMBO12_SETFOCUS", COMBO12_SETFOCUS);
}

} // namespace palvex
