/*
 * Manages the life of the master-data forms: each LoadedForm creates its form on demand, closes it
 * and releases it. Registered form procedures pass through a check that their form is loaded, and
 * backToMainform returns control to the main window.
 */
#include "app/master/clinic_master.h"

#include <QWidget>

#include "app/core/module.h"
#include "app/entry/header_entry.h"
#include "app/master/master_forms.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"

namespace palvex {

// Gives null once the form is closed, even while the holder still owns the object; load relies on
// this to build a fresh one.
rt::Form* LoadedForm::get() const
{
    return rt::openForm(*holder_);
}

rt::Form& LoadedForm::load()
{
    if (rt::Form* f = get())
        return *f;
    holder_->reset();   // the closed one goes before its name is taken again
    *holder_ = rt::createForm(def_());
    if (!closeBox_) {
        QWidget* w = (*holder_)->widget();
        // Qt honours the single title-bar hints only with CustomizeWindowHint. setWindowFlags
        // hides a visible window, so this is done before the new form is handed out.
        w->setWindowFlags((w->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                          ~(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
    }
    return **holder_;
}

void LoadedForm::unload()
{
    if (rt::Form* f = get())
        f->close();
}

void LoadedForm::free()
{
    unload();
    holder_->reset();
}

LoadedForm& FORM2_HOLDER()
{
    // Allocated once and never deleted, so references to the holder, such as those in
    // registerFormProcedure, stay valid until the program ends.
    static LoadedForm* f = new LoadedForm(form2Def, false);
    return *f;
}

LoadedForm& FORM3_HOLDER()
{
    static LoadedForm* f = new LoadedForm(form3Def, true);
    return *f;
}

LoadedForm& FORM14_HOLDER()
{
    static LoadedForm* f = new LoadedForm(form14Def, false);
    return *f;
}

void registerFormProcedure(LoadedForm& form, const std::string& name, std::function<void()> proc)
{
    rt::registerProcedure(name, [&form, proc = std::move(proc)] {
        if (form.loaded())
            proc();
    });
}

void inputMethodOff(rt::Form& form)
{
    if (rt::Control* c = form.focusedControl())
        c->setInputMode(IME_OFF);
}

void backToMainform(LoadedForm& form)
{
    form.unload();
    M.MAINFORM->show();
    M.MAINFORM->setEnabled(true);
}

rt::Form* form2() { return FORM2_HOLDER().get(); }
rt::Form* form3() { return FORM3_HOLDER().get(); }
rt::Form* form14() { return FORM14_HOLDER().get(); }

void unloadClinicMasterForms()
{
    // The holders are never destroyed, so their forms have to be released explicitly here.
    FORM2_HOLDER().free();
    FORM3_HOLDER().free();
    FORM14_HOLDER().free();
}

void registerClinicMasterProcedures()
{
    registerClinicDefaultProcedures();
    registerInstitutionFormProcedures();
    registerListEditorProcedures();
    registerLicenceFormProcedures();
}

} // namespace palvex
