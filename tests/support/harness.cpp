/*
 * Plays the user for forms under test: it sends Qt key, mouse and close events to their widgets,
 * answers their dialogs from queues and reads back what was drawn. The Harness constructor clears
 * the runtime's procedures, events and keys and installs hooks that write into its own members;
 * the destructor takes the hooks out again. In between, a test builds a form, queues answers
 * before the act that raises a box, acts, and then looks at `log`, `errors`, `pauses` or
 * `dialogs.shown`. Most actions end by letting Qt process its events, while the runtime's own
 * queue runs when runQueue is called.
 */
#include "tests/support/harness.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

#include "runtime/paint/form_picture.h"
#include "tests/support/seams.h"

namespace rt::test {

QApplication& app()
{
    // QApplication keeps a reference to argc and the argv pointers, so these must live as long as
    // it does; hence statics, not locals.
    static int argc = 1;
    static char name[] = "palvex-test";
    static char* argv[] = {name, nullptr};
    // Runs once, on the first call. The platform must be in the environment before the constructor
    // reads it; the 0 leaves a value that is already set alone.
    static QApplication* a = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *a;
}

BoxView boxView(Control& box)
{
    BoxView v;
    QWidget* w = box.widget();
    QWidget* drawn = w;
    auto* area = qobject_cast<QAbstractScrollArea*>(w);
    // A scrolling widget paints its text on its viewport, so that is what gets grabbed. For other
    // widgets the scroll positions stay 0 and the whole widget is grabbed.
    if (area) {
        v.firstLine = area->verticalScrollBar()->value();
        v.firstColumn = area->horizontalScrollBar()->value();
        drawn = area->viewport();
    }
    // The caret has the text's colour and would count as ink, so its width is 0 during the grab
    // and put back afterwards.
    auto* edit = qobject_cast<QPlainTextEdit*>(w);
    const int caret = edit ? edit->cursorWidth() : 0;
    if (edit)
        edit->setCursorWidth(0);
    const QImage img = drawn->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (edit)
        edit->setCursorWidth(caret);
    // A disabled box draws from another palette group; with the wrong one its greyed text would be
    // measured against the wrong colour.
    const QPalette::ColorGroup group = w->isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QColor text = w->palette().color(group, QPalette::Text);
    const QColor base = w->palette().color(group, QPalette::Base);
    auto distance = [](QRgb a, const QColor& b) {
        return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue());
    };
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Ink is a pixel less than half as far from the text colour as from the background.
            // Black on white: grey 80 is 240 from the text and 525 from the base, and 240 < 262
            // counts; grey 100 gives 300 against 232 and does not.
            const QRgb p = img.pixel(x, y);
            v.ink += distance(p, text) < distance(p, base) / 2;
        }
    return v;
}

int ScriptedDialogs::message(const MessageRequest& req)
{
    ShownBox b;
    b.text = req.text;
    b.title = req.title;
    b.style = req.style;
    b.owner = req.owner;
    shown.push_back(b);
    // Called before the queue is looked at, so the callback may still push the answer for this
    // very box. It gets the local copy, which stays valid if a nested box makes `shown` grow.
    if (whileShown)
        whileShown(b);
    if (answers.empty() && unscripted)
        return unscripted(b);
    if (answers.empty()) {
        // ADD_FAILURE marks the test failed but does not leave the function, so the caller still
        // needs an answer to go on with.
        ADD_FAILURE() << "unanswered message box: " << req.title << " / " << req.text;
        return req.buttons() == MB_YESNO || req.buttons() == MB_YESNOCANCEL ? IDYES : IDOK;
    }
    const int a = answers.front();
    answers.pop_front();
    return a;
}

std::string ScriptedDialogs::input(const InputRequest& req)
{
    ShownBox b;
    b.input = true;
    b.text = req.prompt;
    b.title = req.title;
    b.defaultText = req.defaultText;
    shown.push_back(b);
    if (whileShown)
        whileShown(b);
    // Here `unscripted` is only tested for being set, not called: its int result could not answer
    // an input box.
    if (inputs.empty() && unscripted)
        return "\x1b";
    if (inputs.empty()) {
        ADD_FAILURE() << "unanswered input box: " << req.title << " / " << req.prompt;
        return "\x1b";
    }
    std::string a = inputs.front();
    inputs.pop_front();
    return a;
}

Harness::Harness()
{
    app();
    clearProcedures();
    clearEvents();
    clearKeys();
    setDialogProvider(&dialogs);
    setPauseHook([this](int ms) { pauses.push_back(ms); });
    setExitHook([](int) {});
    setModuleErrorHandler([this](const Error& e) { errors.push_back(e.number()); });
}

// The hooks hold `this` and must be gone before the members are destroyed. The modal driver is not
// set by the constructor; emptying it here keeps one set by a test from reaching the next.
Harness::~Harness()
{
    setModalDriver({});
    setModuleErrorHandler({});
    setExitHook({});
    setPauseHook({});
    setDialogProvider(nullptr);
    clearEvents();
    clearProcedures();
    clearKeys();
}

std::unique_ptr<Form> Harness::build(const FormDef& def, bool show)
{
    auto f = createForm(def);
    if (show) {
        f->show();
        QWidget* w = f->widget();
        w->activateWindow();
        // Keyboard focus only takes effect in an active window. The wait lasts at most a second
        // and its result is dropped, so a window that stays inactive does not fail the test here.
        QApplication::setActiveWindow(w);
        (void)QTest::qWaitForWindowActive(w, 1000);
    }
    QApplication::processEvents();
    return f;
}

void Harness::record(const std::string& name)
{
    // The name is copied into the lambda, since the caller's string may be gone when the procedure
    // runs.
    registerProcedure(name, [this, name] { log.push_back(name); });
}

void Harness::record(std::initializer_list<std::string> names)
{
    for (const auto& n : names)
        record(n);
}

void Harness::recordAll(const FormDef& def)
{
    for (const auto& e : def.events)
        record(def.name + "_" + e);
    for (const auto& c : def.controls)
        for (const auto& e : c.events)
            record(c.name + "_" + e);
}

static Qt::KeyboardModifiers mods(int m)
{
    return Qt::KeyboardModifiers(m);
}

void Harness::keyPress(QWidget* w, int qtKey, int modifiers, bool autoRepeat)
{
    // Only Enter and Space carry text; a letter key sent this way inserts nothing in an edit box,
    // which is what typeInto is for.
    const QString text = (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) ? QStringLiteral("\r")
                         : qtKey == Qt::Key_Space                            ? QStringLiteral(" ")
                                                                             : QString();
    QKeyEvent e(QEvent::KeyPress, qtKey, mods(modifiers), text, autoRepeat);
    QApplication::sendEvent(w, &e);
}

void Harness::keyRelease(QWidget* w, int qtKey, int modifiers, bool autoRepeat)
{
    QKeyEvent e(QEvent::KeyRelease, qtKey, mods(modifiers), QString(), autoRepeat);
    QApplication::sendEvent(w, &e);
}

void typeInto(QWidget* w, const QString& text)
{
    // One key stroke per character, carrying its text, as a committed input method gives it.
    for (QChar ch : text) {
        // CR is skipped so that a CR LF pair gives one Enter, not two.
        if (ch == QChar('\r'))
            continue;
        // Qt's codes for ASCII letters are those of the capitals, so 'a' goes out as 0x41 with the
        // text "a". Beyond ASCII the key is unknown and the text alone tells the character.
        const int key = ch == QChar('\n') ? Qt::Key_Return : ch.unicode() < 128 ? ch.toUpper().unicode() : Qt::Key_unknown;
        const QString t = ch == QChar('\n') ? QStringLiteral("\r") : QString(ch);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, t);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, t);
        QApplication::sendEvent(w, &release);
    }
}

void Harness::type(Control& c, const std::string& utf8)
{
    focus(c);
    typeInto(c.widget(), QString::fromStdString(utf8));
    QApplication::processEvents();
}

void Harness::key(Control& c, int qtKey, int modifiers)
{
    // The key goes where the keyboard focus is, even if that is not `c`; `c` gets it when it has
    // the focus or nothing has. The release goes to the same widget as the press, even if the
    // press moved the focus.
    QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : c.widget();
    if (c.widget() && c.widget()->hasFocus())
        w = c.widget();
    keyPress(w, qtKey, modifiers);
    keyRelease(w, qtKey, modifiers);
    QApplication::processEvents();
}

void Harness::paste(Control& c, const std::string& utf8)
{
    QApplication::clipboard()->setText(QString::fromStdString(utf8));
    c.paste();
    QApplication::processEvents();
}

void Harness::click(Control& c)
{
    QWidget* w = c.widget();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    QApplication::processEvents();
}

void Harness::clickForm(Form& f, int x, int y, int button)
{
    QWidget* top = f.widget();
    QWidget* w = top->childAt(x, y);
    QPoint at(x, y);
    // The click must be in the child's own coordinates: with a child at (10, 20) on the form, a
    // click at (15, 25) reaches it as (5, 5).
    if (w)
        at = w->mapFrom(top, at);
    else
        w = top;
    const Qt::MouseButton b = button == 2 ? Qt::RightButton : button == 4 ? Qt::MiddleButton : Qt::LeftButton;
    QTest::mouseClick(w, b, Qt::NoModifier, at);
    QApplication::processEvents();
}

void Harness::pick(Control& combo, int index)
{
    auto* box = qobject_cast<QComboBox*>(combo.widget());
    ASSERT_NE(box, nullptr) << combo.name() << " is not a combo box";
    // What the drop-down list does when the user picks a row.
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit `activated`, which Qt keeps for a user's choice, so it is
    // emitted by hand, also when the index was already current.
    emit box->activated(index);
    QApplication::processEvents();
}

void Harness::clickRow(Control& list, int row)
{
    auto* l = qobject_cast<QListWidget*>(list.widget());
    ASSERT_NE(l, nullptr) << list.name() << " is not a list box";
    // The rectangle is in viewport coordinates, so the click goes to the viewport. The row counts
    // from 0 and must exist.
    const QRect r = l->visualItemRect(l->item(row));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QApplication::processEvents();
}

void Harness::focus(Control& c)
{
    c.widget()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
}

void Harness::tab(Form& f, bool back)
{
    QWidget* w = QApplication::focusWidget();
    // With no focus, or with the focus in another window, the key goes to the form itself.
    if (!w || w->window() != f.widget())
        w = f.widget();
    keyPress(w, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : 0);
    keyRelease(w, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : 0);
    QApplication::processEvents();
}

void Harness::requestClose(Form& f)
{
    f.widget()->close();
    QApplication::processEvents();
}

void Harness::runQueue()
{
    processMessages();
    runEvents();
}

QImage Harness::picture(Form& f)
{
    // A picture of another type makes the cast throw std::bad_cast. The deep copy keeps later
    // drawing out of the image the test holds.
    return dynamic_cast<const FormPicture&>(f.picture()).image().copy();
}

QImage Harness::window(Form& f)
{
    return f.widget()->grab().toImage();
}

int countPixels(const QImage& img, int x1, int y1, int x2, int y2, const std::function<bool(QColor)>& match)
{
    // Both ends count: (0, 0)-(9, 9) looks at 100 pixels, and a second corner left of or above the
    // first gives 0. The corners must lie within the image.
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            n += match(img.pixelColor(x, y)) ? 1 : 0;
    return n;
}

} // namespace rt::test

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizers: what the system's font library allocates for the life of the process
// is no leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
#endif
