#pragma once
// A CUPS scheduler of the test's own: its configuration, spool and socket in a temporary
// folder, one queue "Rx" whose backend keeps every document it receives in a folder, and
// CUPS_SERVER pointing at it for this process and the tools it runs. The daemons die with
// the test process however it ends.
#include <string>

namespace cupstest {

// Starts Xvfb and points DISPLAY and the Qt platform at it; false (with the reason) when it
// cannot. Call before the QApplication is made.
bool startDisplay(std::string& why);

class Scheduler {
public:
    // Makes the folder and starts cupsd; ok() tells whether it runs, why() why not.
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    bool ok() const { return running(); }
    const std::string& why() const { return why_; }

    bool start();          // cupsd up and taking requests
    void stop();           // cupsd gone
    bool running() const { return pid_ > 0; }

    // lpadmin, cupsreject, ... against this scheduler; true on exit code 0.
    static bool run(const std::string& command);

    // The queue with the A4/A5 driver, accepting and enabled, its default paper `paper`.
    bool addQueue(const std::string& defaultPaper = "A4");
    std::string outFolder() const { return root_ + "/out"; }
    // Documents received so far.
    int received() const;
    // Waits until `n` documents have been received; the path of the n-th.
    std::string waitForDocument(int n, int ms = 30000) const;
    // The options the backend got with the n-th document.
    std::string optionsOf(int n) const;
    std::string log() const;

private:
    std::string root_, why_;
    int pid_ = -1;
};

} // namespace cupstest
