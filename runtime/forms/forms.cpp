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

bool modalRunning(const detail::FormImpl* form)
{
    const auto& modal = modalForms();
    return std::find(modal.begin(), modal.end(), form) != modal.end();
}

// One of our windows has had the keyboard: the program's start, when it takes the keyboard
// unasked, is over.
bool& programStarted()
{
    static bool started = false;
    return started;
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

detail::FormImpl* formOfWidget(QWidget* w)
{
    auto* win = dynamic_cast<detail::FormWindow*>(w);
    return win ? &win->form() : nullptr;
}

// `form` is `owner` or owned by it, directly or through other forms.
bool ownedThrough(detail::FormImpl* form, const detail::FormImpl* owner)
{
    for (int depth = 0; form && depth < 64; ++depth, form = formOfWidget(form->owner()))
        if (form == owner)
            return true;
    return false;
}

// The form that keeps `form` from input and is to be in front of it: the running modal form,
// else, for a disabled form, the shown form it owns (and that one's own blocker); null for none.
detail::FormImpl* blockerOf(detail::FormImpl* form)
{
    if (detail::blockedByModal(form))
        return modalForms().back();
    if (form->enabled())
        return nullptr;
    const auto& order = keyOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->owner() == form->widget() && (*it)->visible() && !(*it)->unloading()) {
            detail::FormImpl* deeper = (*it)->enabled() ? nullptr : blockerOf(*it);
            return deeper ? deeper : *it;
        }
    return nullptr;
}

// A window under a form that blocks it was given the keyboard (a click on it, the window
// manager's choice): the blocking form comes to the front, back from minimised if it was,
// and takes it, as the system's owned windows do.
void bringForward(detail::FormImpl* blocker)
{
    QWidget* w = blocker->widget();
    if (!w->isVisible())
        return;
    if (w->isMinimized())
        w->showNormal();
    w->raise();
    w->activateWindow();
}

void installInputGate()
{
    static bool watching = false;
    detail::installAppFilter<InputGate>();
    if (watching || !qApp)
        return;
    watching = true;
    // The window system moves the keyboard to a form (a window manager's activation): it counts
    // unless input waits, which moves it in its own order when taken.
    // A window that is blocked never takes it: keys typed after a click on it are its blocker's.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* w) {
        if (w)
            programStarted() = true;
        detail::FormImpl* f = formOfWindow(w);
        if (!f || detail::keyboardToBlocker(w))
            return;
        f->frameOnceActive();
        if (!detail::inputHeld())
            detail::tookKeyboard(f);
    });
}

} // namespace

namespace detail {

// ---- Where input goes --------------------------------------------------------------------

bool keyboardToBlocker(QWindow* w)
{
    FormImpl* f = formOfWindow(w);
    FormImpl* blocker = f ? blockerOf(f) : nullptr;
    if (!blocker || !blocker->widget()->isVisible())
        return false;
    programStarted() = true;
    f->frameOnceActive();
    bringForward(blocker);
    return true;
}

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
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (def.closeBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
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
    if (!modalRunning(this))
        beOwnedByBlocked();
    // The keyboard moves only where the user is in this program, or at its start: work that
    // ends while he types into another program leaves it there.
    const bool activate = !programStarted() || !anotherProgramActive();
    win_->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    if (!win_->isVisible() && framed_) {
        // Mapped again as Qt names it, for the window manager to give it the keyboard.
        framed_ = false;
        keepMinimiseBoxOff(win_->windowHandle(), false);
    }
    win_->show();
    // Qt takes the owner off a window that is no dialog as it maps it.
    if (owner_)
        tellOwner();
    if (activate) {
        win_->raise();
        win_->activateWindow();
    }
    tookKeyboard(this);
}

void FormImpl::beOwnedByBlocked()
{
    // The shown form disabled last to take the keyboard (not one this form owns).
    FormImpl* blocked = nullptr;
    const auto& order = keyOrder();
    for (auto it = order.rbegin(); it != order.rend() && !blocked; ++it)
        if (*it != this && !(*it)->enabled() && (*it)->visible() && !(*it)->minimised() && !(*it)->unloading() &&
            !ownedThrough(*it, this))
            blocked = *it;
    QWidget* owner = blocked ? blocked->widget() : nullptr;
    if (owner == owner_)
        return;
    owner_ = owner;
    win_->winId();
    tellOwner();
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
    if (on) {
        // What this form blocked by hand is free again.
        for (FormImpl* f : liveForms())
            if (f->owner_ == win_ && !modalRunning(f)) {
                f->owner_ = nullptr;
                f->tellOwner();
            }
        return;
    }
    // Disabled while another form has the keyboard: that form blocks this one.
    FormImpl* blocker = formOfWidget(keyboardWindow());
    if (blocker && blocker != this && !blocker->owner_ && visible() && !ownedThrough(this, blocker) &&
        !modalRunning(blocker)) {
        blocker->owner_ = win_;
        blocker->tellOwner();
    }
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
    Qt::WindowFlags flags = win_->windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    // Told to the window as it stands: a widget's new flags make it a new native window, and
    // what was typed while the old one had the keyboard and the new one had not yet went nowhere.
    win_->overrideWindowFlags(flags);
    if (QWindow* w = win_->windowHandle())
        w->setFlags(flags);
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

    beOwnedBy(keyboardWindow());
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
    // The main loop's pass, until the form is hidden or closed.
    const auto ended = [this] { return closed_ || !win_->isVisible(); };
    while (!ended()) {
        loopPass({}, ended);
        if (!ended())
            seam::modalPassed(*this);
    }
}

void FormImpl::beOwnedBy(QWidget* owner)
{
    owner_ = owner != win_ ? owner : nullptr;
    if (win_->windowType() != Qt::Dialog) {
        if (win_->isVisible())
            detail::readWindowSystemInput();
        win_->setWindowFlags((win_->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    }
    win_->winId();
    tellOwner();
}

void FormImpl::tellOwner()
{
    QWindow* self = win_->windowHandle();
    if (!self)
        return;
    QWindow* owner = owner_ ? owner_->windowHandle() : nullptr;
    self->setTransientParent(owner);
    // Qt names the owner to the window system only for a dialog, and only as it maps it.
    setWindowOwner(self, owner);
}

void FormImpl::frameOnceActive()
{
    QWindow* self = win_->windowHandle();
    if (framed_ || !self || !win_->isVisible() || (win_->windowFlags() & Qt::WindowMinimizeButtonHint))
        return;
    framed_ = true;
    // Only now: openbox gives the keyboard to no toolbar it maps, and the input method's first
    // key waits for the keyboard. It reads the type again as the owner is named.
    keepMinimiseBoxOff(self, true);
    setWindowOwner(self, owner_ ? owner_->windowHandle() : nullptr);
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
