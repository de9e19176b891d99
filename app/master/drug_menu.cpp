// The drug-set menu FORM6: its opening and closing, the thirty set names on its use buttons,
// the confirmation option, and the SET buttons that open the editor under the edit flag.
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/entry/header_entry.h"
#include "app/master/drug_files.h"
#include "app/master/drug_parts.h"
#include "app/master/drug_sets.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

constexpr const char* kHelpText =
    "上記の薬剤セットボタンをクリックして処方する薬剤セットを表示して下さい(SETボタンで各セット内容を設定できます)。";

// The runtime reports no double-click on a form's surface; the menu's title needs one.
class SurfaceDoubleClick : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick) {
            const auto* m = static_cast<QMouseEvent*>(e);
            rt::EventArgs a;
            a.x = int(m->position().x());
            a.y = int(m->position().y());
            a.button = 1;
            rt::postEvent("FORM6", "DBLCLICK", a);
        }
        return QObject::eventFilter(watched, e);
    }
};

void BUTTON30_ON()
{
    if (!drugMenuForm())
        loadDrugMenu();
    M.MAINFORM->setEnabled(false);
}

void FORM6_START()
{
    rt::Form* form = drugMenuForm();
    if (!form)
        return;
    rt::Form& f = *form;
    f.setPointer(rt::Form::Pointer::Hourglass);
    imeOff(f);
    rt::clearToBackground(f, 20);
    rt::Picture& p = f.picture();

    paintDrugTitle(p, kDrugSetWord);
    p.setItalic(false);
    p.setFontSize(14);
    RAISED_TEXT(p, {{"確認ダイアログを表示しない", 633, 11}}, rt::colour::grey);

    M.DAIAG_OPTION = readDaiagOption();
    f.control("CHECK16").setChecked(rt::val(M.DAIAG_OPTION) > 0);

    auto caption = [&](const char* name, const std::string& text) {
        rt::Control& c = f.control(name);
        c.setFontFace(kDrugMincho);
        c.setFontSize(18);
        c.setText(text);
    };
    caption("BUTTON31", "戻   る");
    for (const DrugSetButtons& b : kDrugSetButtons)
        caption(b.use, drugSetDefaultCaption(b.set));
    for (const DrugSetButtons& b : kDrugSetButtons)
        caption(b.edit, "SET");
    caption("EDIT94", kHelpText);

    for (const DrugSetButtons& b : kDrugSetButtons) {
        // A set file that cannot be read keeps its default caption; the menu still opens.
        std::string name;
        rt::statement([&] { name = readDrugSetName(b.set); });
        rt::Control& use = f.control(b.use);
        if (!name.empty())
            use.setText(name);
        // A set's own name stands out; a default caption, or a name holding its word, does not.
        const bool named = use.text().find(kDrugSetWord) == std::string::npos;
        use.setBold(named);
        use.setFontSize(named ? 16 : 18);
    }

    rt::pause(20);
    f.show();
    f.setPointer(rt::Form::Pointer::Arrow);
}

void BUTTON31_ON()
{
    if (rt::Form* f = drugMenuForm())
        imeOff(*f);
    unloadDrugMenu();
    M.MAINFORM->show();
    M.MAINFORM->setEnabled(true);
}

// The window has no close box; a close by the desktop must still give the main window back.
void FORM6_QUERYCLOSE()
{
    M.MAINFORM->show();
    M.MAINFORM->setEnabled(true);
}

// A double-click on the painted title clears the edit flag, whoever left it.
void FORM6_DBLCLICK()
{
    const rt::EventArgs& a = rt::eventArgs();
    if (a.x > 15 && a.x < 165 && a.y > 10 && a.y < 35)
        clearEditFlag();
}

void CHECK16_ON()
{
    rt::Form* f = drugMenuForm();
    if (!f)
        return;
    M.DAIAG_OPTION = f->control("CHECK16").checked() ? "1" : "0";
    writeDaiagOption(M.DAIAG_OPTION);
}

// The painted label works as the option box's caption.
void FORM6_MOUSEUP()
{
    const rt::EventArgs& a = rt::eventArgs();
    rt::Form* f = drugMenuForm();
    if (!f || !(a.x > 612 && a.x < 822 && a.y > 11 && a.y < 25))
        return;
    rt::Control& box = f->control("CHECK16");
    box.setChecked(!box.checked());
    CHECK16_ON();
}

// A SET button: the editor opens on its set unless the edit flag is up.
void openDrugSetEditor(int set)
{
    rt::Form* menu = drugMenuForm();
    if (readEditFlag().set()) {
        tellEditorBusy(menu);
        return;
    }
    if (menu)
        busyPause(*menu, 400);
    if (!drugEditorForm())
        loadDrugEditor();
    drugEditorForm()->hide();
    if (menu)
        menu->hide();
    M.DRUG_SET_NO = int16_t(set);
}

} // namespace

std::unique_ptr<rt::Form>& drugMenuHolder()
{
    // Never destroyed at exit: the widgets must not outlive the application object.
    static auto* holder = new std::unique_ptr<rt::Form>;
    return *holder;
}

std::unique_ptr<rt::Form>& drugEditorHolder()
{
    static auto* holder = new std::unique_ptr<rt::Form>;
    return *holder;
}

rt::Form* drugMenuForm()
{
    return rt::openForm(drugMenuHolder());
}

rt::Form* drugEditorForm()
{
    return rt::openForm(drugEditorHolder());
}

void loadDrugMenu()
{
    drugMenuHolder().reset();
    drugMenuHolder() = rt::createForm(form6Def());
    rt::Form& f = *drugMenuHolder();
    withoutCloseBox(f);
    f.widget()->installEventFilter(new SurfaceDoubleClick(f.widget()));
}

void unloadDrugMenu()
{
    if (rt::Form* f = drugMenuForm())
        f->close();
}

void unloadDrugForms()
{
    unloadDrugEditor();
    unloadDrugMenu();
    drugEditorHolder().reset();
    drugMenuHolder().reset();
}

void paintDrugTitle(rt::Picture& p, const std::string& title)
{
    p.setFontFace(kDrugMincho);
    p.setFontSize(26);
    p.setBold(true);
    p.setItalic(true);
    RAISED_TEXT(p, {{title, 23, 10}}, rt::colour::grey);
    p.setBold(false);
}

void withoutCloseBox(rt::Form& form)
{
    QWidget* w = form.widget();
    w->setWindowFlags((w->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                      ~(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
}

void imeOff(rt::Form& form)
{
    for (rt::Control* c : form.controls())
        if (c->kind() == rt::Kind::Edit)
            c->setInputMode(IME_OFF);
}

void tellEditorBusy(rt::Form* owner)
{
    rt::msgBox("薬剤セットの設定は、現在他のユーザーが設定中です。     \r\n\r\n後程設定を行って下さい。",
               rt::MB_OK | rt::MB_ICONINFORMATION, "SORRY  !", owner);
}

void tellLineTooLong(int set, int line, rt::Form* owner)
{
    rt::msgBox("「" + drugSetPath(set) + "」の " + std::to_string(line) +
                   " 行目が長すぎるため、この薬剤セットを表示できません。   \r\n\r\n" +
                   "ファイルの内容を確認して下さい。   ",
               rt::MB_OK | rt::MB_ICONINFORMATION, "長すぎる行", owner);
}

void busyPause(rt::Form& form, int ms)
{
    form.setPointer(rt::Form::Pointer::Hourglass);
    rt::pause(ms);
    form.setPointer(rt::Form::Pointer::Arrow);
}

void registerDrugMenuProcedures()
{
    rt::registerProcedure("BUTTON30_ON", BUTTON30_ON);
    rt::registerProcedure("FORM6_START", FORM6_START);
    rt::registerProcedure("BUTTON31_ON", BUTTON31_ON);
    rt::registerProcedure("FORM6_QUERYCLOSE", FORM6_QUERYCLOSE);
    rt::registerProcedure("FORM6_DBLCLICK", FORM6_DBLCLICK);
    rt::registerProcedure("FORM6_MOUSEUP", FORM6_MOUSEUP);
    rt::registerProcedure("CHECK16_ON", CHECK16_ON);
    for (const DrugSetButtons& b : kDrugSetButtons)
        rt::registerProcedure(std::string(b.edit) + "_ON", [set = b.set] { openDrugSetEditor(set); });
}

} // namespace palvex
