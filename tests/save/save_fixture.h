#pragma once
// The main window after start-up, with the save's dialogs answered from a script.
#include <deque>
#include <string>
#include <vector>

#include "tests/appsupport/app_fixture.h"

namespace palvex::test {

class SaveTest : public MainformTest {
protected:
    void beforeStartup() override;
    void SetUp() override;
    void TearDown() override;

    // Fills every control the stored files take with one complete prescription.
    void fillComplete();
    // A name, an issue date and two drug lines: enough for a save.
    void fillMinimal(const std::string& name = "山田　太郎", const std::string& issueDate = "令和06年06月03日");

    // The save as the "保 存" button runs it.
    void save();

    // Buttons pressed on the modal forms, in order ("close": the window's close request).
    std::deque<std::string> presses;
    std::vector<std::string> formsShown;
    // Times of day handed out for second files, in order (the last one repeats).
    std::deque<std::array<int, 3>> times{{9, 5, 7}};

    std::vector<std::string> titlesShown() const;
    static std::vector<std::string> storedNames();   // SYO_DATA, sorted
    static std::vector<std::string> companionNames(); // SYO_DATA/TUIK_DATA, sorted
    static std::string sjis(const std::string& utf8);
    // Bytes of a file of tests/fixtures/save.
    static std::string fixtureBytes(const std::string& name);
};

} // namespace palvex::test
