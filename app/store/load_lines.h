#pragma once
// The stored lines of a prescription into the main window's controls, one line per pass, as
// the loader reads them; its companions and issue-date option after them; and the loader's
// error trap for one step. The stepping to a neighbour runs the same steps under its own trap.
#include <functional>
#include <string>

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

struct CompanionPaths;

// The code boxes from the extras companion, or from the clinic's codes when it is missing;
// then LIST7 and LIST15 blanked and marked from their mark files.
void companionsInto(const CompanionPaths& companions, StepTrap trap);

// The outline around the issue date painted over; then, when AUTO_ISSUE_DATE is on, the
// issue date set quietly through BUTTON21_ON.
void issueDateOption(StepTrap trap);

class StoredLineLoader {
public:
    // Stored line n (from 1) into its controls. Writes from code raise no events.
    void apply(int n, const std::string& line);
    // The texts joined across lines: the institution box, the remarks, the two residual-drug
    // options and the drug text. Also right after the reset with nothing read.
    void finish();

private:
    void header(int n, const std::string& line);
    void validityDays(const std::string& line);

    std::string address_;
    std::string remarks_;
    std::string residualInquiry_;
    std::string residualInform_;
    std::string drugs_;
    bool linesRead_ = false;
};

} // namespace palvex
