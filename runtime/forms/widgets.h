#pragma once
// The Qt widgets behind the controls, where Qt's own behaviour needs a mend.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <functional>

namespace rt::detail {

// An edit box's input-method composition, followed across its events. Composing may take the
// selected text away at once; the user's edit is the commit. A composition given up after
// taking text away still changed the text: that is reported then.
class Composition {
public:
    // Handles `e` through `base` (the box's own handling); `text` reads the box's text,
    // `changed` reports a change made by a composition given up.
    void handle(QInputMethodEvent* e, const std::function<QString()>& text,
                const std::function<void()>& base, const std::function<void()>& changed);
    // True while an event that only composes is being handled: its changes are no edit.
    bool composing() const { return composing_; }

private:
    bool composing_ = false;
    bool inComposition_ = false;
    QString before_;
};

// Both edit boxes take a character with its pair marks (text.h) as one: Backspace removes them
// together (Qt would take one code point, the mark alone); what they copy reaches other programs
// without marks, and their paste gets the marks back (clipboard.h).

// Multi-line edit box. Pasted text keeps its line breaks whatever their form (CR LF).
// It shows the rows that fit whole from its first row and scrolls only when the caret's row
// would not be whole in view; it never scrolls so far that no line is left in view (Qt would,
// in a box lower than its last line), and a box typed into that is too low for two lines
// keeps its line unwrapped.
class EditBox : public QPlainTextEdit {
public:
    explicit EditBox(QWidget* parent);

    void setWrapping(bool on);
    // Enter ends the entry: with text selected (as a box that selects all on entry has it),
    // the line break goes in at the end of the selection and the text stays.
    void setEnterEnds(bool on) { enterEnds_ = on; }
    // Shows the text from its first line and first column.
    void showFromStart();

    // Called once for each of the user's acts that changed the text (a key, a paste, an input
    // method's commit), also when the text came out the same. Qt reports some acts in several
    // steps (Enter: two), so the changes made while the box handles one event count as one.
    std::function<void()> edited;
    void textChangedByUser();   // the box's own change notice, not from code

    // Changes made while it lives are one act. After it, the rows above the caret stay in view
    // when the caret's row is whole in view without scrolling (Qt scrolls as soon as the row
    // touches the bottom edge).
    class Act {
    public:
        explicit Act(EditBox* box);
        ~Act();
        Act(const Act&) = delete;
        Act& operator=(const Act&) = delete;

    private:
        EditBox* box_;
        int top_ = 0, caret_ = 0, revision_ = 0;
    };

protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void keepRowsInView(int top, int caret, int revision);
    void fitWrapping();
    void capScroll();
    int rowsFittingAtEnd();

    bool wrapping_ = true;
    bool enterEnds_ = false;
    int depth_ = 0;
    bool changed_ = false;
    Composition composition_;
};

// Single-line edit box; an input method's composing is no edit either.
class LineBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    bool composing() const { return composition_.composing(); }
    // A paste as the user's (Qt's own paste reads the plain text only).
    void pasteFrom(QClipboard::Mode mode);

protected:
    void inputMethodEvent(QInputMethodEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void copyOut();
    void cutOut();
    Composition composition_;
};

// Drop-down lists open below their box with a given number of rows, as the system's do,
// not over it as tall as the screen.
QStyle* dropDownStyle();

// Check boxes and radio buttons take a click anywhere in their rectangle, caption or not.
class CheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class RadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// A text as a list or drop-down shows it: every stand-in for bytes without a character of
// their own as the system's default character, one half-width "･" a byte ("・" for a pair), so
// that it is as wide as the bytes it stands for and columns laid out by bytes stay in place.
QString shownByBytes(const QString& text);

// List rows as high as the font, as the system's list boxes draw them, their texts as
// shownByBytes() gives them.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// A drop-down list whose chosen item and open list show texts as shownByBytes() gives them.
class ComboBox : public QComboBox {
public:
    explicit ComboBox(QWidget* parent);

protected:
    void initStyleOption(QStyleOptionComboBox* option) const override;
};

// A list box that lays out its rows only when they changed since they were laid out: asking
// where it is scrolled needs that, and a layout of rows already in place repaints the whole list.
// The focus alone picks no row: a single-selection list without a current row keeps none when
// it gains the focus (the view would make its first row current), so its list index stays -1
// and no row shows as picked until the user picks one. A multiple-selection list keeps its
// caret on the first row, for the space bar.
class ListBox : public QListWidget {
public:
    using QListWidget::QListWidget;
    void layOutPending() { executeDelayedItemsLayout(); }

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// A widget hidden so far has its size change still pending: deliver it, so that line
// wrapping and scroll ranges are those of its real size.
void settle(QWidget* w);

} // namespace rt::detail
