#pragma once
// The Qt widgets behind the controls, where Qt's own behaviour needs a mend.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyledItemDelegate>

namespace rt::detail {

// Multi-line edit box. Pasted text keeps its line breaks whatever their form (CR LF).
class EditBox : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void insertFromMimeData(const QMimeData* source) override;
};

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

// List rows as high as the font, as the system's list boxes draw them.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A widget hidden so far has its size change still pending: deliver it, so that line
// wrapping and scroll ranges are those of its real size.
void settle(QWidget* w);

} // namespace rt::detail
