#include "runtime/forms/controls.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QAbstractItemView>
#include <QPointer>
#include <QPushButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>

#include "runtime/forms/events.h"
#include "runtime/forms/fcitx_mode.h"
#include "runtime/forms/form_impl.h"
#include "runtime/forms/input_method.h"
#include "runtime/forms/runtime_state.h"
#include "runtime/forms/widgets.h"
#include "runtime/paint/form_picture.h"
#include "runtime/system/clipboard.h"
#include "runtime/text/text.h"

namespace rt::detail {

namespace {

constexpr int kEditLimit = 32767;              // characters, a line break counting two
constexpr int kDropRows = 8;                   // rows a dropped-down list shows at most
constexpr QColor kGreyText(109, 109, 109);     // the system's text of disabled boxes

QColor qc(Rgb c) { return QColor(c.r, c.g, c.b); }
QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string us(const QString& s) { return s.toStdString(); }

class Watch : public QObject {
public:
    explicit Watch(ControlImpl* c) : c_(c) {}
    bool eventFilter(QObject* obj, QEvent* ev) override { return c_->filter(obj, ev); }

private:
    ControlImpl* c_;
};

void setAllGroups(QPalette& p, QPalette::ColorRole role, const QColor& c)
{
    p.setColor(QPalette::Active, role, c);
    p.setColor(QPalette::Inactive, role, c);
    p.setColor(QPalette::Disabled, role, c);
}

// Case-insensitive order of sorted lists and combo boxes: after every item not above `t`.
// Searched in place, so that filling a list of thousands stays quick.
template <class ItemText>
int sortedPos(int count, const QString& t, ItemText itemText)
{
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (QString::compare(t, itemText(mid), Qt::CaseInsensitive) < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

bool isBlank(QChar c) { return c == QChar(' ') || c == QChar(0x3000); }

// A label's lines as the system's labels break them: after a run of blanks first (the blanks
// hang at the line's end), and inside a run of other characters only where that run alone is
// wider than the label. Qt would break between any two ideographs, and never after blanks
// that open a line. The lines are joined by line separators, which Qt keeps as breaks.
QString labelLines(const QString& text, const QFontMetricsF& fm, qreal width)
{
    QString out;
    const QStringList paragraphs = text.split(QChar('\n'));
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        if (p > 0)
            out += QChar('\n');
        const QString& para = paragraphs[p];
        QString line;
        auto endLine = [&] {
            out += line;
            out += QChar(QChar::LineSeparator);
            line.clear();
        };
        for (qsizetype i = 0; i < para.size();) {
            qsizetype j = i;
            const bool blanks = isBlank(para[i]);
            while (j < para.size() && isBlank(para[j]) == blanks)
                ++j;
            const QString run = para.mid(i, j - i);
            i = j;
            if (blanks || fm.horizontalAdvance(line + run) <= width) {
                line += run;
                continue;
            }
            if (!line.isEmpty())
                endLine();
            for (const QChar c : run) {   // a run wider than the label: cut where it is full
                if (!line.isEmpty() && !c.isLowSurrogate() && fm.horizontalAdvance(line + c) > width)
                    endLine();
                line += c;
            }
        }
        out += line;
    }
    return out;
}

// Multi-line text: CR LF between lines for the program, a bare LF inside Qt.
QString toQt(const std::string& utf8)
{
    QString t = qs(utf8);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}
std::string fromQt(QString t, bool label = false)
{
    if (label)
        t.remove(QChar(QChar::LineSeparator));
    t.replace(QChar('\n'), QStringLiteral("\r\n"));
    return us(t);
}

} // namespace

ControlImpl::ControlImpl(FormImpl& form, const ControlDef& d, QWidget* parent, const FontDef& formFont)
    : form_(form), name_(d.name), kind_(d.kind), style_(d.style)
{
    watch_ = std::make_unique<Watch>(this);
    face_ = d.font.face.empty() ? formFont.face : d.font.face;
    size_ = d.font.points ? d.font.points : formFont.points;
    if (!size_)
        size_ = 9;
    bold_ = d.font.bold;
    italic_ = d.font.italic;
    if (d.fore)
        fore_ = *d.fore;
    hasBack_ = d.back.has_value();
    back_ = d.back ? *d.back
            : (kind_ == Kind::Check || kind_ == Kind::Radio || (kind_ == Kind::Edit && !d.enabled)) ? colour::pale
                                                                                                 : colour::white;

    switch (kind_) {
    case Kind::Edit:
        buildEdit(d, parent);
        break;
    case Kind::Button: {
        auto* b = new QPushButton(qs(d.text), parent);
        b->setAutoDefault(false);
        button_ = b;
        w_ = b;
        QObject::connect(b, &QAbstractButton::clicked, watch_.get(), [this] { post("ON"); });
        break;
    }
    case Kind::Check:
    case Kind::Radio: {
        QAbstractButton* b = kind_ == Kind::Check ? static_cast<QAbstractButton*>(new CheckBox(qs(d.text), parent))
                                                  : new RadioButton(qs(d.text), parent);
        b->setAutoFillBackground(true);
        button_ = b;
        w_ = b;
        // clicked follows the toggle, so ON sees the new tick.
        QObject::connect(b, &QAbstractButton::clicked, watch_.get(), [this] { post("ON"); });
        break;
    }
    case Kind::List:
        buildList(d, parent);
        break;
    case Kind::Combo:
        buildCombo(d, parent);
        break;
    case Kind::Timer:
        timer_ = new QTimer(parent);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, watch_.get(), [this] {
            if (!dead_)
                timerDue(this, name_);
        });
        interval_ = d.interval;
        timerOn_ = d.enabled;
        restartTimer();
        return;
    }

    w_->setObjectName(qs(name_));
    w_->installEventFilter(watch_.get());
    w_->setAttribute(Qt::WA_NoMousePropagation, d.enabled);
    shown_ = d.shown;
    applyFont();
    applyColours();
    move(d.x, d.y, d.w, d.h);
    w_->setEnabled(d.enabled);
}

ControlImpl::~ControlImpl()
{
    if (timer_)
        timerStopped(this);
}

Form& ControlImpl::form()
{
    return form_;
}

void ControlImpl::buildEdit(const ControlDef& d, QWidget* parent)
{
    keepPairMarksInside();
    if (d.style & S_MULTILINE) {
        auto* e = new EditBox(parent);
        edit_ = e;
        w_ = e;
        e->setTabChangesFocus(true);
        e->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        e->setVerticalScrollBarPolicy((d.style & S_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        e->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        if (d.style & S_CENTRED) {
            QTextOption opt = e->document()->defaultTextOption();
            opt.setAlignment(Qt::AlignHCenter);
            e->document()->setDefaultTextOption(opt);
        }
        e->setReadOnly(d.style & S_READONLY);
        label_ = !d.enabled;
        labelText_ = d.text;
        e->setWrapping(!(d.style & S_NOWRAP));
        e->setEnterEnds(d.style & S_ENTERENDS);
        e->setPlainText(toQt(d.text));
        QObject::connect(e->document(), &QTextDocument::contentsChange, watch_.get(), [this](int pos, int, int added) {
            changePos_ = pos;
            changeAdded_ = added;
        });
        // The box may outlive this control while its parent window goes.
        e->edited = [this, alive = QPointer<QObject>(watch_.get())] {
            if (alive)
                onEditChanged();
        };
        QObject::connect(e, &QPlainTextEdit::textChanged, watch_.get(), [this] {
            if (!coding_ && !dead_)
                edit_->textChangedByUser();
        });
    } else {
        auto* l = new LineBox(parent);
        line_ = l;
        w_ = l;
        l->setMaxLength(kEditLimit);
        if (d.style & S_CENTRED)
            l->setAlignment(Qt::AlignHCenter);
        l->setReadOnly(d.style & S_READONLY);
        l->setText(qs(d.text));
        // A single-line box raises CHANGE also for a text set by code, as the system's does.
        QObject::connect(l, &QLineEdit::textChanged, watch_.get(), [this, l] {
            if (!dead_ && !l->composing())
                post("CHANGE");
        });
    }
}

void ControlImpl::buildList(const ControlDef& d, QWidget* parent)
{
    auto* l = new ListBox(parent);
    list_ = l;
    w_ = l;
    l->setItemDelegate(new RowDelegate(l));
    l->setUniformItemSizes(true);
    l->setTextElideMode(Qt::ElideNone);   // a row too long is cut at the edge, as the system's
    l->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    l->setSelectionMode((d.style & S_MULTISEL) ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    l->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setVerticalScrollBarPolicy((d.style & S_NOSCROLL) ? Qt::ScrollBarAlwaysOff
                                  : (d.style & S_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                          : Qt::ScrollBarAsNeeded);
    QObject::connect(l, &QListWidget::itemSelectionChanged, watch_.get(), [this] {
        if (!coding_)
            post("CLICK");
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, watch_.get(), [this] {
        if (!coding_)
            post("DBLCLICK");
    });
    // A multiple-selection list also reports the caret moved by an arrow key, selection
    // changed or not, as the system's does.
    if (d.style & S_MULTISEL)
        QObject::connect(l, &QListWidget::currentRowChanged, watch_.get(), [this] {
            if (!coding_ && keyNav_)
                post("CLICK");
        });
}

void ControlImpl::buildCombo(const ControlDef& d, QWidget* parent)
{
    auto* c = new ComboBox(parent);
    combo_ = c;
    w_ = c;
    c->setEditable(false);
    c->view()->setTextElideMode(Qt::ElideNone);
    c->setStyle(dropDownStyle());
    // A user's pick, even of the item already chosen; never a change made by code.
    QObject::connect(c, &QComboBox::activated, watch_.get(), [this](int) {
        if (!coding_)
            post("CHANGE");
    });
}

void ControlImpl::postFocus(bool gained)
{
    // The input method takes the box's mode on this focus change: the one its gain-focus
    // procedure sets, else the one last set. Later settings leave a user's own switch alone.
    modeDue_ = gained;
    if (!gained) {
        post("KILLFOCUS");
        return;
    }
    if (!dead_ && !postEvent(name_, "SETFOCUS"))
        switchMode();
}

void ControlImpl::switchMode()
{
    // The box holds its window's focus, and a window of ours the keyboard (a form just shown
    // may not have it yet: its input context is switched when it takes it).
    if (!modeDue_ || !w_ || w_->window()->focusWidget() != w_ || !QGuiApplication::focusWindow())
        return;
    modeDue_ = false;
    switchInputMethod(w_, inputMode_);
}

void ControlImpl::blockClickFocus(bool block)
{
    if (!w_)
        return;
    if (block) {
        focusPolicy_ = w_->focusPolicy();
        w_->setFocusPolicy(Qt::NoFocus);
    } else {
        w_->setFocusPolicy(focusPolicy_);
    }
}

void ControlImpl::post(const char* event)
{
    if (!dead_)
        postEvent(name_, event);
}

// ---- Text --------------------------------------------------------------------------------

std::string ControlImpl::text() const
{
    switch (kind_) {
    case Kind::Edit:
        if (label_)
            return labelText_;
        return edit_ ? fromQt(edit_->toPlainText()) : us(line_->text());
    case Kind::Button:
    case Kind::Check:
    case Kind::Radio:
        return us(button_->text());
    case Kind::List:
        return list_->currentRow() >= 0 ? us(list_->currentItem()->text()) : std::string();
    case Kind::Combo:
        return combo_->currentIndex() >= 0 ? us(combo_->currentText()) : std::string();
    case Kind::Timer:
        break;
    }
    return {};
}

void ControlImpl::setText(const std::string& utf8)
{
    switch (kind_) {
    case Kind::Edit:
        if (edit_) {
            coding_ = true;
            labelText_ = utf8;
            if (label_)
                relabel();
            else
                setEditText(toQt(utf8));
            edit_->showFromStart();
            coding_ = false;
        } else {
            line_->setText(qs(utf8));
        }
        break;
    case Kind::Button:
    case Kind::Check:
    case Kind::Radio:
        button_->setText(qs(utf8));
        break;
    case Kind::List: {
        auto found = list_->findItems(qs(utf8), Qt::MatchFixedString);
        setListIndex(found.isEmpty() ? -1 : list_->row(found.first()));
        break;
    }
    case Kind::Combo: {
        coding_ = true;
        combo_->setCurrentIndex(combo_->findText(qs(utf8), Qt::MatchFixedString));
        coding_ = false;
        break;
    }
    case Kind::Timer:
        break;
    }
}

// Every edit of the user's raises CHANGE, also one that leaves the text as it was (a digit
// typed over the same digit): procedures count keystrokes by it.
void ControlImpl::onEditChanged()
{
    if (coding_ || dead_)
        return;
    limitEdit();
    post("CHANGE");
}

// What the user adds beyond the limit is cut from the end of what was added.
void ControlImpl::limitEdit()
{
    QTextDocument* doc = edit_->document();
    const QString t = edit_->toPlainText();
    int len = int(t.size()) + int(t.count(QChar('\n')));
    if (len <= kEditLimit)
        return;
    int end = std::min(changePos_ + changeAdded_, int(t.size()));
    int start = end;
    while (len > kEditLimit && start > changePos_) {
        --start;
        len -= t[start] == QChar('\n') ? 2 : 1;
        if (start > changePos_ && t[start].isLowSurrogate())
            --start, --len;
    }
    coding_ = true;
    QTextCursor cur(doc);
    cur.setPosition(start);
    cur.setPosition(end, QTextCursor::KeepAnchor);
    cur.removeSelectedText();
    edit_->setTextCursor(cur);
    coding_ = false;
    beep();
}

// ---- State -------------------------------------------------------------------------------

bool ControlImpl::visible() const
{
    return w_ && shown_;
}

void ControlImpl::setVisible(bool on)
{
    if (!w_)
        return;
    shown_ = on;
    place();
}

bool ControlImpl::enabled() const
{
    return w_ ? !w_->testAttribute(Qt::WA_Disabled) : timerOn_;
}

void ControlImpl::setEnabled(bool on)
{
    if (timer_) {
        timerOn_ = on;
        restartTimer();
        return;
    }
    w_->setEnabled(on);
    // A disabled control lets clicks through to the form, as the system's do.
    w_->setAttribute(Qt::WA_NoMousePropagation, on);
    // A multi-line box is a label while disabled: its lines laid out as a label's, the text
    // given back as written. Enabled, it holds that text again for the user to type into.
    if (edit_ && label_ == on) {
        if (on) {
            label_ = false;
            coding_ = true;
            edit_->setPlainText(toQt(labelText_));
            edit_->showFromStart();
            coding_ = false;
        } else {
            labelText_ = text();
            label_ = true;
            relabel();
        }
    }
}

bool ControlImpl::tabStop() const
{
    return w_ && shown_ && !w_->testAttribute(Qt::WA_Disabled) && !(style_ & S_NOTABSTOP);
}

// ---- Fonts and colours -------------------------------------------------------------------

void ControlImpl::applyFont()
{
    if (!w_)
        return;
    w_->setFont(pixels_ ? pixelFont(face_, size_, bold_, italic_) : pointFont(face_, size_, bold_, italic_));
    relabel();
    if (combo_)
        move(geom_.x(), geom_.y(), geom_.width(), comboDropH_);
}

void ControlImpl::setFontFace(const std::string& face) { face_ = face; applyFont(); }
void ControlImpl::setFontSize(int pixels) { size_ = pixels; pixels_ = true; applyFont(); }
void ControlImpl::setBold(bool on) { bold_ = on; applyFont(); }
void ControlImpl::setItalic(bool on) { italic_ = on; applyFont(); }
void ControlImpl::setForeColour(Rgb c) { fore_ = c; applyColours(); }
void ControlImpl::setBackColour(Rgb c) { back_ = c; hasBack_ = true; applyColours(); }

void ControlImpl::applyColours()
{
    if (!w_)
        return;
    QPalette p = w_->palette();
    const QColor fore = qc(fore_), back = qc(back_);
    // The selection stays as visible without the focus as with it.
    const QColor hl = p.color(QPalette::Active, QPalette::Highlight);
    const QColor hlText = p.color(QPalette::Active, QPalette::HighlightedText);
    setAllGroups(p, QPalette::Highlight, hl);
    setAllGroups(p, QPalette::HighlightedText, hlText);
    switch (kind_) {
    case Kind::Edit:
    case Kind::List:
        setAllGroups(p, QPalette::Base, back);
        setAllGroups(p, QPalette::Text, fore);
        if (kind_ == Kind::Edit)
            p.setColor(QPalette::Disabled, QPalette::Text, kGreyText);
        break;
    case Kind::Combo:
        setAllGroups(p, QPalette::Base, back);
        setAllGroups(p, QPalette::Button, back);
        setAllGroups(p, QPalette::Text, fore);
        setAllGroups(p, QPalette::ButtonText, fore);
        break;
    case Kind::Check:
    case Kind::Radio:
        // Qt fills a button's background from Button, not Window.
        setAllGroups(p, QPalette::Window, back);
        setAllGroups(p, QPalette::Button, back);
        setAllGroups(p, QPalette::WindowText, fore);
        break;
    case Kind::Button:
        if (hasBack_)
            setAllGroups(p, QPalette::Button, back);
        setAllGroups(p, QPalette::ButtonText, fore);
        break;
    case Kind::Timer:
        break;
    }
    w_->setPalette(p);
}

void ControlImpl::move(int x, int y, int w, int h)
{
    if (!w_)
        return;
    if (combo_) {
        // The table's height is the box with its list dropped down; the closed box is as
        // high as its font needs.
        comboDropH_ = h;
        const int closed = combo_->sizeHint().height();
        const int row = QFontMetrics(combo_->font()).height() + 2;
        combo_->setMaxVisibleItems(std::clamp((h - closed) / std::max(1, row), 1, kDropRows));
        h = closed;
    }
    geom_ = QRect(x, y, w, h);
    place();
}

// A hidden control stays a live widget far outside the window: it keeps its size (and so
// its line wrapping) and can hold the focus that code gives it, as the system's can.
void ControlImpl::place()
{
    w_->setGeometry(shown_ ? geom_ : geom_.translated(-32000, -32000));
    relabel();
}

// A label's text laid out anew in its lines, for its font and width.
void ControlImpl::relabel()
{
    if (!label_ || !edit_)
        return;
    settle(edit_);
    const qreal width = edit_->viewport()->width() - 2 * edit_->document()->documentMargin();
    const bool coding = coding_;
    coding_ = true;
    setEditText(labelLines(toQt(labelText_), QFontMetricsF(edit_->font()), width));
    coding_ = coding;
}

// The same text again leaves the box as new text would (caret at the start, no undo) without
// laying it out and painting it again: the lists' refresh sets its boxes every two seconds.
void ControlImpl::setEditText(const QString& text)
{
    if (edit_->toPlainText() != text) {
        edit_->setPlainText(text);
        return;
    }
    edit_->document()->clearUndoRedoStacks();
    QTextCursor caret = edit_->textCursor();
    if (caret.position() != 0 || caret.hasSelection()) {
        caret.setPosition(0);
        edit_->setTextCursor(caret);
    }
}

// ---- Check box, radio button -------------------------------------------------------------

bool ControlImpl::checked() const
{
    return button_ && button_->isChecked();
}

void ControlImpl::setChecked(bool on)
{
    if (!button_ || kind_ == Kind::Button)
        return;
    // An exclusive button would refuse to untick.
    if (QButtonGroup* g = button_->group()) {
        const bool exclusive = g->exclusive();
        g->setExclusive(exclusive && on);
        button_->setChecked(on);
        g->setExclusive(exclusive);
        return;
    }
    const bool exclusive = button_->autoExclusive();
    button_->setAutoExclusive(exclusive && on);
    button_->setChecked(on);
    button_->setAutoExclusive(exclusive);
}

// ---- List and combo box ------------------------------------------------------------------

void ControlImpl::failList()
{
    coding_ = true;
    if (list_) {
        list_->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
        list_->setCurrentItem(nullptr);
        if (list_->selectionMode() == QAbstractItemView::SingleSelection)
            list_->clearSelection();
    }
    if (combo_)
        combo_->setCurrentIndex(-1);
    coding_ = false;
    throw Error(ERR_LIST, "list index out of range");
}

int ControlImpl::count() const
{
    return list_ ? list_->count() : combo_ ? combo_->count() : 0;
}

void ControlImpl::addItem(const std::string& utf8)
{
    const QString t = qs(utf8);
    coding_ = true;
    if (list_) {
        const int at = (style_ & S_SORTED) ? sortedPos(list_->count(), t, [&](int i) { return list_->item(i)->text(); })
                                            : list_->count();
        list_->insertItem(at, t);
    } else if (combo_) {
        const int at = (style_ & S_SORTED) ? sortedPos(combo_->count(), t, [&](int i) { return combo_->itemText(i); })
                                            : combo_->count();
        const bool none = combo_->currentIndex() < 0;
        combo_->insertItem(at, t);
        // A drop-down list chooses nothing by itself when its first item arrives.
        if (none)
            combo_->setCurrentIndex(-1);
    }
    coding_ = false;
}

void ControlImpl::addItems(const std::vector<std::string>& utf8)
{
    // Into a combo or among items already there, each finds its own place.
    if (!list_ || ((style_ & S_SORTED) && list_->count() > 0)) {
        for (const std::string& t : utf8)
            addItem(t);
        return;
    }
    std::vector<const std::string*> order;
    order.reserve(utf8.size());
    for (const std::string& t : utf8)
        order.push_back(&t);
    const auto before = [](const std::string* a, const std::string* b) { return listOrderBefore(*a, *b); };
    if ((style_ & S_SORTED) && !std::is_sorted(order.begin(), order.end(), before))
        std::stable_sort(order.begin(), order.end(), before);
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(order.size()));
    for (const std::string* t : order)
        texts.push_back(qs(*t));
    coding_ = true;
    list_->addItems(texts);
    coding_ = false;
}

void ControlImpl::clearItems()
{
    coding_ = true;
    if (list_)
        list_->clear();
    if (combo_)
        combo_->clear();
    coding_ = false;
}

std::string ControlImpl::itemText(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return list_ ? us(list_->item(index)->text()) : us(combo_->itemText(index));
}

void ControlImpl::setItemText(int index, const std::string& utf8)
{
    if (!list_ && !combo_)
        return;
    if (index < 0 || index >= count())
        failList();
    // In place: a sorted box keeps the row where it is.
    coding_ = true;
    if (list_)
        list_->item(index)->setText(qs(utf8));
    else
        combo_->setItemText(index, qs(utf8));
    coding_ = false;
}

int ControlImpl::listIndex() const
{
    return list_ ? list_->currentRow() : combo_ ? combo_->currentIndex() : -1;
}

void ControlImpl::setListIndex(int index)
{
    if (!list_ && !combo_)
        return;
    if (index < -1 || index >= count())
        failList();
    coding_ = true;
    if (combo_) {
        combo_->setCurrentIndex(index);
    } else if (list_->selectionMode() == QAbstractItemView::SingleSelection) {
        if (index < 0) {
            list_->setCurrentItem(nullptr);
            list_->clearSelection();
        } else {
            list_->setCurrentRow(index);
        }
    } else {
        // A multiple-selection list moves its caret only.
        list_->setCurrentRow(index, QItemSelectionModel::NoUpdate);
    }
    coding_ = false;
}

bool ControlImpl::selected(int index) const
{
    if (list_)
        return index >= 0 && index < list_->count() && list_->item(index)->isSelected();
    return combo_ && index >= 0 && index == combo_->currentIndex();
}

void ControlImpl::setSelected(int index, bool on)
{
    if (!list_)
        return;
    if (index < 0 || index >= list_->count())
        failList();
    coding_ = true;
    list_->item(index)->setSelected(on);
    coding_ = false;
}

int ControlImpl::topIndex() const
{
    if (!list_)
        return 0;
    settle(list_);
    list_->layOutPending();
    return list_->verticalScrollBar()->value();
}

void ControlImpl::setTopIndex(int index)
{
    if (!list_)
        return;
    settle(list_);
    list_->layOutPending();
    if (index < 0 || index >= list_->count())
        failList();
    list_->verticalScrollBar()->setValue(index);
}

// ---- Multi-line edit ---------------------------------------------------------------------

// Rows as the box shows them: every block's layout lines.
int ControlImpl::lineCount() const
{
    if (!edit_)
        return line_ ? 1 : 0;
    settle(edit_);
    auto* layout = edit_->document()->documentLayout();
    int n = 0;
    for (QTextBlock b = edit_->document()->begin(); b.isValid(); b = b.next()) {
        layout->blockBoundingRect(b);   // lays the block out
        n += std::max(1, b.layout()->lineCount());
    }
    return n;
}

std::string ControlImpl::line(int index) const
{
    if (!edit_)
        return line_ && index == 0 ? us(line_->text()) : std::string();
    if (index < 0)
        return {};   // Qt would read before its first line
    settle(edit_);
    auto* layout = edit_->document()->documentLayout();
    int n = 0;
    for (QTextBlock b = edit_->document()->begin(); b.isValid(); b = b.next()) {
        layout->blockBoundingRect(b);
        const int lines = std::max(1, b.layout()->lineCount());
        if (index < n + lines) {
            if (b.layout()->lineCount() == 0)
                return {};
            const QTextLine l = b.layout()->lineAt(index - n);
            return fromQt(b.text().mid(l.textStart(), l.textLength()), label_);
        }
        n += lines;
    }
    return {};
}

int ControlImpl::firstVisibleLine() const
{
    if (!edit_)
        return 0;
    settle(edit_);
    return edit_->verticalScrollBar()->value();
}

namespace {

// What one UTF-16 unit of a box's text counts in the program's positions: a line break two
// (CR LF), a character one, the second half of a surrogate pair and a pair mark nothing.
int winWidth(const QString& t, int q)
{
    const QChar c = t[q];
    if (c == QChar('\n'))
        return 2;
    if (c.isLowSurrogate() && q > 0 && t[q - 1].isHighSurrogate())
        return 0;
    if (c.isHighSurrogate() && q + 1 < t.size() && t[q + 1].isLowSurrogate())
        return rt::isPairMark(QChar::surrogateToUcs4(c, t[q + 1])) ? 0 : 1;
    return 1;
}

} // namespace

QString ControlImpl::boxText() const
{
    return edit_ ? edit_->toPlainText() : line_ ? line_->text() : QString();
}

int ControlImpl::toWinPos(int qtPos) const
{
    const QString t = boxText();
    int w = 0;
    for (int q = 0; q < qtPos && q < t.size(); ++q)
        w += winWidth(t, q);
    return w;
}

// A position inside a character (between it and its marks, or its surrogate halves) moves on
// past it.
int ControlImpl::toQtPos(int winPos) const
{
    const QString t = boxText();
    int w = 0, q = 0;
    while (q < t.size() && (w < winPos || winWidth(t, q) == 0))
        w += winWidth(t, q++);
    return q;
}

int ControlImpl::selStart() const
{
    if (edit_)
        return toWinPos(edit_->textCursor().selectionStart());
    if (line_)
        return toWinPos(line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition());
    return 0;
}

int ControlImpl::selLength() const
{
    if (edit_) {
        const QTextCursor c = edit_->textCursor();
        return toWinPos(c.selectionEnd()) - toWinPos(c.selectionStart());
    }
    if (line_)
        return line_->hasSelectedText() ? toWinPos(line_->selectionEnd()) - toWinPos(line_->selectionStart()) : 0;
    return 0;
}

void ControlImpl::setSel(int start, int length)
{
    if (edit_) {
        const int a = toQtPos(std::max(0, start));
        const int b = toQtPos(std::max(0, start) + std::max(0, length));
        QTextCursor c = edit_->textCursor();
        c.setPosition(a);
        c.setPosition(b, QTextCursor::KeepAnchor);
        edit_->setTextCursor(c);
        edit_->ensureCursorVisible();
    } else if (line_) {
        const int a = toQtPos(std::max(0, start));
        line_->setSelection(a, toQtPos(std::max(0, start) + std::max(0, length)) - a);
    }
}

void ControlImpl::paste()
{
    // An edit like the user's own: CHANGE follows.
    if (edit_ && !edit_->isReadOnly()) {
        EditBox::Act act(edit_);
        edit_->paste();
    }
    else if (line_ && !line_->isReadOnly())
        static_cast<LineBox*>(line_)->pasteFrom(QClipboard::Clipboard);
}

void ControlImpl::setInputMode(int mode)
{
    inputMode_ = mode;
    if (!w_)
        return;
    // "off", "disable" and half-width alphanumeric: keys as typed, with no input method.
    const bool latin = mode == 2 || mode == 3 || mode == 8;
    w_->setInputMethodHints(latin ? Qt::ImhPreferLatin : Qt::ImhNone);
    refuseInputMethod(w_, latin);
    switchMode();
}

// ---- Timer -------------------------------------------------------------------------------

void ControlImpl::setInterval(int ms)
{
    interval_ = ms;
    restartTimer();
}

void ControlImpl::restartTimer()
{
    if (!timer_)
        return;
    const bool on = interval_ > 0 && timerOn_;
    // A timer as fast as the loop's pause ticks with the loop, so an idle loop can sleep.
    const bool withLoop = on && interval_ <= kLoopPauseMs;
    if (!on)
        timerStopped(this);
    tickWithLoop(this, name_, withLoop ? interval_ : 0);
    if (on && !withLoop)
        timer_->start(interval_);
    else
        timer_->stop();
}

void ControlImpl::fallDue()
{
    if (timer_ && !dead_ && interval_ > 0 && timerOn_)
        timerDue(this, name_);
}

// ---- Focus and keys ----------------------------------------------------------------------

void ControlImpl::setFocus()
{
    if (!w_)
        return;
    w_->setFocus(Qt::OtherFocusReason);
    tookKeyboard(&form_);
    // In a window the window system has not activated yet, Qt gives the focus only when it
    // does, later than the keys taken meanwhile: the focus moves now, as the system's does,
    // and the activation then raises nothing.
    if (!w_->hasFocus() && w_->window()->focusWidget() == w_ && form_.focusHolder() != this)
        form_.focusMoved(form_.focusHolder(), this);
}

bool ControlImpl::hasFocus() const
{
    return w_ && w_->hasFocus();
}

bool ControlImpl::filter(QObject* obj, QEvent* ev)
{
    if (dead_ || obj != w_)
        return false;
    switch (ev->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // Focus moves inside the program only: a drop-down list opening or another window
        // coming to the front and going again raise nothing. The window's first activation
        // gives its first control the focus, and that does.
        const auto reason = static_cast<QFocusEvent*>(ev)->reason();
        if (reason == Qt::PopupFocusReason)
            return false;
        if (ev->type() == QEvent::FocusOut) {
            if (reason != Qt::ActiveWindowFocusReason)
                form_.focusMoved(this, nullptr);
        } else if (reason != Qt::ActiveWindowFocusReason || form_.focusHolder() != this) {
            form_.focusMoved(form_.focusHolder(), this);
        }
        return false;
    }
    case QEvent::InputMethod: {
        // The user types in the box (the input method's empty events on a focus change do not count).
        const auto* im = static_cast<QInputMethodEvent*>(ev);
        if (!im->commitString().isEmpty() || !im->preeditString().isEmpty()) {
            modeDue_ = false;
            inputMethodUsed();
        }
        return false;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(ev);
        const bool press = ev->type() == QEvent::KeyPress;
        if (press) {   // the user types in the box
            modeDue_ = false;
            inputMethodUsed();
        }
        keyNav_ = press;
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            if (!press)
                return true;
            if (ctrl && k->key() == Qt::Key_Tab && edit_) {
                EditBox::Act act(edit_);
                edit_->insertPlainText(QStringLiteral("\t"));
                return true;
            }
            if (!k->isAutoRepeat())   // a held Tab moves once
                form_.tabMove(!(k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier)));
            return true;
        }
        // Space toggles the row at the caret and nothing more (Qt would also search for a
        // row starting with a blank, and every mark row does).
        if (list_ && list_->selectionMode() == QAbstractItemView::MultiSelection && k->key() == Qt::Key_Space) {
            if (press && list_->currentItem())
                list_->currentItem()->setSelected(!list_->currentItem()->isSelected());
            return true;
        }
        // Enter on a button, check box or radio button: pressed while held, clicked on release.
        if (button_ && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            if (k->isAutoRepeat())
                return true;
            if (press) {
                button_->setDown(true);
            } else if (button_->isDown()) {
                button_->setDown(false);
                button_->click();
            }
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace rt::detail

namespace rt {

namespace {

// Texts of plain ASCII, the common case, are ordered without conversion: folding A-Z is all
// that Qt's case-insensitive order does to them.
bool plainAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

int compareFoldedAscii(std::string_view a, std::string_view b)
{
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (const char x = fold(a[i]), y = fold(b[i]); x != y)
            return x < y ? -1 : 1;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

QString qsView(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// `items` sorted by `compareAt` (of two indices; below, at or above zero), equal ones keeping
// their order, and moved into place without a second copy of the list.
template <class CompareAt>
void sortStable(std::vector<std::string>& items, CompareAt compareAt)
{
    std::vector<uint32_t> order(items.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int c = compareAt(a, b);
        return c < 0 || (c == 0 && a < b);
    });
    std::vector<bool> placed(items.size());
    for (size_t k = 0; k < items.size(); ++k) {
        if (placed[k])
            continue;
        std::string first = std::move(items[k]);
        size_t j = k;
        for (; order[j] != k; j = order[j]) {
            items[j] = std::move(items[order[j]]);
            placed[j] = true;
        }
        items[j] = std::move(first);
        placed[j] = true;
    }
}

} // namespace

bool listOrderBefore(std::string_view a, std::string_view b)
{
    if (plainAscii(a) && plainAscii(b))
        return compareFoldedAscii(a, b) < 0;
    return QString::compare(qsView(a), qsView(b), Qt::CaseInsensitive) < 0;
}

void sortInListOrder(std::vector<std::string>& items)
{
    // Each text folded or converted once, not at every comparison.
    if (std::all_of(items.begin(), items.end(), [](const std::string& s) { return plainAscii(s); })) {
        size_t total = 0;
        for (const std::string& s : items)
            total += s.size();
        std::string folded(total, '\0');
        std::vector<std::string_view> keys;
        keys.reserve(items.size());
        char* at = folded.data();
        for (const std::string& s : items) {
            std::transform(s.begin(), s.end(), at, [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
            keys.emplace_back(at, s.size());
            at += s.size();
        }
        sortStable(items, [&](uint32_t a, uint32_t b) { return keys[a].compare(keys[b]); });
        return;
    }
    std::vector<QString> keys;
    keys.reserve(items.size());
    for (const std::string& s : items)
        keys.push_back(qsView(s));
    sortStable(items, [&](uint32_t a, uint32_t b) { return QString::compare(keys[a], keys[b], Qt::CaseInsensitive); });
}

} // namespace rt
