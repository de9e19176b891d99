// The searches over the stored prescriptions: one criterion at a time, typed and ended by
// Enter, or a doctor picked; the hits are listed with the rows of the full list.
#include "app/core/module.h"
#include "app/entry/header_entry.h"
#include "app/store/form5.h"
#include "app/store/form5_parts.h"
#include "app/store/stored_list.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

// Handed to relistHits beside the row limit, as a bound of its own: the largest limit radio, 5000,
// lies above it.
constexpr size_t kMaxHits = 4990;

using namespace search_mode;

// Ties a search box to its search mode and to the input modes set as the focus comes and goes.
struct SearchBox {
    const char* name;
    int mode;
    int imeOn;    // on getting the focus
    int imeOff;   // on losing it
};
// The name, kana and ID boxes switch the input method off when left; the drug and remark boxes
// leave it on hiragana.
constexpr SearchBox kBoxes[] = {
    {"EDIT78", BY_NAME, IME_HIRAGANA, IME_OFF},    {"EDIT79", BY_KANA, IME_KATAKANA_HALF, IME_OFF},
    {"EDIT83", BY_ID, IME_OFF, IME_OFF},           {"EDIT85", BY_DRUG, IME_HIRAGANA, IME_HIRAGANA},
    {"EDIT88", BY_REMARK, IME_HIRAGANA, IME_HIRAGANA},
};

// The search boxes and the hidden address box.
constexpr const char* kCriteria[] = {"EDIT78", "EDIT79", "EDIT83", "EDIT85", "EDIT88", "EDIT89"};

void emptyCriteria(rt::Form& f, const char* except = nullptr) { emptySearchFields(f, kCriteria, except); }

void noDoctor(rt::Form& f) { chooseNoDoctor(f, "COMBO11"); }

// Holds the lookup function instead of a form, since FORM5 may be closed and created again while
// the panel lives on.
const SearchPanel kPanel{loadedForm5, "TIMER2", HUKUMARERU, kCriteria, "COMBO11"};

void searchBoxLeft(const SearchBox& box)
{
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    rt::Control& edit = form->control(box.name);
    removeSelection(edit);
    edit.setInputMode(box.imeOff);
}

void COMBO11_SETFOCUS()
{
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    form->control("COMBO11").setInputMode(IME_OFF);
    // Only one criterion counts at a time, so going to the doctor choice drops whatever was typed.
    emptyCriteria(*form);
}

void COMBO11_CHANGE()
{
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    rt::Form& f = *form;
    f.control("TIMER2").setEnabled(false);
    const int index = f.control("COMBO11").listIndex();
    // The criterion is the position in the combo, not the name: the second doctor after the blank
    // item gives "2".
    M.SEARCH_TEXT = std::to_string(index);
    // The blank item (0) and no selection (-1) both mean no doctor, so the full list comes back.
    if (index < 1) {
        BUTTON28_ON();
        return;
    }
    M.SEARCH_MODE = BY_DOCTOR;
    HUKUMARERU();
    if (rt::Form* still = loadedForm5())
        still->setFocus();
}

} // namespace

void HUKUMARERU()
{
    // A blank criterion leaves the list as it is.
    if (rt::trimBlanks(M.SEARCH_TEXT).empty())
        return;
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    rt::Form& f = *form;
    f.control("EDIT92").setText("");
    relistHits(f, "LIST3", "LIST4", M.SEARCH_MODE, rt::trimBlanks(M.SEARCH_TEXT), kMaxHits,
               rt::val(M.LIST_MAX_ROWS));
    if (f.control("LIST3").count() == 0) {
        rt::msgBox("検索結果はありません！", rt::MB_OK | rt::MB_ICONINFORMATION, "NOT EXIST!", &f);
        // Goes back to the full list, which also starts the timer again through FORM5_START.
        BUTTON28_ON();
    }
    // Looked up afresh, because the form may have been closed while the message was up.
    if (rt::Form* still = loadedForm5())
        still->setFocus();
}

void BUTTON28_ON()
{
    FORM5_START();
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    // FORM5_START empties only kSearchBoxes; this also reaches the hidden EDIT89.
    emptyCriteria(*form);
    form->control("EDIT92").setText("");
    noDoctor(*form);
    form->setFocus();
}

void registerForm5SearchProcedures()
{
    // The lambdas keep a reference to the table entry, not to the loop variable, so kBoxes must
    // stay an object that lives for the whole run.
    for (const SearchBox& box : kBoxes) {
        const std::string n = box.name;
        rt::registerProcedure(n + "_CHANGE", [&box] { searchFieldChanged(kPanel, box.name, box.mode); });
        rt::registerProcedure(n + "_SETFOCUS", [&box] { searchFieldFocused(kPanel, box.name, box.imeOn); });
        rt::registerProcedure(n + "_KILLFOCUS", [&box] { searchBoxLeft(box); });
    }
    rt::registerProcedure("COMBO11_CHANGE", COMBO11_CHANGE);
    rt::registerProcedure("COMBO11_SETFOCUS", COMBO11_SETFOCUS);
    rt::registerProcedure("BUTTON28_ON", BUTTON28_ON);
}

} // namespace palvex
