#pragma once
// The stored lines of a prescription into the main window's controls, one line per pass, as
// the loader reads them; and the loader's error trap for one step.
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
