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
constexpr int kQuestion = rt::MB_YESNO | rt::MB_ICONQUESTION;
constexpr rt::Rgb kBackground{241, 245, 250};

// Never destroyed at exit: the widgets must not outlive the application object.
std::unique_ptr<rt::Form>& form5Holder()
{
    static auto* holder = new std::unique_ptr<rt::Form>;
    return *holder;
}

// A terminal whose key is only the computer name has no user name yet: it may not open files.
bool userNameSet()
{
    const int k = rt::lenB(rt::trimBlanks(M.COMPUTER_NAME)) + 1;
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
    p.box(18, 54, 50, 165, rt::colour::grey);
    p.line(50, 54, 50, 165, rt::colour::white);
    p.line(18, 165, 50, 165, rt::colour::white);
    p.box(19, 55, 49, 164, rt::Rgb{64, 64, 64});
    p.setFontSize(16);
    RAISED_TEXT(p,
                {{"最大表示件数：", 250, 16},
                 {"100 件", 390, 16},
                 {"500 件", 486, 16},
                 {"1000 件", 582, 16},
                 {"2000 件", 678, 16},
                 {"5000 件", 774, 16}},
                rt::colour::grey);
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

void checkLimitRadio(rt::Form& f)
{
    const double limit = rt::val(M.LIST_MAX_ROWS);
    for (const LimitRadio& r : kLimitRadios)
        if (limit == r.value)
            f.control(r.name).setChecked(true);
}

void applyTexts(rt::Form& f)
{
    for (const Form5Text& t : form5Texts()) {
        rt::Control& c = f.control(t.name);
        c.setFontFace(kForm5Mincho);
        c.setFontSize(t.size);
        if (t.text)
            c.setText(t.text);
    }
}

void emptySearchBoxes(rt::Form& f)
{
    for (const char* box : kSearchBoxes)
        f.control(box).setText("");
}

void TIMER2_TIMER() { SAIHYOUJI(); }

void EDIT76_SETFOCUS()
{
    if (rt::Form* f = loadedForm5())
        f->setFocus();
}

} // namespace

rt::Form* loadedForm5()
{
    const auto& f = form5Holder();
    return f && !f->closed() ? f.get() : nullptr;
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
    M.LIST_MAX_ROWS = readRowLimit("HIRA_HYOUJI_KEN", "100");
}

std::vector<std::string> fillDoctorCombo(rt::Form& form5)
{
    rt::Control& combo = form5.control("COMBO11");
    combo.clearItems();
    combo.addItem(" ");
    std::vector<std::string> doctors = readDoctorNames();
    for (const std::string& name : doctors)
        combo.addItem(name);
    return doctors;
}

void BUTTON26_ON()
{
    if (!userNameSet()) {
        rt::msgBox("ユーザー名が設定されていませんので、ファイルを開くことはできません。   \r\n\r\n"
                   "「Network」ボタンによってユーザー名を設定して下さい。   ",
                   kInfo, "CAUTION  !", M.MAINFORM);
        return;
    }
    if (M.CHANGE_COUNT > 0 &&
        rt::msgBox("データが変更されています。\r\n保存しますか？", kQuestion, "ファイルに保存？", M.MAINFORM) == rt::IDYES) {
        BUTTON16_ON();
        // A save that wrote nothing keeps the prescription instead of clearing it unasked; only
        // the empty patient name has its own question below.
        if (M.CHANGE_COUNT > 0 && M.SAVE_REFUSED != "1")
            return;
    }
    if (M.SAVE_REFUSED == "1") {
        const int answer = rt::msgBox("ファイルを開きますか？   ", kQuestion, "開く", M.MAINFORM);
        M.SAVE_REFUSED = "0";
        if (answer == rt::IDNO)
            return;
    }
    if (!rt::trimBlanks(M.EDIT66->text()).empty() &&
        rt::msgBox("現在表示している処方箋の処方業務を終了してよろしいですか？    ", kQuestion, "処方業務の終了",
                   M.MAINFORM) == rt::IDNO)
        return;
    ZENBU_KESU();
    if (!loadedForm5())
        form5Holder() = rt::createForm(form5Def());
    rt::pause(20);
    M.MAINFORM->setEnabled(false);
}

void BUTTON27_ON()
{
    if (rt::Form* f = loadedForm5())
        f->close();
    form5Holder().reset();
    M.MAINFORM->show();
    M.MAINFORM->setEnabled(true);
}

void FORM5_START()
{
    rt::Form* form = loadedForm5();
    if (!form)
        return;   // unloaded before its start ran
    rt::Form& f = *form;
    f.setBackColour(kBackground);
    f.picture().clear(kBackground);
    rt::Control& timer = f.control("TIMER2");
    timer.setInterval(2000);
    timer.setEnabled(true);
    resetStatusControls(f);
    std::vector<std::string> openPaths = otherOpenPaths();
    paintForm(f);
    readListMaxRows();
    checkLimitRadio(f);
    paintFileNameLabel(f);
    std::vector<std::string> doctors = fillDoctorCombo(f);
    applyTexts(f);
    emptySearchBoxes(f);
    f.control("EDIT92").setText("");
    f.control("LIST3").clearItems();
    std::vector<std::string> paths = storedFilesNewestFirst(f.control("LIST4"));
    listRows(f.control("LIST3"), paths, std::move(doctors), std::move(openPaths), rt::val(M.LIST_MAX_ROWS));
    f.show();
    f.setAlwaysOnTop(true);
}

void SAIHYOUJI()
{
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    rt::Form& f = *form;
    resetStatusControls(f);
    f.control("EDIT92").setText("");
    std::vector<std::string> openPaths = otherOpenPaths();
    emptySearchBoxes(f);
    readListMaxRows();
    std::vector<std::string> doctors = fillDoctorCombo(f);
    rt::Control& combo = f.control("COMBO11");
    if (combo.count() > 0)
        combo.setListIndex(0);
    f.control("LIST3").clearItems();
    std::vector<std::string> paths = storedFilesNewestFirst(f.control("LIST4"));
    listRows(f.control("LIST3"), paths, std::move(doctors), std::move(openPaths), rt::val(M.LIST_MAX_ROWS));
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
    registerForm5LimitProcedures();
}

} // namespace palvex
