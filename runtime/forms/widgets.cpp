#include "runtime/forms/widgets.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QItemDelegate>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <algorithm>

#include "runtime/system/clipboard.h"
#include "runtime/text/text.h"

namespace rt::detail {

namespace {

bool isPairMarkBefore(const QString& t, int q)
{
    return q >= 2 && t[q - 1].isLowSurrogate() && t[q - 2].isHighSurrogate() &&
           isPairMark(QChar::surrogateToUcs4(t[q - 2], t[q - 1]));
}

// Where the character whose pair marks end at `q` begins; `q` when no mark ends there.
int markedCharacterStart(const QString& t, int q)
{
    int p = q;
    while (isPairMarkBefore(t, p))
        p -= 2;
    if (p == q || p == 0)
        return p;
    return p >= 2 && t[p - 1].isLowSurrogate() && t[p - 2].isHighSurrogate() ? p - 2 : p - 1;
}

bool plainBackspace(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Backspace && !(e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

bool typedEnter(const QKeyEvent* e)
{
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

EditBox::EditBox(QWidget* parent) : QPlainTextEdit(parent)
{
    // Rows start at the top of the box, so that as many whole rows fit as its height holds;
    // the text keeps one pixel from either side, filled as the box's inside.
    document()->setDocumentMargin(0);
    setViewportMargins(1, 0, 1, 0);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // After Qt has set the range, whether it changed or not (a line break taken out leaves
    // Qt's range as it was, with the box scrolled to the line that is gone).
    QObject::connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { capScroll(); });
    QObject::connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                     [this] { capScroll(); });
}

EditBox::Act::Act(EditBox* box) : box_(box)
{
    if (box_->depth_++ == 0) {
        top_ = box_->verticalScrollBar()->value();
        caret_ = box_->textCursor().position();
        revision_ = box_->document()->revision();
    }
}

EditBox::Act::~Act()
{
    if (box_->depth_ == 1)
        box_->keepRowsInView(top_, caret_, revision_);
    if (--box_->depth_ == 0 && box_->changed_) {
        box_->changed_ = false;
        if (box_->edited)
            box_->edited();
    }
}

void EditBox::textChangedByUser()
{
    if (composition_.composing())
        return;
    if (depth_ > 0) {
        changed_ = true;
        return;
    }
    if (edited)
        edited();
}

// Scrolled down while the caret moved or the text changed: back to `top` when the caret's row
// is whole in view there.
void EditBox::keepRowsInView(int top, int caret, int revision)
{
    QScrollBar* bar = verticalScrollBar();
    const int now = bar->value();
    if (now <= top)
        return;
    if (textCursor().position() == caret && document()->revision() == revision)
        return;   // scrolled by the wheel, not by the caret
    bar->setValue(top);
    const QRect row = cursorRect();
    if (row.top() < 0 || row.bottom() >= viewport()->height())
        bar->setValue(now);
}

bool EditBox::event(QEvent* e)
{
    Act act(this);
    return QPlainTextEdit::event(e);
}

bool EditBox::viewportEvent(QEvent* e)
{
    Act act(this);   // a drop, a middle-button paste
    return QPlainTextEdit::viewportEvent(e);
}

// Rows at the end of the text that fit whole in the box, counted up from the last one.
int EditBox::rowsFittingAtEnd()
{
    const int room = viewport()->height();
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    int rows = 0;
    qreal used = 0;
    for (QTextBlock b = document()->lastBlock(); b.isValid(); b = b.previous()) {
        layout->blockBoundingRect(b);   // lays the block out
        const QTextLayout* lines = b.layout();
        for (int i = lines->lineCount() - 1; i >= 0; --i) {
            used += lines->lineAt(i).height();
            if (used > room)
                return rows;
            ++rows;
        }
    }
    return rows;
}

// Qt lets a box scroll past its last row, and so far that a box whose rows all fit loses its
// first one; the farthest it goes here leaves the last rows that fit in view.
void EditBox::capScroll()
{
    QScrollBar* bar = verticalScrollBar();
    const int cap = std::max(0, document()->lineCount() - std::max(1, rowsFittingAtEnd()));
    if (bar->maximum() > cap)
        bar->setMaximum(cap);
}

void EditBox::setWrapping(bool on)
{
    wrapping_ = on;
    fitWrapping();
}

// A box the user types into with room for one line only would wrap what is typed out of
// sight. Captions (disabled or read-only) and boxes with a scroll bar to reach further lines
// wrap as their style says: what they show as lines is read back as such.
void EditBox::fitWrapping()
{
    const int room = viewport()->height() - 2 * int(document()->documentMargin());
    const bool oneLine = room < 2 * fontMetrics().height();
    const bool typedInto = isEnabled() && !isReadOnly();
    const bool scrolls = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    const LineWrapMode mode = wrapping_ && !(oneLine && typedInto && !scrolls) ? WidgetWidth : NoWrap;
    if (lineWrapMode() != mode)
        setLineWrapMode(mode);
}

void EditBox::showFromStart()
{
    capScroll();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void EditBox::resizeEvent(QResizeEvent* e)
{
    QPlainTextEdit::resizeEvent(e);
    fitWrapping();
    capScroll();
}

void EditBox::changeEvent(QEvent* e)
{
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        fitWrapping();
        showFromStart();
    } else if (e->type() == QEvent::EnabledChange) {
        fitWrapping();
    }
}

void Composition::handle(QInputMethodEvent* e, const std::function<QString()>& text,
                         const std::function<void()>& base, const std::function<void()>& changed)
{
    const bool commit = !e->commitString().isEmpty() || e->replacementLength() > 0;
    const bool ends = commit || e->preeditString().isEmpty();
    const bool was = inComposition_;
    if (!was)
        before_ = text();
    composing_ = !commit;
    base();
    composing_ = false;
    inComposition_ = !ends;
    if (was && ends && !commit && text() != before_)
        changed();
}

void EditBox::inputMethodEvent(QInputMethodEvent* e)
{
    composition_.handle(
        e, [this] { return toPlainText(); }, [&] { QPlainTextEdit::inputMethodEvent(e); },
        [this] { emit textChanged(); });
}

void EditBox::keyPressEvent(QKeyEvent* e)
{
    QTextCursor c = textCursor();
    if (plainBackspace(e) && !isReadOnly() && !c.hasSelection()) {
        const int start = markedCharacterStart(c.block().text(), c.positionInBlock());
        if (start != c.positionInBlock()) {
            c.setPosition(c.block().position() + start, QTextCursor::KeepAnchor);
            setTextCursor(c);   // Backspace then takes the selection
        }
    }
    if (enterEnds_ && typedEnter(e) && !isReadOnly() && c.hasSelection()) {
        c.setPosition(c.selectionEnd());
        setTextCursor(c);   // the line break then goes in behind the text
    }
    QPlainTextEdit::keyPressEvent(e);
}

void LineBox::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Cut)) {
        if (e->matches(QKeySequence::Copy))
            copyOut();
        else
            cutOut();
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Paste) && !isReadOnly() &&
        keepsPairMarks(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard))) {
        pasteFrom(QClipboard::Clipboard);
        e->accept();
        return;
    }
    if (plainBackspace(e) && !isReadOnly() && !hasSelectedText()) {
        const int caret = cursorPosition();
        const int start = markedCharacterStart(text(), caret);
        if (start != caret)
            setSelection(caret, start - caret);   // Backspace then takes the selection
    }
    QLineEdit::keyPressEvent(e);
}

void LineBox::mouseReleaseEvent(QMouseEvent* e)
{
    QClipboard* cb = QGuiApplication::clipboard();
    if (e->button() == Qt::MiddleButton && !isReadOnly() && cb->supportsSelection() &&
        keepsPairMarks(cb->mimeData(QClipboard::Selection))) {
        deselect();
        pasteFrom(QClipboard::Selection);
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void LineBox::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own copy, cut and paste there take the plain text only.
    for (QAction* a : menu->actions()) {
        if (QObject::disconnect(a, &QAction::triggered, this, &QLineEdit::copy) ||
            QObject::disconnect(a, SIGNAL(triggered()), this, SLOT(copy())))
            QObject::connect(a, &QAction::triggered, this, [this] { copyOut(); });
        else if (QObject::disconnect(a, &QAction::triggered, this, &QLineEdit::cut) ||
                 QObject::disconnect(a, SIGNAL(triggered()), this, SLOT(cut())))
            QObject::connect(a, &QAction::triggered, this, [this] { cutOut(); });
        else if (QObject::disconnect(a, &QAction::triggered, this, &QLineEdit::paste) ||
                 QObject::disconnect(a, SIGNAL(triggered()), this, SLOT(paste())))
            QObject::connect(a, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
    }
    menu->popup(e->globalPos());
}

void LineBox::copyOut()
{
    if (hasSelectedText() && echoMode() == Normal)
        QGuiApplication::clipboard()->setMimeData(clipboardData(selectedText()));
}

void LineBox::cutOut()
{
    if (isReadOnly() || !hasSelectedText() || echoMode() != Normal)
        return;
    copyOut();
    del();
}

void LineBox::pasteFrom(QClipboard::Mode mode)
{
    const QString t = pastedText(QGuiApplication::clipboard()->mimeData(mode));
    if (!t.isEmpty() || hasSelectedText())
        insert(t);
}

void LineBox::inputMethodEvent(QInputMethodEvent* e)
{
    composition_.handle(
        e, [this] { return text(); }, [&] { QLineEdit::inputMethodEvent(e); },
        [this] { emit textChanged(text()); });
}

namespace {
class DropDownStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};
} // namespace

QStyle* dropDownStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new DropDownStyle;
        style->setParent(qApp);
    }
    return style;
}

QMimeData* EditBox::createMimeDataFromSelection() const
{
    // Plain text only: Qt would offer the selection as HTML as well, marks and all.
    return clipboardData(textCursor().selection().toPlainText());
}

void EditBox::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    QString t = pastedText(source);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    insertPlainText(t);
}

QString shownByBytes(const QString& text)
{
    const bool any = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80; });
    if (!any)
        return text;
    QString out;
    out.reserve(text.size());
    for (char32_t cp : text.toUcs4()) {
        const char32_t shown = shownCharacter(cp);
        out += QString::fromUcs4(&shown, 1);
    }
    return out;
}

void RowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = shownByBytes(option->text);
}

namespace {
// The open list's rows drawn as Qt's own drop-down rows are, but for their text.
class ComboRowDelegate : public QItemDelegate {
public:
    using QItemDelegate::QItemDelegate;

protected:
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override
    {
        QItemDelegate::drawDisplay(painter, option, rect, shownByBytes(text));
    }
};
} // namespace

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new ComboRowDelegate(this));
}

void ComboBox::initStyleOption(QStyleOptionComboBox* option) const
{
    QComboBox::initStyleOption(option);
    option->currentText = shownByBytes(option->currentText);
}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(QFontMetrics(option.font).height());
    return s;
}

void ListBox::focusInEvent(QFocusEvent* event)
{
    const bool noneCurrent = !currentIndex().isValid();
    QListWidget::focusInEvent(event);
    if (noneCurrent && selectionMode() == QAbstractItemView::SingleSelection && currentIndex().isValid() &&
        selectionModel())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void settle(QWidget* w)
{
    if (!w)
        return;
    if (w->testAttribute(Qt::WA_PendingResizeEvent)) {
        w->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent e(w->size(), QSize());
        QApplication::sendEvent(w, &e);
    }
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        settle(area->viewport());
}

} // namespace rt::detail
