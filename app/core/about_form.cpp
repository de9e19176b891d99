#include "app/core/about_form.h"

#include <memory>

#include <QByteArray>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include "app/core/mainform_start.h"
#include "app/core/messages.h"
#include "app/core/module.h"
#include "runtime/error.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/system/system.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

constexpr const char* kMincho = "ＭＳ 明朝";
constexpr const char* kFormFace = "FixedSys";
constexpr const char* kCopyright = "Copyright (C) 2026 Palvex. All rights reserved.";

// Never destroyed at exit: the widgets must not outlive the application object.
std::unique_ptr<rt::Form>& form4Holder()
{
    static auto* holder = new std::unique_ptr<rt::Form>;
    return *holder;
}

// The form's own mouse events: a move over the surface and a press of any button on it.
class MouseEvents : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonPress) {
            const auto* m = static_cast<QMouseEvent*>(e);
            rt::EventArgs a;
            a.x = int(m->position().x());
            a.y = int(m->position().y());
            a.button = m->button() == Qt::RightButton ? 2 : m->button() == Qt::MiddleButton ? 4 : 1;
            rt::postEvent("FORM4", e->type() == QEvent::MouseMove ? "MOUSEMOVE" : "MOUSEDOWN", a);
        }
        return QObject::eventFilter(watched, e);
    }
};

// The link is the open rectangle over the seven blanks and the address, 7 pixels a byte.
// Built without a contact address (the build setting PALVEX_CONTACT_MAIL), the form shows no
// mail line and has no link.
bool hasMailLine()
{
    return !rt::trimBlanks(M.CONTACT_MAIL_ADDRESS).empty();
}

bool inLink(int x, int y)
{
    if (!hasMailLine())
        return false;
    const int w = (rt::lenB(M.CONTACT_MAIL_ADDRESS) + 7) * 7;
    return x > 24 && x < 24 + w && y > 92 && y < 108;
}

void unloadForm4()
{
    if (rt::Form* f = aboutForm())
        f->close();
}

void raiseMainform()
{
    if (QWidget* w = M.MAINFORM->widget()) {
        w->activateWindow();
        w->raise();
    }
}

} // namespace

rt::FormDef form4Def()
{
    rt::FormDef f;
    f.name = "FORM4";
    f.caption = "ヴァージョン情報";
    f.outerW = 503;
    f.outerH = 483;
    f.minimiseButton = false;
    f.centred = false;
    f.left = 298, f.top = 205;
    f.back = rt::colour::background;
    f.font = {kFormFace, 18};
    f.events = {"START", "MOUSEMOVE", "MOUSEDOWN", "QUERYCLOSE"};
    rt::ControlDef readme;
    readme.name = "BUTTON22";
    readme.kind = rt::Kind::Button;
    readme.x = 24, readme.y = 390, readme.w = 138, readme.h = 24;
    readme.events = {"ON"};
    rt::ControlDef cancel = readme;
    cancel.name = "BUTTON24";
    cancel.x = 348, cancel.y = 372, cancel.w = 132, cancel.h = 42;
    f.controls = {readme, cancel};
    return f;
}

rt::Form* aboutForm()
{
    return rt::openForm(form4Holder());
}

bool aboutFormLoaded()
{
    return aboutForm() != nullptr;
}

void unloadAboutForm()
{
    unloadForm4();
    form4Holder().reset();
}

std::string aboutMailUrl()
{
    const auto enc = [](const std::string& s) {
        return QByteArray::fromStdString(s).toPercentEncoding().toStdString();
    };
    const std::string subject = rt::trimBlanks("Palvex ver." + rt::trimBlanks(M.VERSION_TEXT));
    const std::string body = "ＯＳ ：  " + M.OS_NAME;
    return "mailto:" + rt::trimBlanks(M.CONTACT_MAIL_ADDRESS) + "?Subject=" + enc(subject) + "&body=" + enc(body);
}

void BUTTON25_ON()
{
    if (!aboutFormLoaded()) {
        form4Holder() = rt::createForm(form4Def());
        QWidget* w = form4Holder()->widget();
        // A title bar without system menu or close box.
        w->setWindowFlags((w->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                          ~(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
        w->setMouseTracking(true);
        w->installEventFilter(new MouseEvents(w));
    }
    M.MAINFORM->setAlwaysOnTop(false);
    M.MAINFORM->setEnabled(false);
    rt::Form* f = aboutForm();
    f->setAlwaysOnTop(true);
    f->show();
}

void FORM4_START()
{
    rt::Form& f = *aboutForm();
    rt::Picture& p = f.picture();
    f.setBackColour(rt::colour::background);
    p.clear(rt::colour::background);

    p.setFontFace(kFormFace);
    p.setFontSize(14);
    RAISED_TEXT(p,
                {{"* Your PC Name：" + rt::trimBlanks(M.COMPUTER_NAME) + " ( " + rt::trimBlanks(M.LOGON_USER) + " )",
                  25, 425}},
                rt::colour::grey);
    f.setAlwaysOnTop(true);

    for (auto [name, caption] : {std::pair{"BUTTON24", "キャンセル"}, {"BUTTON22", "Readme.txt"}}) {
        rt::Control& b = f.control(name);
        b.setText(caption);
        b.setFontFace(kMincho);
        b.setFontSize(16);
    }

    p.setFontFace(kMincho);
    p.setFontSize(30);
    p.setBold(true);
    p.setItalic(true);
    RAISED_TEXT(p, {{"Palvex ver." + rt::trimBlanks(M.VERSION_TEXT), 19, 20}}, rt::colour::grey);
    p.setFontSize(16);
    RAISED_TEXT(p, {{kCopyright, 10, 60}}, rt::colour::silver);

    // The mail link: "e-mail: " over the seven blanks in front of the address, underlined.
    p.setBold(false);
    p.setItalic(false);
    if (!hasMailLine())
        return;
    p.setFontSize(14);
    p.setTextColour(rt::colour::blue);
    p.text("       " + M.CONTACT_MAIL_ADDRESS, 24, 92);
    p.text("e-mail: ", 24, 92);
    p.line(24, 105, 24 + (rt::lenB(M.CONTACT_MAIL_ADDRESS) + 7) * 7 - 1, 105, rt::colour::blue);
}

void FORM4_MOUSEMOVE()
{
    const rt::EventArgs& a = rt::eventArgs();
    if (rt::Form* f = aboutForm())
        f->setPointer(inLink(a.x, a.y) ? rt::Form::Pointer::Hand : rt::Form::Pointer::Arrow);
}

void FORM4_MOUSEDOWN()
{
    const rt::EventArgs& a = rt::eventArgs();
    if (!inLink(a.x, a.y))
        return;
    // Every step is tried: the form closes and the main window comes back even when the
    // desktop cannot open the mail.
    rt::pause(50);
    const std::string url = aboutMailUrl();
    rt::pause(20);
    rt::skipError([&] { rt::shellOpen(url); });
    rt::pause(50);
    rt::pause(50);
    rt::skipError(unloadForm4);
    rt::skipError([] { M.MAINFORM->show(); });
    rt::skipError([] { M.MAINFORM->setEnabled(true); });
    rt::skipError([] { M.MAINFORM->minimise(); });
}

void BUTTON24_ON()
{
    if (rt::Form* f = aboutForm()) {
        f->setPointer(rt::Form::Pointer::Hourglass);
        rt::pause(200);
        f->setPointer(rt::Form::Pointer::Arrow);
    }
    unloadForm4();
    M.MAINFORM->setEnabled(true);
    raiseMainform();
}

void BUTTON22_ON()
{
    unloadForm4();
    M.MAINFORM->setEnabled(true);
    raiseMainform();
    if (openReadme())
        M.MAINFORM->minimise();
}

// The form has no close box; should the desktop close it all the same, the main window must
// not stay disabled behind it.
void FORM4_QUERYCLOSE()
{
    M.MAINFORM->setEnabled(true);
    raiseMainform();
}

void registerAboutFormProcedures()
{
    rt::registerProcedure("BUTTON25_ON", BUTTON25_ON);
    rt::registerProcedure("FORM4_START", FORM4_START);
    rt::registerProcedure("FORM4_MOUSEMOVE", FORM4_MOUSEMOVE);
    rt::registerProcedure("FORM4_MOUSEDOWN", FORM4_MOUSEDOWN);
    rt::registerProcedure("BUTTON24_ON", BUTTON24_ON);
    rt::registerProcedure("BUTTON22_ON", BUTTON22_ON);
    rt::registerProcedure("FORM4_QUERYCLOSE", FORM4_QUERYCLOSE);
}

} // namespace palvex
