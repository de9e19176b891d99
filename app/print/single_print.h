#pragma once
// The print button, the two paper radios and the single print of the main form's prescription.
#include "app/print/print_values.h"

namespace palvex {

// The print button: refuses a blank line between drug lines, else prints on the chosen paper.
void BUTTON19_ON();
// The single print on A4 / A5 through the print dialog.
void INSATU_A4();
void INSATU_A5();
// The paper radios: PRINT_SIZE and the per-terminal option file INSATU_RAD.
void RADIO1_ON();
void RADIO2_ON();

// What the main form's controls show, in the printed form's terms.
PrintValues mainformPrintValues();

// The display lines of the drug text EDIT53, at least one.
std::vector<std::string> drugTextLines();

// When INSATU_RAD cannot be written the choice holds for this run only.
inline const std::string PRINT_SIZE_UNSAVED_TITLE = "INSATU_RAD";
inline const std::string PRINT_SIZE_UNSAVED_TEXT =
    "印刷サイズの設定を保存できませんでした。今回の起動中のみ有効です。";

void registerPrintProcedures();

} // namespace palvex
