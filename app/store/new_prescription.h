#pragma once
// The new button "新規作成": offers to save unsaved changes, asks, then clears all.
namespace palvex {

void BUTTON18_ON();

void registerNewPrescriptionProcedures();

} // namespace palvex
