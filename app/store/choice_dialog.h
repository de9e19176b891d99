#pragma once
// The save's small modal choice forms (FORM11, FORM13): a raised question on the background
// and a row of buttons, each keeping its answer and closing the form. Each form keeps its own
// table; this is the behaviour they share.
#include <functional>
#include <vector>

#include "app/core/mainform_start.h"
#include "runtime/forms/control_def.h"

namespace palvex {

struct ChoiceButton {
    const char* name;
    int x;
    int w;
    const char* caption;
    std::function<void()> answer;   // keeps the answer in its module-level value
};

struct ChoiceDialog {
    const char* name;
    const char* caption;
    int outerW;
    int outerH;
    int buttonH;
    int buttonFontSize;
    int pauseAfterClear;             // ms; 0 for none
    std::vector<RaisedItem> question;
    std::vector<ChoiceButton> buttons;   // in the order the form's definition lists them
};

// Centred, without a minimise box, on the background colour, "FixedSys" 18 until it starts;
// the buttons at y 77.
rt::FormDef choiceDialogDef(const ChoiceDialog& d);

// Registers the form's START and each button's ON. The start paints the question in black
// raised text, "ＭＳ 明朝" 18, and captions the buttons left to right. The dialog must outlive
// the registration.
void registerChoiceDialog(const ChoiceDialog& d);

// Loads the form and waits until it closes.
void showChoiceDialog(const ChoiceDialog& d);

} // namespace palvex
