#pragma once
// Drives forms in tests as a user would: headless (QT_QPA_PLATFORM=offscreen), with message
// and input boxes answered from a script and every box shown kept for reading back.
#include <QImage>
#include <QString>
#include <algorithm>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "runtime/forms/dialogs.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/keys.h"
#include "tests/support/seams.h"

class QApplication;

namespace rt::test {

// The test program's QApplication, made on first use (offscreen unless told otherwise).
QApplication& app();

// Types text into a widget, one key stroke per character (Japanese included; LF is Enter).
void typeInto(QWidget* w, const QString& text);

// One box as it was shown.
struct ShownBox {
    bool input = false;
    std::string text;          // message text, or the input box's prompt
    std::string title;
    int style = 0;             // MsgStyle bits (message boxes)
    Form* owner = nullptr;
    std::string defaultText;   // input boxes
    int buttons() const { return style & 0x0f; }
    int icon() const { return style & 0xf0; }
};

// What an edit box shows: the line at its top and the column at its left edge (scroll
// positions), and how many pixels of its text colour it draws (caret left out). A selection
// draws in other colours: look at boxes without one.
struct BoxView {
    int firstLine = 0;
    int firstColumn = 0;
    int ink = 0;
};
BoxView boxView(Control& box);

class ScriptedDialogs : public DialogProvider {
public:
    std::deque<int> answers;            // message boxes, in order
    std::deque<std::string> inputs;     // input boxes, in order ("\x1b": cancel)
    std::vector<ShownBox> shown;
    int beeps = 0;
    // The titles of the boxes shown, in order.
    std::vector<std::string> titles() const
    {
        std::vector<std::string> out;
        for (const auto& b : shown)
            out.push_back(b.title);
        return out;
    }
    // Runs when a box is shown, before it is answered (for acts made while it is up).
    std::function<void(const ShownBox&)> whileShown;
    // When set, answers a message box the script does not cover (an input box is cancelled)
    // and the test goes on without a failure: a fuzz run cannot know its boxes beforehand.
    std::function<int(const ShownBox&)> unscripted;

    // An unscripted box fails the test and is answered with its first button (or cancelled).
    int message(const MessageRequest& req) override;
    std::string input(const InputRequest& req) override;
    void beep() override { ++beeps; }
};

class Harness {
public:
    Harness();    // a fresh runtime: no procedures, an empty queue, no keys down
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    ScriptedDialogs dialogs;
    std::vector<int> pauses;            // every pause asked for, in ms (nothing sleeps)
    std::vector<std::string> log;       // procedures run, as recorded by record()
    std::vector<int> errors;            // errors that reached the module error handler

    // Builds the form; shown and active unless `show` is false.
    std::unique_ptr<Form> build(const FormDef& def, bool show = true);

    // Registers procedures that only append their own name to `log`.
    void record(std::initializer_list<std::string> names);
    void record(const std::string& name);
    // Registers every event bound in the definition as a recording procedure.
    void recordAll(const FormDef& def);

    // The user's actions.
    void type(Control& c, const std::string& utf8);       // focus, then the characters typed
    void key(Control& c, int qtKey, int modifiers = 0);   // press and release
    void keyPress(QWidget* w, int qtKey, int modifiers = 0, bool autoRepeat = false);
    void keyRelease(QWidget* w, int qtKey, int modifiers = 0, bool autoRepeat = false);
    void paste(Control& c, const std::string& utf8);      // clipboard text, then a paste request
    void click(Control& c);                               // left click in the middle
    void clickForm(Form& f, int x, int y, int button = 1); // 1 left, 2 right, 4 middle
    void pick(Control& combo, int index);                 // pick an item from the list
    void clickRow(Control& list, int row);
    void focus(Control& c);                               // as by a click into it
    void tab(Form& f, bool back = false);
    void requestClose(Form& f);                           // the close box

    // Lets Qt deliver what is pending, then runs the queue.
    void runQueue();

    void answer(int code) { dialogs.answers.push_back(code); }
    void answerInput(const std::string& text) { dialogs.inputs.push_back(text); }
    void holdKey(int vk, bool down = true) { setKeyDown(vk, down); }

    // The retained picture, and the window with its controls over it.
    QImage picture(Form& f);
    QImage window(Form& f);
};

// How many pixels of (x1, y1)-(x2, y2), both corners inside, match.
int countPixels(const QImage& img, int x1, int y1, int x2, int y2, const std::function<bool(QColor)>& match);

// Clearly blue: blue, navy, and the smoothed edges of blue text.
inline bool bluish(QColor c) { return c.blue() - std::max(c.red(), c.green()) > 60; }

} // namespace rt::test
