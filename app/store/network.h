#pragma once
// FORM12 "Network": the terminal's shared data root and its user key, and the removal of
// other terminals' user keys (their lock records under USERS). Shown modally from the main
// window's "Network" button; its OK writes DDRR.DRI and USER_NAME in the program folder.
#include <string>

#include "runtime/forms/control_def.h"

namespace palvex {

rt::FormDef form12Def();

// The main window's "Network" button: refused while a prescription is loaded.
void BUTTON136_ON();

void FORM12_START();
void BUTTON140_ON();   // 保存先の選択
void BUTTON139_ON();   // clear
void BUTTON137_ON();   // Ｏ Ｋ
void BUTTON138_ON();   // 戻 る
void BUTTON143_ON();   // 削 除 (a user key)
void EDIT163_CHANGE();

void registerNetworkProcedures();

} // namespace palvex
