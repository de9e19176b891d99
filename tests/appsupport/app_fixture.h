#pragma once
// A test with the main window as the start-up leaves it: created hidden from its definition,
// every procedure registered, controls bound, picture painted and controls set, in a fresh
// temporary program folder that is also the current folder.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "runtime/forms/forms.h"
#include "runtime/system/system.h"
#include "tests/support/harness.h"

namespace palvex::test {

class MainformTest : public ::testing::Test {
public:
    // Bytes of a file, path relative to the program folder.
    static std::string bytes(const std::string& relative);
    static void writeBytes(const std::string& relative, const std::string& data);
    // A CP932 file from UTF-8 text.
    static void writeSjis(const std::string& relative, const std::string& utf8);
    // A copy of a fixture file (tests/fixtures/...) into the program folder.
    static void copyFixture(const std::string& fixture, const std::string& relative);

protected:
    void SetUp() override;
    void TearDown() override;

    // Hook for a test's files before the start-up runs (the program folder is current).
    virtual void beforeStartup() {}
    // The date the program takes as today; a fixed one keeps dates in tests stable.
    virtual rt::Date fixedToday() const { return {2024, 6, 3}; }

    // Runs MAINFORM_START and whatever else is queued.
    void runStart() { h.runQueue(); }

    std::string folder() const { return dir_.path().toStdString(); }

    rt::test::Harness h;
    std::unique_ptr<rt::Form> mainform;

private:
    QTemporaryDir dir_;
    std::string oldCwd_;
};

} // namespace palvex::test
