#pragma once
// The main window after its reset, with the clinic master procedures registered and a
// DEF_DATA folder in the program folder (the data root is the program folder).
#include <string>
#include <vector>

#include "tests/appsupport/app_fixture.h"

namespace palvex::test {

class MasterTest : public MainformTest {
public:
    // Bytes as the system stores them.
    static std::string settingBytes(const std::string& utf8);   // 50-byte field, 256-byte record
    static std::string defaultBytes(const std::string& text);   // 100-byte field, 256-byte record
    static std::string listBytes(const std::vector<std::string>& items);
    static std::string field(const std::string& utf8, int width);

protected:
    void SetUp() override;
    void TearDown() override;

    // Presses a main-window or sub-form button as the user does and runs what follows.
    void press(rt::Control& button);
    // Texts of the message and input boxes shown so far.
    std::vector<std::string> boxTitles() const;
};

} // namespace palvex::test
