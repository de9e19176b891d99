#pragma once
// The form over its top-level Qt widget; private to the forms runtime.
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "runtime/forms/controls.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/form_picture.h"

namespace rt::detail {

class FormImpl;

// The window: its whole area is the client area, the picture painted under the controls.
class FormWindow : public QWidget {
public:
    explicit FormWindow(FormImpl& form);
    FormImpl& form() { return form_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* e) override;

private:
    FormImpl& form_;
};

class FormImpl : public Form {
public:
    explicit FormImpl(const FormDef& def);
    ~FormImpl() override;

    const std::string& name() const override { return name_; }
    Control& control(const std::string& name) override;
    QWidget* widget() override { return win_; }
    Picture& picture() override { return picture_; }
    FormPicture& formPicture() { return picture_; }

    void setCaption(const std::string& utf8) override;
    void show() override;
    void hide() override;
    bool visible() const override;
    void setEnabled(bool on) override;
    bool enabled() const override;
    void minimise() override;
    void setAlwaysOnTop(bool on) override;
    void setBackColour(Rgb c) override;
    void setFocus() override;
    void setPointer(Pointer p) override;
    void close() override;

    bool closed() const override { return closed_; }
    void showModal() override;
    void setOuterSize(int w, int h) override;
    bool minimised() const override;
    void restore() override;
    int clientWidth() const override;
    int clientHeight() const override;
    Control* focusedControl() override;
    std::vector<Control*> controls() override;

    // The runtime's side.
    void tabMove(bool next);
    void closeRequested();          // the user's close box
    bool unloading() const { return unloading_ || dying_; }
    bool dying() const { return dying_; }
    ControlImpl* controlOf(QWidget* w);
    // The control that last got SETFOCUS and no KILLFOCUS since.
    ControlImpl* focusHolder() const { return focusHolder_; }
    // KILLFOCUS of `from` (if any), then SETFOCUS of `to` (if any).
    void focusMoved(ControlImpl* from, ControlImpl* to);
    // The window this form is owned by (kept above, transient for): the one it blocks; null
    // for none.
    QWidget* owner() const { return owner_; }
    // The first time the window has the keyboard after it was mapped: the frame asks the window
    // manager for no minimise button where the form has none.
    void frameOnceActive();

private:
    // Shown modally: a dialog window owned by the window it blocks, which the window manager
    // keeps it above (null: no owner).
    void beOwnedBy(QWidget* owner);
    // Shown while another shown form is disabled: owned by that one (the form disabled last to
    // have the keyboard), else by none.
    void beOwnedByBlocked();
    // Tells the window system the owner again, as it is now (its native window may be new).
    void tellOwner();

    std::string name_;
    FormWindow* win_ = nullptr;
    FormPicture picture_;
    std::vector<std::unique_ptr<ControlImpl>> controls_;
    std::map<std::string, ControlImpl*> byName_;   // upper-case names
    ControlImpl* focusHolder_ = nullptr;
    QPointer<QWidget> owner_;
    bool enabled_ = true;
    bool closed_ = false;
    bool unloading_ = false;
    bool dying_ = false;
    bool framed_ = false;   // frameOnceActive has named the frame since the window was mapped
};

} // namespace rt::detail
