#include "runtime/forms/forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <stdexcept>

#include "runtime/forms/app_filter.h"
#include "runtime/forms/events.h"
#include "runtime/forms/form_impl.h"
#include "runtime/forms/keys.h"
#include "runtime/forms/runtime_state.h"
#include "runtime/seams.h"

namespace rt {

namespace {

using detail::upper;

std::vector<detail::FormImpl*>& liveForms()
{
    static std::vector<detail::FormImpl*> forms;
    return forms;
}

// Forms in the order they last took the keyboard (show, a focus set by code, a click taken,
// the window system's activation while no input is held), most recent last.
std::vector<detail::FormImpl*>& keyOrder()
{
    static std::vector<detail::FormImpl*> forms;
    return forms;
}

// The modal forms whose loops run, innermost last.
std::vector<detail::FormImpl*>& modalForms()
{
    static std::vector<detail::FormImpl*> forms;
    return forms;
}

detail::FormImpl* formOfWindow(const QWindow* w)
{
    if (!w)
        return nullptr;
    for (auto* f : liveForms())
        if (f->widget() && f->widget()->windowHandle() == w)
            return f;
    return nullptr;
}

QSize clientFor(int outerW, int outerH)
{
    return {std::max(1, outerW - 2 * kFrameBorder), std::max(1, outerH - 2 * kFrameBorder - kFrameCaption)};
}

// A disabled window takes no input but keeps its look, as the system's do (Qt would grey
// every control of it). Installed before the key state, so that keys still count as down.
class InputGate : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        switch (ev->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
            break;
        default:
            return false;
        }
        if (!obj->isWidgetType())
            return false;
        auto* win = dynamic_cast<detail::FormWindow*>(static_cast<QWidget*>(obj)->window());
        return win && (!win->form().enabled() || detail::blockedByModal(&win->form()));
    }
};

void installInputGate()
{
    static bool watching = false;
    detail::installAppFilter<InputGate>();
    if (watching || !qApp)
        return;
    watching = true;
    // The window system moves the keyboard to a form (a window manager's activation): it counts
    // unless input waits, which moves it in its own order when taken.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* w) {
        if (detail::FormImpl* f = formOfWindow(w); f && !detail::inputHeld())
            detail::tookKeyboard(f);
    });
}

} // namespace

namespace detail {

// ---- Where input goes --------------------------------------------------------------------

void tookKeyboard(FormImpl* form)
{
    auto& order = keyOrder();
    order.erase(std::remove(order.begin(), order.end(), form), order.end());
    order.push_back(form);
}

bool blockedByModal(const FormImpl* form)
{
    const auto& modal = modalForms();
    return !modal.empty() && modal.back() != form;
}

QWidget* keyboardWindow()
{
    if (const auto& modal = modalForms(); !modal.empty())
        return modal.back()->widget()->isVisible() ? modal.back()->widget() : nullptr;
    const auto& order = keyOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (QWidget* w = (*it)->widget(); w && w->isVisible() && !w->isMinimized())
            return w;
    return nullptr;
}

QWidget* clickableWindowAt(const QPoint& global)
{
    FormImpl* f = formOfWindow(QGuiApplication::topLevelAt(global));
    if (!f || f->unloading() || !f->widget()->isVisible() || !f->enabled() || blockedByModal(f))
        return nullptr;
    return f->widget();
}

// ---- The window --------------------------------------------------------------------------

FormWindow::FormWindow(FormImpl& form) : QWidget(nullptr), form_(form)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void FormWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, form_.formPicture().image());
}

void FormWindow::mouseReleaseEvent(QMouseEvent* e)
{
    // Only the bare surface gets here: enabled controls keep their clicks.
    EventArgs a;
    a.x = int(e->position().x());
    a.y = int(e->position().y());
    a.button = e->button() == Qt::RightButton ? 2 : e->button() == Qt::MiddleButton ? 4 : 1;
    postEvent(form_.name(), "MOUSEUP", a);
    postEvent(form_.name(), "CLICK", a);
}

void FormWindow::closeEvent(QCloseEvent* e)
{
    if (form_.unloading()) {
        e->accept();
        return;
    }
    e->ignore();
    // A disabled window, or one under a running modal form, has no working close box.
    if (!form_.enabled() || blockedByModal(&form_))
        return;
    // A close request runs at once, unless a procedure is running: then when it returns.
    QPointer<FormWindow> self(this);
    FormImpl* form = &form_;
    whenIdle([self, form] {
        if (self)
            form->closeRequested();
    });
}

void FormWindow::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::WindowStateChange && !form_.dying())
        postEvent(form_.name(), "RESIZE");
    QWidget::changeEvent(e);
}

bool FormWindow::focusNextPrevChild(bool next)
{
    form_.tabMove(next);
    return true;
}

bool FormWindow::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && !(k->modifiers() & Qt::ControlModifier)) {
            if (!k->isAutoRepeat())
                form_.tabMove(!(k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier)));
            return true;
        }
    }
    return QWidget::event(e);
}

// ---- The form ----------------------------------------------------------------------------

FormImpl::FormImpl(const FormDef& def)
    : name_(def.name),
      picture_(clientFor(def.outerW ? def.outerW : 640, def.outerH ? def.outerH : 480).width(),
               clientFor(def.outerW ? def.outerW : 640, def.outerH ? def.outerH : 480).height(),
               def.back.value_or(colour::white))
{
    installInputGate();
    installKeyState();
    win_ = new FormWindow(*this);
    win_->setObjectName(QString::fromStdString(name_));
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (def.minimiseButton)
        flags |= Qt::WindowMinimizeButtonHint;
    win_->setWindowFlags(flags);
    win_->setWindowTitle(QString::fromStdString(def.caption));
    picture_.setChangedHook([this] {
        if (win_)
            win_->update();
    });

    const int outerW = def.outerW ? def.outerW : 640, outerH = def.outerH ? def.outerH : 480;
    win_->setFixedSize(clientFor(outerW, outerH));
    if (def.centred) {
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect g = s->geometry();
            const int left = (g.left() + g.left() + g.width()) / 2 - outerW / 2;
            const int top = (g.top() + g.top() + g.height()) / 2 - outerH / 2;
            win_->move(left, top);
        }
    } else {
        win_->move(def.left, def.top);
    }

    QButtonGroup* radios = nullptr;
    for (const ControlDef& d : def.controls) {
        auto c = std::make_unique<ControlImpl>(*this, d, win_, def.font);
        if (d.kind == Kind::Radio) {
            if (!radios || (d.style & S_GROUP))
                radios = new QButtonGroup(win_);
            radios->addButton(qobject_cast<QAbstractButton*>(c->widget()));
        }
        const std::string key = upper(d.name);
        if (byName_.count(key))
            throw std::logic_error("control defined twice: " + d.name);
        byName_[key] = c.get();
        controls_.push_back(std::move(c));
    }
    liveForms().push_back(this);
    postEvent(name_, "START");
}

FormImpl::~FormImpl()
{
    dying_ = true;
    for (auto& c : controls_)
        c->detach();
    for (auto* list : {&liveForms(), &keyOrder(), &modalForms()})
        list->erase(std::remove(list->begin(), list->end(), this), list->end());
    delete win_;
    win_ = nullptr;
}

Control& FormImpl::control(const std::string& name)
{
    auto it = byName_.find(upper(name));
    if (it == byName_.end())
        throw Error(ERR_PROPERTY, name_ + " has no control " + name);
    return *it->second;
}

ControlImpl* FormImpl::controlOf(QWidget* w)
{
    for (; w && w != win_; w = w->parentWidget())
        for (auto& c : controls_)
            if (c->widget() == w)
                return c.get();
    return nullptr;
}

void FormImpl::focusMoved(ControlImpl* from, ControlImpl* to)
{
    if (dying_)
        return;
    if (from) {
        from->postFocus(false);
        if (focusHolder_ == from)
            focusHolder_ = nullptr;
    }
    if (to) {
        to->postFocus(true);
        focusHolder_ = to;
    }
}

void FormImpl::setCaption(const std::string& utf8)
{
    win_->setWindowTitle(QString::fromStdString(utf8));
}

void FormImpl::show()
{
    closed_ = false;
    win_->show();
    win_->raise();
    win_->activateWindow();
    tookKeyboard(this);
}

void FormImpl::hide()
{
    win_->hide();
}

bool FormImpl::visible() const
{
    return win_->isVisible();
}

void FormImpl::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    // Qt gives the focus on a mouse press before any filter sees it.
    for (auto& c : controls_)
        c->blockClickFocus(!on);
}

bool FormImpl::enabled() const
{
    return enabled_;
}

void FormImpl::minimise()
{
    win_->showMinimized();
}

bool FormImpl::minimised() const
{
    return win_->isMinimized();
}

void FormImpl::restore()
{
    win_->showNormal();
}

void FormImpl::setAlwaysOnTop(bool on)
{
    const bool shown = win_->isVisible();
    if (shown && on != win_->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        detail::holdWindowSystemInput();
    win_->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown)
        win_->show();   // changing the flags hides the window
}

void FormImpl::setBackColour(Rgb c)
{
    // As the system's retained drawing: a new back colour wipes what was painted.
    picture_.clear(c);
}

void FormImpl::setFocus()
{
    win_->setFocus(Qt::OtherFocusReason);
    tookKeyboard(this);
}

void FormImpl::setPointer(Pointer p)
{
    switch (p) {
    case Pointer::Arrow:
        win_->unsetCursor();
        if (QWidget* g = QWidget::mouseGrabber())
            g->releaseMouse();
        break;
    case Pointer::Hourglass: win_->setCursor(Qt::WaitCursor); break;
    case Pointer::Hand: win_->setCursor(Qt::PointingHandCursor); break;
    }
}

void FormImpl::close()
{
    unloading_ = true;
    win_->close();
    win_->hide();
    unloading_ = false;
    closed_ = true;
}

void FormImpl::closeRequested()
{
    if (closed_)
        return;
    if (queryClose(name_))
        close();
}

void FormImpl::showModal()
{
    const int saved = enterLoopLevel();
    struct Leave {
        int saved;
        ~Leave() { leaveLoopLevel(saved); }
    } leave{saved};

    // Modal by the runtime, not by Qt: Qt drops input for the windows it blocks before the feed
    // sees it, and keys typed before the form came up are the form's.
    auto& modal = modalForms();
    modal.push_back(this);
    struct Unstack {
        FormImpl* f;
        ~Unstack()
        {
            auto& m = modalForms();
            m.erase(std::remove(m.begin(), m.end(), f), m.end());
        }
    } unstack{this};
    show();
    seam::modalShown(*this);
    // The loop's pass: messages, then the pump; the pause, and while nothing happens the wait
    // the main loop takes too.
    while (!closed_ && win_->isVisible()) {
        const unsigned mark = activityMark();
        processMessages();
        runEvents();
        if (closed_ || !win_->isVisible())
            break;
        seam::modalPassed(*this);
        pause(kLoopPauseMs);
        waitWhileIdle(mark);
    }
}

void FormImpl::setOuterSize(int w, int h)
{
    win_->setFixedSize(clientFor(w, h));
    // The surface keeps what it holds where it still fits.
    picture_.resize(clientFor(w, h).width(), clientFor(w, h).height(), colour::white, true);
    win_->update();
}

int FormImpl::clientWidth() const
{
    return win_->width();
}

int FormImpl::clientHeight() const
{
    return win_->height();
}

Control* FormImpl::focusedControl()
{
    QWidget* f = QApplication::focusWidget();
    if (!f || f->window() != win_)
        return nullptr;
    return controlOf(f);
}

std::vector<Control*> FormImpl::controls()
{
    std::vector<Control*> out;
    for (auto& c : controls_)
        out.push_back(c.get());
    return out;
}

// Tab and Shift+Tab: shown, enabled controls in creation order, then the form itself.
void FormImpl::tabMove(bool next)
{
    const int n = int(controls_.size());
    int cur = -1;
    if (ControlImpl* f = controlOf(QApplication::focusWidget()))
        for (int i = 0; i < n; ++i)
            if (controls_[i].get() == f)
                cur = i;
    ControlImpl* target = nullptr;
    if (next) {
        for (int i = cur + 1; i < n && !target; ++i)
            if (controls_[i]->tabStop())
                target = controls_[i].get();
    } else {
        for (int i = (cur < 0 ? n : cur) - 1; i >= 0 && !target; --i)
            if (controls_[i]->tabStop())
                target = controls_[i].get();
    }
    if (target)
        target->widget()->setFocus(Qt::TabFocusReason);
    else
        win_->setFocus(Qt::TabFocusReason);
}

} // namespace detail

void setLooks(Form& form, std::span<const Look> looks)
{
    for (const Look& l : looks)
        setLook(form.control(l.control), l.face, l.size, l.text);
}

void clearToBackground(Form& form, int pauseMs)
{
    form.setBackColour(colour::background);
    form.picture().clear(colour::background);
    if (pauseMs > 0)
        pause(pauseMs);
}

std::unique_ptr<Form> createForm(const FormDef& def)
{
    return std::make_unique<detail::FormImpl>(def);
}

Form* findForm(const std::string& name)
{
    const std::string key = upper(name);
    for (auto* f : liveForms())
        if (upper(f->name()) == key)
            return f;
    return nullptr;
}

void setLook(Control& c, const std::string& face, int size, const char* text)
{
    c.setFontFace(face);
    c.setFontSize(size);
    if (text)
        c.setText(text);
}

std::vector<std::string> shownLines(const Control& box)
{
    std::vector<std::string> lines;
    for (int i = 0, n = box.lineCount(); i < n; ++i)
        lines.push_back(box.line(i));
    return lines;
}

} // namespace rt
