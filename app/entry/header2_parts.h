#pragma once
// The registration steps of the header entry's second part, one per source file.
#include "app/core/module.h"

namespace palvex {

using Box = rt::Control* Module::*;

// A box of a digit run and the box typing goes on into (nullptr: the main window).
struct ChainedBox {
    const char* name;
    Box box;
    Box next;
};

void registerBirthCategoryProcedures();
void registerInsurerPersonProcedures();
void registerOmitResetProcedures();
void registerCodeChangeProcedures();

} // namespace palvex
