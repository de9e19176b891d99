/*
 * Opens, fills, refreshes and closes the window that lists the stored prescriptions. BUTTON26_ON
 * checks the user key and creates the form; FORM5_START paints it, reads the row limit, doctors
 * and open paths, and lists from scratch. TIMER2 then runs SAIHYOUJI every two seconds, which
 * lists again through refreshMemory without painting. As that refresh empties the search boxes and
 * the chosen file name, the handlers that pick a doctor or a row stop the timer first.
 */
#include "app/store/form5.h"

#include <memory>

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/store/browser.h"
#include "app/store/file_list_row.h"
#include "app/store/form5_parts.h"
#include "app/store/store.h"
#include "app/store/stored_list.h"
#include "app/store/stored_file.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

constexpr int kInfo = rt::MB_OK | rt::MB_ICONINFORMATION;
constexpr const char* kRowLimitFile = "HIRA_HYOUJI_KEN";

// Never destroyed at exit: the widgets must not outlive the application object.
std::unique_ptr<rt::Form>& form5Holder()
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

// A terminal whose key is only the computer name has no user name yet: it may not open files.
bool userNameSet()
{
    // The key must be longer than the computer name by at least two bytes and not start with
    // blanks alone. With a 4-byte computer name k is 5: an 8-byte key gives d = 3 and its first 3
    // bytes are tested, while a 4-byte key gives d = -1 and fails.
    const int k = rt::lenB(rt::trimBlanks(M.COMPUTER_NAME)) + 1;
    // Emptied first, so that without the file an old key cannot pass the test below.
    M.USER_KEY = "";
    if (rt::fileExists("USER_NAME"))
        M.USER_KEY = rt::readPathFile("USER_NAME");
    const std::string key = rt::trimBlanks(M.USER_KEY);
    const int d = rt::lenB(key) - k;
    return d >= 1 && !rt::trimBlanks(rt::leftB(key, d)).empty();
}

void paintForm(rt::Form& f)
{
    rt::Picture& p = f.picture();
    p.setFontFace(kForm5Mincho);
    p.setFontSize(24);
    p.setBold(true);
    p.setItalic(true);
    RAISED_TEXT(p, {{"ファイル(開く)", 23, 10}}, rt::colour::grey);
    p.setBold(false);
    p.setItalic(false);
    p.setFontSize(20);
    RAISED_TEXT(p, {{"検", 24, 80}, {"索", 24, 121}}, rt::colour::grey);
    paintSearchFrame(p, rt::colour::grey, rt::Rgb{64, 64, 64});
    paintLimitLabels(p, rt::colour::grey);
}

void paintFileNameLabel(rt::Form& f)
{
    rt::Picture& p = f.picture();
    p.setFontFace(kForm5Mincho);
    p.setFontSize(16);
    p.setItalic(true);
    RAISED_TEXT(p, {{"File name：", 19, 858}}, rt::colour::grey);
    p.setItalic(false);
}

void applyTexts(rt::Form& f)
{
    // Looks up each name of the table on the form, so a row in form5Texts needs its control in
    // form5Def.
    for (const Form5Text& t : form5Texts())
        rt::setLook(f.control(t.name), kForm5Mincho, t.size, t.text);
}

void TIMER2_TIMER() { SAIHYOUJI(); }

// EDIT76 is a column heading that is read-only but enabled, so it can take the focus; it passes it
// on to the form.
void EDIT76_SETFOCUS()
{
    if (rt::Form* f = loadedForm5())
        f->setFocus();
}

} // namespace

rt::Form* loadedForm5()
{
    return rt::openForm(form5Holder());
}

bool form5SearchActive()
{
    rt::Form* f = loadedForm5();
    return f && searchFieldsFilled(*f, kSearchBoxes, "COMBO11");
}

void resetStatusControls(rt::Form& form5)
{
    for (const char* radio : {"RADIO13", "RADIO14", "RADIO15"}) {
        rt::Control& r = form5.control(radio);
        r.setChecked(false);
        r.setEnabled(false);
    }
    form5.control("BUTTON145").setEnabled(false);
}

void readListMaxRows()
{
    M.LIST_MAX_ROWS = readRowLimit(kRowLimitFile, "100");
}

std::vector<std::string> fillDoctorCombo(rt::Form& form5)
{
    return fillDoctorChoice(form5, "COMBO11");
}

void BUTTON26_ON()
{
    if (!userNameSet()) {
        rt::msgBox("ユーザー名が設定されていませんので、ファイルを開くことはできません。   \r\n\r\n"
                   "「Network」ボタンによってユーザー名を設定して下さい。   ",
                   kInfo, "CAUTION  !", M.MAINFORM);
        return;
    }
    if (!leaveForStoredList("ファイルを開きますか？   ", "開く"))
        return;
    // A form that is still loaded is used again, not replaced.
    if (!loadedForm5())
        form5Holder() = rt::createForm(form5Def());
    rt::pause(20);
    M.MAINFORM->setEnabled(false);
}

void BUTTON27_ON()
{
    closeStoredList(form5Holder());
}

void FORM5_START()
{
    rt::Form* form = loadedForm5();
    if (!form)
        return;   // unloaded before its start ran
    rt::Form& f = *form;
    rt::clearToBackground(f);
    rt::Control& timer = f.control("TIMER2");
    timer.setInterval(2000);
    timer.setEnabled(true);
    resetStatusControls(f);
    std::vector<std::string> openPaths = otherOpenPaths();
    // Painting must follow clearToBackground, which would wipe the texts.
    paintForm(f);
    readListMaxRows();
    // Reads LIST_MAX_ROWS, so it must come after readListMaxRows.
    checkLimitRadio(f, kLimitRadios, M.LIST_MAX_ROWS, OtherLimit::KeepsRadios);
    paintFileNameLabel(f);
    std::vector<std::string> doctors = fillDoctorCombo(f);
    applyTexts(f);
    emptyFields(f, kSearchBoxes);
    f.control("EDIT92").setText("");
    refreshMemory().clear();
    // Takes over the doctor names and open paths; neither vector may be used after this call.
    relistStored(f, "LIST3", "LIST4", std::move(doctors), std::move(openPaths), rt::val(M.LIST_MAX_ROWS));
    f.show();
    f.setAlwaysOnTop(true);
}

// Runs from the timer and after a status change. It leaves the timer as it is, so a caller that
// stopped it starts it again itself, as BUTTON145_ON does.
void SAIHYOUJI()
{
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    rt::Form& f = *form;
    resetStatusControls(f);
    f.control("EDIT92").setText("");
    std::vector<std::string> openPaths = otherOpenPaths();
    emptyFields(f, kSearchBoxes);
    readListMaxRows();
    std::vector<std::string> doctors = fillDoctorCombo(f);
    rt::Control& combo = f.control("COMBO11");
    // Item 0 is the blank one, which means no doctor; an empty combo has nothing to select.
    if (combo.count() > 0)
        combo.setListIndex(0);
    refreshStored(f, "LIST3", "LIST4", std::move(doctors), std::move(openPaths), rt::val(M.LIST_MAX_ROWS),
                  refreshMemory());
}

void registerBrowserProcedures()
{
    rt::registerProcedure("BUTTON26_ON", BUTTON26_ON);
    rt::registerProcedure("BUTTON27_ON", BUTTON27_ON);
    rt::registerProcedure("FORM5_START", FORM5_START);
    rt::registerProcedure("TIMER2_TIMER", TIMER2_TIMER);
    rt::registerProcedure("EDIT76_SETFOCUS", EDIT76_SETFOCUS);
    registerForm5SelectProcedures();
    registerForm5SearchProcedures();
    // FORM5_START is handed over as the relist for a new limit, so that the list is built again
    // from the setting file.
    registerLimitProcedures("FORM5", {kLimitRadios, kRowLimitFile, loadedForm5, FORM5_START});
}

} // namespace palvex
