#pragma once
// The steps that load a stored prescription into the main window: its lines, its companions
// and the issue-date option after them, and the loader's error trap for one step. The
// file-dialog open and the stepping to a neighbour run the same steps under their own traps.
#include <functional>
#include <string>
#include <vector>

#include "runtime/error.h"

namespace palvex {

// File and lock errors end a load; every other failure only skips the step it arose in.
inline bool endsLoad(const rt::Error& e)
{
    return e.number() == rt::ERR_PATH || e.number() == rt::ERR_ACCESS;
}

template <class F>
void loadStep(F&& f)
{
    try {
        f();
    } catch (const rt::Error& e) {
        if (endsLoad(e))
            throw;
    }
}

// The error trap one step runs under: the loader's is loaderStep, the stepping has its own.
using StepTrap = void (*)(const std::function<void()>& step);

void loaderStep(const std::function<void()>& step);

// A trap that lets every error travel on.
void untrapped(const std::function<void()>& step);

// The stored lines into the controls in order, then the texts joined across them, each under
// the trap; CHANGE_COUNT stays 0.
void storedLinesInto(const std::vector<std::string>& lines, StepTrap trap);

struct CompanionPaths;

// The code boxes from the extras companion, or from the clinic's codes when it is missing;
// then LIST7 and LIST15 blanked and marked from their mark files.
void companionsInto(const CompanionPaths& companions, StepTrap trap);

// The outline around the issue date painted over; then, when AUTO_ISSUE_DATE is on, the
// issue date set quietly through BUTTON21_ON.
void issueDateOption(StepTrap trap);

} // namespace palvex
