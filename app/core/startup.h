#pragma once
// The main program from process start to its main loop.
#include <memory>
#include <string>

#include "palvex/settings.h"

namespace rt {
class Form;
}

namespace palvex {

inline constexpr const char* LAUNCH_TOKEN = PALVEX_LAUNCH_TOKEN;

// The main window, created hidden from its definition with its START event queued.
std::unique_ptr<rt::Form> createMainform();

// The start-up steps, in order; each names what it does.
void LAUNCH_CHECK();
void READ_DATA_ROOT();
void FIRST_DATA_ACCESS();
void NUMBERING_BUTTON();
void SET_MODULE_VALUES();
void PREPARE_MAINFORM_WINDOW();
void MAKE_FOLDERS();
void RESIDUAL_DRUG_CAPTION();
void SINGLE_INSTANCE_CHECK();
// The name of the mark SINGLE_INSTANCE_CHECK holds: one copy of this program per program folder.
std::string instanceMarkName();
void SETTLE_USER_KEY();

// Steps 5-18: everything that prepares the main window (tests call it on a fresh form).
void PREPARE_MAINFORM();

void MODULE_ERROR_HANDLER(int number);
void MAIN_LOOP();

} // namespace palvex
