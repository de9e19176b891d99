#pragma once
// The registration steps of the header entry's second part, one per source file.
namespace palvex {

void registerBirthCategoryProcedures();
void registerInsurerPersonProcedures();
void registerOmitResetProcedures();
void registerCodeChangeProcedures();

} // namespace palvex
