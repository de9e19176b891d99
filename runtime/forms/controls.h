#pragma once
// The control over its Qt widget; private to the forms runtime.
#include <QPointer>
#include <QRect>
#include <QString>
#include <memory>

#include "runtime/forms/forms.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTimer;
class QObject;
class QEvent;

namespace rt::detail {

class EditBox;
class FormImpl;
class ListBox;

class ControlImpl : public Control {
public:
    ControlImpl(FormImpl& form, const ControlDef& def, QWidget* parent, const FontDef& formFont);
    ~ControlImpl() override;

    const std::string& name() const override { return name_; }
    Kind kind() const override { return kind_; }
    Form& form() override;
    QWidget* widget() override { return w_; }

    std::string text() const override;
    void setText(const std::string& utf8) override;
    bool visible() const override;
    void setVisible(bool on) override;
    bool enabled() const override;
    void setEnabled(bool on) override;

    void setFontFace(const std::string& face) override;
    void setFontSize(int pixels) override;
    void setBold(bool on) override;
    void setItalic(bool on) override;
    void setForeColour(Rgb c) override;
    void setBackColour(Rgb c) override;
    void move(int x, int y, int w, int h) override;

    bool checked() const override;
    void setChecked(bool on) override;

    int count() const override;
    void addItem(const std::string& utf8) override;
    void addItems(const std::vector<std::string>& utf8) override;
    void clearItems() override;
    std::string itemText(int index) const override;
    void setItemText(int index, const std::string& utf8) override;
    int listIndex() const override;
    void setListIndex(int index) override;
    bool selected(int index) const override;
    void setSelected(int index, bool on) override;
    int topIndex() const override;
    void setTopIndex(int index) override;

    int lineCount() const override;
    std::string line(int index) const override;
    int firstVisibleLine() const override;
    int selStart() const override;
    int selLength() const override;
    void setSel(int start, int length) override;
    void paste() override;
    void setInputMode(int mode) override;
    int inputMode() const override { return inputMode_; }

    void setInterval(int ms) override;
    int interval() const override { return interval_; }

    void setFocus() override;
    bool hasFocus() const override;

    // The runtime's side.
    bool filter(QObject* obj, QEvent* ev);
    bool tabStop() const;
    void detach() { dead_ = true; }
    void postFocus(bool gained);
    void blockClickFocus(bool block);

private:
    void buildEdit(const ControlDef& d, QWidget* parent);
    void buildList(const ControlDef& d, QWidget* parent);
    void buildCombo(const ControlDef& d, QWidget* parent);
    void place();
    void applyFont();
    void applyColours();
    void relabel();
    void setEditText(const QString& text);
    void onEditChanged();
    void limitEdit();
    void failList();                 // leaves no item chosen and raises ERR_LIST
    void post(const char* event);
    void restartTimer();
    void switchMode();               // the input method to the box's mode, when a focus change asks for it
public:
    // A running timer falls due now, as if its interval had just passed.
    void fallDue();
private:
    bool isMultiEdit() const { return edit_ != nullptr; }
    QString boxText() const;
    int toQtPos(int winPos) const;
    int toWinPos(int qtPos) const;

    FormImpl& form_;
    std::string name_;
    Kind kind_;
    unsigned style_;
    QWidget* w_ = nullptr;
    EditBox* edit_ = nullptr;
    QLineEdit* line_ = nullptr;
    QAbstractButton* button_ = nullptr;
    ListBox* list_ = nullptr;
    QComboBox* combo_ = nullptr;
    QTimer* timer_ = nullptr;
    std::unique_ptr<QObject> watch_;

    std::string face_;
    int size_ = 0;
    bool pixels_ = false;            // size_ counts pixels (set by the program), not points
    bool bold_ = false, italic_ = false;
    Rgb fore_{0, 0, 0};
    Rgb back_{255, 255, 255};
    bool hasBack_ = false;
    int comboDropH_ = 0;
    QRect geom_;
    bool shown_ = true;
    Qt::FocusPolicy focusPolicy_ = Qt::StrongFocus;

    bool label_ = false;             // a multi-line box while disabled: a label cell that code writes
    std::string labelText_;          // its text as written, without the breaks of its lines
    bool coding_ = false;            // code is changing the control: no event
    bool dead_ = false;
    bool keyNav_ = false;            // a key is being handled (lists: caret moves count)
    int changePos_ = 0, changeAdded_ = 0;
    int inputMode_ = 0;
    bool modeDue_ = false;           // gained the focus, the input method not yet switched for it
    int interval_ = 0;
    bool timerOn_ = true;
};

} // namespace rt::detail
