#pragma once
// A stand-in for the desktop's opener: an `xdg-open` first on PATH that writes down what it was
// asked to open and exits with the given code, or none at all (missing). PATH is put back at
// the end of the scope.
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace rt::test {

class FakeOpener {
public:
    static constexpr int kMissing = -1;

    explicit FakeOpener(int exitCode)
    {
        const std::string bin = dir_.path().toStdString();
        log_ = bin + "/opened";
        if (const char* p = std::getenv("PATH"))
            oldPath_ = p;
        if (exitCode != kMissing) {
            const std::string script = bin + "/xdg-open";
            std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log_ << "'\nexit " << exitCode
                                  << "\n";
            ::chmod(script.c_str(), 0755);
        }
        // Missing: the folder alone, so no xdg-open of the machine is found either.
        const std::string path = exitCode == kMissing ? bin : bin + ":" + oldPath_;
        ::setenv("PATH", path.c_str(), 1);
    }
    ~FakeOpener() { ::setenv("PATH", oldPath_.c_str(), 1); }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // What it was asked to open, in order.
    std::vector<std::string> opened() const
    {
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    QTemporaryDir dir_;
    std::string log_;
    std::string oldPath_;
};

} // namespace rt::test
