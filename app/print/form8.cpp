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

constexpr rt::Rgb kYellow{255, 255, 0};
constexpr const char* kRowLimitFile = "HIRA_FUKUSU_KEN";

// Never destroyed at exit: the widgets must not outlive the application object.
std::unique_ptr<rt::Form>& form8Holder()
{
    static auto* holder = new std::unique_ptr<rt::Form>;
    return *holder;
}

// What the refreshes read of the stored files, so that each reads only what changed; every full
// relist starts it afresh.
FileListMemory& refreshMemory()
{
    static auto* memory = new FileListMemory;
    return *memory;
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
    paintSearchFrame(p, rt::colour::blue, kYellow);
    p.setFontSize(20);
    RAISED_TEXT(p, {{"検", 24, 80}, {"索", 24, 121}}, rt::colour::black);
    paintLimitLabels(p, rt::colour::black);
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

void applyTexts(rt::Form& f)
{
    rt::setLooks(f, form8Texts());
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
    return rt::openForm(form8Holder());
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
    M.FORM8_MAX_ROWS = readRowLimit(kRowLimitFile, "500");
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
    if (!leaveForStoredList("複数印刷画面を開きますか？   ", "複数印刷"))
        return;
    if (!loadedForm8())
        form8Holder() = rt::createForm(form8Def());
    M.MAINFORM->setEnabled(false);
}

void BUTTON55_ON()
{
    closeStoredList(form8Holder());
}

void FORM8_START()
{
    rt::Form* form = loadedForm8();
    if (!form)
        return;   // unloaded before its start ran
    rt::Form& f = *form;
    rt::clearToBackground(f);
    rt::Control& timer = f.control("TIMER3");
    timer.setInterval(2000);
    timer.setEnabled(true);
    std::vector<std::string> openPaths = otherOpenPaths();
    paintHeading(f);
    readForm8MaxRows();
    checkLimitRadio(f, kForm8LimitRadios, M.FORM8_MAX_ROWS, OtherLimit::ClearsRadios);
    std::vector<std::string> doctors = fillDoctorChoice(f, "COMBO12");
    paintRangeLabels(f);
    applyTexts(f);
    refreshMemory().clear();
    relistStored(f, "LIST6", "LIST5", std::move(doctors), std::move(openPaths), rt::val(M.FORM8_MAX_ROWS));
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
    emptyFields(f, kForm8SearchFields);
    readForm8MaxRows();
    std::vector<std::string> doctors = fillDoctorChoice(f, "COMBO12");
    f.control("COMBO12").setListIndex(0);
    refreshStored(f, "LIST6", "LIST8", std::move(doctors), std::move(openPaths), rt::val(M.FORM8_MAX_ROWS),
                  refreshMemory());
}

void BUTTON93_ON()
{
    FORM8_START();
    rt::Form* form = loadedForm8();
    if (!form)
        return;
    emptyFields(*form, kForm8SearchFields);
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
    registerLimitProcedures("FORM8", {kForm8LimitRadios, kRowLimitFile, loadedForm8, FORM8_START});
    registerForm8PrintProcedures();
}

} // namespace palvex
