#include "app/print/form8.h"

#include <memory>

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/print/batch_selection.h"
#include "app/print/form8_parts.h"
#include "app/store/file_list_row.h"
#include "app/store/store.h"
#include "app/store/stored_list.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

constexpr int kQuestion = rt::MB_YESNO | rt::MB_ICONQUESTION;
constexpr rt::Rgb kYellow{255, 255, 0};

// Never destroyed at exit: the widgets must not outlive the application object.
std::unique_ptr<rt::Form>& form8Holder()
{
    static auto* holder = new std::unique_ptr<rt::Form>;
    return *holder;
}

void paintHeading(rt::Form& f)
{
    rt::Picture& p = f.picture();
    p.setFontFace(kForm8Mincho);
    p.setFontSize(26);
    p.setBold(true);
    p.setItalic(true);
    RAISED_TEXT(p, {{"複数印刷", 23, 10}}, rt::colour::black);
    p.setBold(false);
    p.setItalic(false);
    p.box(18, 54, 50, 165, rt::colour::blue);
    p.line(50, 54, 50, 165, rt::colour::white);
    p.line(18, 165, 50, 165, rt::colour::white);
    p.box(19, 55, 49, 164, kYellow);
    p.setFontSize(20);
    RAISED_TEXT(p, {{"検", 24, 80}, {"索", 24, 121}}, rt::colour::black);
    p.setFontSize(16);
    RAISED_TEXT(p,
                {{"最大表示件数：", 250, 16},
                 {"100 件", 390, 16},
                 {"500 件", 486, 16},
                 {"1000 件", 582, 16},
                 {"2000 件", 678, 16},
                 {"5000 件", 774, 16}},
                rt::colour::black);
}

void paintRangeLabels(rt::Form& f)
{
    rt::Picture& p = f.picture();
    p.setFontFace(kForm8Mincho);
    p.setFontSize(18);
    RAISED_TEXT(p, {{"複数選択 No.：", 30, 843}}, rt::colour::black);
    p.setFontSize(20);
    RAISED_TEXT(p, {{"～", 238, 843}}, rt::colour::black);
}

void checkLimitRadio(rt::Form& f)
{
    const double limit = rt::val(M.FORM8_MAX_ROWS);
    for (const LimitRadio& r : kForm8LimitRadios)
        if (limit == r.value)
            f.control(r.name).setChecked(true);
}

void applyTexts(rt::Form& f)
{
    for (const Form8Text& t : form8Texts()) {
        rt::Control& c = f.control(t.name);
        c.setFontFace(t.face);
        c.setFontSize(t.size);
        if (t.text)
            c.setText(t.text);
    }
}

// COMBO12: its blank item and the doctor names, which it returns. Nothing is chosen.
std::vector<std::string> fillDoctorChoice(rt::Form& f)
{
    rt::Control& combo = f.control("COMBO12");
    combo.clearItems();
    combo.addItem(" ");
    std::vector<std::string> doctors = readDoctorNames();
    for (const std::string& name : doctors)
        combo.addItem(name);
    return doctors;
}

void listStoredFiles(rt::Form& f, const char* sortedList, std::vector<std::string> doctors,
                     std::vector<std::string> openPaths)
{
    rt::Control& list = f.control("LIST6");
    list.clearItems();
    listRows(list, storedFilesNewestFirst(f.control(sortedList)), std::move(doctors), std::move(openPaths),
             rt::val(M.FORM8_MAX_ROWS));
}

void emptySearchFields(rt::Form& f)
{
    for (const char* field : kForm8SearchFields)
        f.control(field).setText("");
}

// A tick queued before a handler switched the timer off, or one while the list is held, would
// drop a selection the user has just made.
void TIMER3_TIMER()
{
    rt::Form* f = loadedForm8();
    if (!f || M.FORM8_LIST_HOLD > 0 || !f->control("TIMER3").enabled())
        return;
    SAIHYOUJI_2();
}

// The window should have no close box; a close by the desktop must still give the main window
// back.
void FORM8_QUERYCLOSE()
{
    M.MAINFORM->show();
    M.MAINFORM->setEnabled(true);
}

void EDIT105_SETFOCUS()
{
    if (rt::Form* f = loadedForm8())
        f->setFocus();
}

} // namespace

rt::Form* loadedForm8()
{
    const auto& f = form8Holder();
    return f && !f->closed() ? f.get() : nullptr;
}

bool form8SearchActive()
{
    rt::Form* f = loadedForm8();
    return f && searchFieldsFilled(*f, kForm8SearchFields, "COMBO12");
}

void timerUnlessSearching(rt::Form& form8)
{
    form8.control("TIMER3").setEnabled(!form8SearchActive());
}

void deselectAll(rt::Form& form8)
{
    rt::Control& list = form8.control("LIST6");
    for (int i = 0; i < list.count(); ++i)
        if (list.selected(i))
            list.setSelected(i, false);
}

std::vector<std::string> form8SelectedPaths()
{
    std::vector<std::string> paths;
    rt::Form* f = loadedForm8();
    if (!f)
        return paths;
    rt::Control& list = f->control("LIST6");
    for (int i = 0; i < list.count(); ++i)
        if (list.selected(i))
            paths.push_back(fileListRowPath(list.itemText(i)));
    return paths;
}

void readForm8MaxRows()
{
    M.FORM8_MAX_ROWS = readRowLimit("HIRA_FUKUSU_KEN", "500");
}

void refillRangeNumbers(rt::Form& f)
{
    const int rows = f.control("LIST6").count();
    for (const char* name : {"COMBO8", "COMBO9"}) {
        rt::Control& combo = f.control(name);
        combo.clearItems();
        combo.addItem("");
        for (int n = 1; n <= rows; ++n)
            combo.addItem(std::to_string(n));
        combo.setListIndex(0);
    }
}

void BUTTON54_ON()
{
    if (M.CHANGE_COUNT > 0 &&
        rt::msgBox("データが変更されています。\r\n保存しますか？", kQuestion, "ファイルに保存？", M.MAINFORM) == rt::IDYES) {
        BUTTON16_ON();
        // A save that wrote nothing keeps the prescription instead of clearing it unasked; only
        // the empty patient name has its own question below.
        if (M.CHANGE_COUNT > 0 && rt::val(M.SAVE_REFUSED) <= 0)
            return;
    }
    if (rt::val(M.SAVE_REFUSED) > 0) {
        const int answer = rt::msgBox("複数印刷画面を開きますか？   ", kQuestion, "複数印刷", M.MAINFORM);
        M.SAVE_REFUSED = "0";
        if (answer == rt::IDNO)
            return;
    }
    if (!rt::trimBlanks(M.EDIT66->text()).empty() &&
        rt::msgBox("現在表示している処方箋の処方業務を終了してよろしいですか？    ", kQuestion, "処方業務の終了",
                   M.MAINFORM) == rt::IDNO)
        return;
    ZENBU_KESU();
    if (!loadedForm8())
        form8Holder() = rt::createForm(form8Def());
    M.MAINFORM->setEnabled(false);
}

void BUTTON55_ON()
{
    if (rt::Form* f = loadedForm8())
        f->close();
    form8Holder().reset();
    M.MAINFORM->show();
    M.MAINFORM->setEnabled(true);
}

void FORM8_START()
{
    rt::Form* form = loadedForm8();
    if (!form)
        return;   // unloaded before its start ran
    rt::Form& f = *form;
    f.setBackColour(rt::colour::background);
    f.picture().clear(rt::colour::background);
    rt::Control& timer = f.control("TIMER3");
    timer.setInterval(2000);
    timer.setEnabled(true);
    std::vector<std::string> openPaths = otherOpenPaths();
    paintHeading(f);
    readForm8MaxRows();
    checkLimitRadio(f);
    std::vector<std::string> doctors = fillDoctorChoice(f);
    paintRangeLabels(f);
    applyTexts(f);
    listStoredFiles(f, "LIST5", std::move(doctors), std::move(openPaths));
    refillRangeNumbers(f);
    f.show();
    f.setAlwaysOnTop(true);
}

void SAIHYOUJI_2()
{
    rt::Form* form = loadedForm8();
    if (!form)
        return;
    rt::Form& f = *form;
    std::vector<std::string> openPaths = otherOpenPaths();
    emptySearchFields(f);
    readForm8MaxRows();
    std::vector<std::string> doctors = fillDoctorChoice(f);
    f.control("COMBO12").setListIndex(0);
    listStoredFiles(f, "LIST8", std::move(doctors), std::move(openPaths));
}

void BUTTON93_ON()
{
    FORM8_START();
    rt::Form* form = loadedForm8();
    if (!form)
        return;
    emptySearchFields(*form);
    rt::skipListError([&] { form->control("COMBO12").setListIndex(-1); });
    form->setFocus();
}

void registerBatchSelectionProcedures()
{
    rt::registerProcedure("BUTTON54_ON", BUTTON54_ON);
    rt::registerProcedure("BUTTON55_ON", BUTTON55_ON);
    rt::registerProcedure("FORM8_START", FORM8_START);
    rt::registerProcedure("TIMER3_TIMER", TIMER3_TIMER);
    rt::registerProcedure("BUTTON93_ON", BUTTON93_ON);
    rt::registerProcedure("EDIT105_SETFOCUS", EDIT105_SETFOCUS);
    rt::registerProcedure("FORM8_QUERYCLOSE", FORM8_QUERYCLOSE);
    registerForm8SearchProcedures();
    registerForm8SelectProcedures();
    registerForm8LimitProcedures();
    registerForm8PrintProcedures();
}

} // namespace palvex
