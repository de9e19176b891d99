#pragma once
// What the clinic master forms share: the forms loaded by name, the input-method switch and
// the way back to the main window.
#include <functional>
#include <memory>
#include <string>

#include "runtime/forms/control_def.h"

namespace rt {
class Form;
}

namespace palvex {

inline constexpr const char* MASTER_MINCHO = "ＭＳ 明朝";

// A form loaded by name: created on its first load (its START queued) and kept until it is
// unloaded; a later load creates it afresh.
class LoadedForm {
public:
    LoadedForm(rt::FormDef (*def)(), bool closeBox) : def_(def), closeBox_(closeBox) {}
    rt::Form* get() const;                   // nullptr unless loaded
    bool loaded() const { return get() != nullptr; }
    rt::Form& load();                        // the loaded form, created when not loaded
    void unload();
    void free();                             // unload and destroy (tests, program end)

private:
    rt::FormDef (*def_)();
    bool closeBox_;
    // Never destroyed at exit: the widgets must not outlive the application object.
    std::unique_ptr<rt::Form>* holder_ = new std::unique_ptr<rt::Form>;
};

LoadedForm& FORM2_HOLDER();
LoadedForm& FORM3_HOLDER();
LoadedForm& FORM14_HOLDER();

// Registers a procedure of a master form. An event queued while the form was open may come
// after its unload; it then finds no form and does nothing.
void registerFormProcedure(LoadedForm& form, const std::string& name, std::function<void()> proc);

// Input-method hints on the box that has the focus (none: nothing to switch).
void inputMethodOff(rt::Form& form);

// Unloads a master form and gives the main window back, visible and enabled.
void backToMainform(LoadedForm& form);

void registerClinicDefaultProcedures();
void registerInstitutionFormProcedures();
void registerListEditorProcedures();
void registerLicenceFormProcedures();

} // namespace palvex
