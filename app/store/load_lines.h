#pragma once
// The steps that load a stored prescription into the main window: its lines, its companions
// and the issue-date option after them, and the loader's error trap for one step. The
// file-dialog open and the stepping to a neighbour run the same steps under their own traps
// and line rules.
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

// Where the loaders part in reading the same stored lines.
struct LineRules {
    int heiseiLastYear = 31;          // the 平成 year list that line 8 builds ends here
    bool insuredAsterisks = false;    // line 15 marks 被保険者 with a row of asterisks, not a circle
    bool validityNotice = true;       // line 31 takes the clinic's period when blank and repaints the notice
    bool drugBand = true;             // the band under the drug text is repainted
    bool drugTextLastBreak = false;   // the drug text keeps the line break after its last line
};

// The open from FORM5's list.
inline constexpr LineRules kListLoaderLines{};
// The stepping to a neighbour leaves the notice and the band as the blank reset left them.
inline constexpr LineRules kSteppingLines{.validityNotice = false, .drugBand = false};
// The open through the file dialog.
inline constexpr LineRules kFileDialogLines{.heiseiLastYear = 100,
                                            .insuredAsterisks = true,
                                            .validityNotice = false,
                                            .drugBand = false,
                                            .drugTextLastBreak = true};

// The stored lines into the controls in order by `rules`, then the texts joined across them,
// each under the trap; CHANGE_COUNT stays 0.
void storedLinesInto(const std::vector<std::string>& lines, const LineRules& rules, StepTrap trap);

struct CompanionPaths;

// The code boxes from the extras companion, or from the clinic's codes when it is missing;
// then LIST7 and LIST15 blanked and marked from their mark files.
void companionsInto(const CompanionPaths& companions, StepTrap trap);

// The outline around the issue date painted over; then, when AUTO_ISSUE_DATE is on, the
// issue date set quietly through BUTTON21_ON.
void issueDateOption(StepTrap trap);

} // namespace palvex
