#pragma once
// What the drug-set and drug-name files share among themselves.
#include <memory>
#include <string>

namespace rt {
class Form;
class Picture;
}

namespace palvex {

// The buttons of one set on FORM6: the use button and the SET button beside it.
struct DrugSetButtons {
    int set;
    const char* use;
    const char* edit;
};
extern const DrugSetButtons kDrugSetButtons[30];

inline constexpr const char* kDrugMincho = "ＭＳ 明朝";
inline constexpr const char* kDrugGothic = "ＭＳ ゴシック";

// The window keeps a title bar but loses its system menu and close box.
void withoutCloseBox(rt::Form& form);
// Every edit box of the form asks for plain Latin input.
void imeOff(rt::Form& form);
// The raised title at the top left of a drug form, 26 px bold italic; bold is off afterwards.
void paintDrugTitle(rt::Picture& p, const std::string& title);
// Another terminal has the drug-set editor open.
void tellEditorBusy(rt::Form* owner);
// A set holding a line longer than a set may hold, named by its file and line.
void tellLineTooLong(int set, int line, rt::Form* owner);
// The busy pointer, a pause that runs nothing, and the arrow again.
void busyPause(rt::Form& form, int ms);

// The loaded sub-forms, kept here until they are loaded again.
std::unique_ptr<rt::Form>& drugMenuHolder();
std::unique_ptr<rt::Form>& drugEditorHolder();
// Loads FORM6 hidden (its start then shows it), or FORM7 hidden.
void loadDrugMenu();
void loadDrugEditor();
void unloadDrugMenu();
void unloadDrugEditor();

void registerDrugMenuProcedures();
void registerDrugEditorProcedures();
void registerDrugApplyProcedures();
void registerDrugNameProcedures();

} // namespace palvex
