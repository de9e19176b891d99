#pragma once
// Forms built from their definitions, controls reached by name, and the event queue.
// Procedures are found by name ("EDIT50_CHANGE") in a registry that each subsystem fills.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/forms/control_def.h"
#include "runtime/paint/picture.h"

class QWidget;

namespace rt {

class Form;

// One control of a form. Texts are UTF-8. Setting a property by code raises no event,
// except where noted (paste, focus), as the user's own actions would.
class Control {
public:
    virtual ~Control() = default;
    virtual const std::string& name() const = 0;
    virtual Kind kind() const = 0;
    virtual Form& form() = 0;
    virtual QWidget* widget() = 0;

    virtual std::string text() const = 0;          // edit text, button/check caption, combo: chosen item
    virtual void setText(const std::string& utf8) = 0;

    virtual bool visible() const = 0;
    virtual void setVisible(bool on) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool on) = 0;

    // Fonts: size in pixels of character height, as the program sets them.
    virtual void setFontFace(const std::string& face) = 0;
    virtual void setFontSize(int pixels) = 0;
    virtual void setBold(bool on) = 0;
    virtual void setItalic(bool on) = 0;
    virtual void setForeColour(Rgb c) = 0;
    virtual void setBackColour(Rgb c) = 0;
    virtual void move(int x, int y, int w, int h) = 0;

    // Check box, radio button.
    virtual bool checked() const = 0;
    virtual void setChecked(bool on) = 0;

    // List and combo box. A failed operation (index out of range) throws Error(ERR_LIST)
    // after leaving the box with no item chosen.
    virtual int count() const = 0;
    virtual void addItem(const std::string& utf8) = 0;
    // Each item where addItem would put it, the box laid out once for all of them.
    virtual void addItems(const std::vector<std::string>& utf8) = 0;
    virtual void clearItems() = 0;
    virtual std::string itemText(int index) const = 0;   // out of range: ""
    virtual void setItemText(int index, const std::string& utf8) = 0;
    virtual int listIndex() const = 0;                   // -1: none
    virtual void setListIndex(int index) = 0;
    virtual bool selected(int index) const = 0;          // multiple-selection list
    virtual void setSelected(int index, bool on) = 0;
    virtual int topIndex() const = 0;
    virtual void setTopIndex(int index) = 0;

    // Multi-line edit: lines as displayed (a wrapped line is several).
    virtual int lineCount() const = 0;
    virtual std::string line(int index) const = 0;
    virtual int firstVisibleLine() const = 0;
    virtual int selStart() const = 0;                    // characters
    virtual int selLength() const = 0;
    virtual void setSel(int start, int length) = 0;
    virtual void paste() = 0;                            // paste request: clipboard text at the caret, raises CHANGE
    virtual void setInputMode(int mode) = 0;             // input-method mode: 2, 3, 8 keep it out
    virtual int inputMode() const = 0;                   // as last set; 0: none set

    // Timer: interval in milliseconds, 0 stops it.
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;

    virtual void setFocus() = 0;                         // raises KILLFOCUS/SETFOCUS later, as the user's
    virtual bool hasFocus() const = 0;
};

class Form {
public:
    virtual ~Form() = default;
    virtual const std::string& name() const = 0;
    virtual Control& control(const std::string& name) = 0;   // case-insensitive; throws if absent
    virtual QWidget* widget() = 0;
    virtual Picture& picture() = 0;

    virtual void setCaption(const std::string& utf8) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool visible() const = 0;
    virtual void setEnabled(bool on) = 0;
    virtual bool enabled() const = 0;
    virtual void minimise() = 0;
    virtual void setAlwaysOnTop(bool on) = 0;
    virtual void setBackColour(Rgb c) = 0;
    virtual void setFocus() = 0;                              // the form itself takes the focus
    enum class Pointer { Arrow, Hourglass, Hand };
    virtual void setPointer(Pointer p) = 0;
    virtual void close() = 0;                                 // unload

    virtual bool closed() const = 0;                          // unloaded (by code or a close request)
    // Shows the form modally and runs its loop (messages, queued events, 20 ms pauses) until it
    // is hidden or unloaded.
    virtual void showModal() = 0;
    virtual void setOuterSize(int w, int h) = 0;              // client area follows, as the frame allows
    virtual bool minimised() const = 0;
    virtual void restore() = 0;
    virtual int clientWidth() const = 0;
    virtual int clientHeight() const = 0;
    virtual Control* focusedControl() = 0;                    // nullptr: the form itself, or elsewhere
    virtual std::vector<Control*> controls() = 0;             // creation order
};

// The order a sorted list or combo box keeps: case-insensitive, an item after the equal ones.
bool listOrderBefore(std::string_view a, std::string_view b);
// `items` put in that order.
void sortInListOrder(std::vector<std::string>& items);

// Builds a form from its definition: hidden, with its START event queued (when a procedure is
// registered). The form stays registered for findForm until it is destroyed.
std::unique_ptr<Form> createForm(const FormDef& def);

// A form's back colour and picture set to the background, then a pause of `pauseMs` (none at 0)
// so that the blank surface shows before the paint that follows.
void clearToBackground(Form& form, int pauseMs = 0);
// The form a holder keeps while it is open; null when none was made or it was closed.
inline Form* openForm(const std::unique_ptr<Form>& holder)
{
    return holder && !holder->closed() ? holder.get() : nullptr;
}
Form* findForm(const std::string& name);                      // case-insensitive; nullptr if none

// A control's font, and its text unless `text` is null, as a form's start sets them.
void setLook(Control& c, const std::string& face, int size, const char* text);
// One control's face, size and text as a form's set-up gives them; a null text leaves the text.
struct Look {
    const char* control;
    const char* face;
    int size;
    const char* text;
};
void setLooks(Form& form, std::span<const Look> looks);

// Every line of a multi-line edit as it shows them.
std::vector<std::string> shownLines(const Control& box);

// The frame the window's outer size is measured with: border on each side and caption height.
inline constexpr int kFrameBorder = 3;
inline constexpr int kFrameCaption = 22;

} // namespace rt
