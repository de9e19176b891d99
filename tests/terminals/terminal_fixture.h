#pragma once
// Two terminals on one shared data root, each a process of its own: the test's process, and
// a copy of this test program started to run one test as the other terminal. They meet through
// the data root and through signal files beside it.
#include <QProcess>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tests/appsupport/app_fixture.h"

namespace palvex::test {

// Who a terminal is: its computer name and its user key (the name of its lock record).
struct Terminal {
    std::string computer;
    std::string key;
};

class TerminalTest : public MainformTest {
protected:
    // The terminal this process plays when it is not the other terminal's process.
    explicit TerminalTest(Terminal self) : self_(std::move(self)) {}

    void beforeStartup() override;
    void SetUp() override;
    void TearDown() override;

    // True in the process started as the other terminal.
    static bool isOtherTerminal();
    // The shared data root ("/.../PALVEXRX/"), and a signal file beside it.
    const std::string& root() const { return root_; }
    std::string signalFile(const std::string& name) const;
    void raise(const std::string& signal) const;
    // Waits up to 60 s for a signal file.
    bool waitFor(const std::string& signal) const;

    // Starts this test program as `other`, running only `test` on this data root.
    void startOther(const Terminal& other, const std::string& test);
    // Waits for the other terminal to end; its output. Its test must have passed.
    void expectOtherPassed();
    // Ends the other terminal at once, as a crash or a power cut would (SIGKILL).
    void killOther();

    // A stored prescription of the shared root: 46 header lines and the drug lines.
    void writeStored(const std::string& fileName, const std::string& patient, const std::string& drugs);
    std::vector<std::string> storedLinesOf(const std::string& fileName) const;

    // FORM5 opened from the main window; the row of a stored file clicked.
    rt::Form& openForm5();
    void clickRowOf(const std::string& fileName);
    // The row of a stored file opened onto the main window through FORM5's open button.
    void openStored(const std::string& fileName);

    // Buttons pressed on the save's modal forms, in order, and the forms shown.
    std::deque<std::string> presses;
    std::vector<std::string> formsShown;
    std::vector<std::string> titlesShown() const;

private:
    Terminal self_;
    std::string root_;
    std::unique_ptr<QProcess> other_;
};

} // namespace palvex::test
