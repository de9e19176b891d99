#pragma once
// The main window after start-up with the file store's roads registered, a user key, and the
// save's status form answered with "済".
#include <functional>
#include <string>
#include <vector>

#include "tests/appsupport/app_fixture.h"

namespace palvex::test {

inline const std::string kUserKey = "職員_PC1";
inline const std::string kLockFile = "USERS/職員_PC1";
inline const std::string kOpened = "2024_05_20_佐藤　花子.palv";

class FileStoreTest : public MainformTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A prescription as a load leaves it: the fields filled, EDIT66 naming its file, the lock
    // record holding its path (with bytes of its own after the field), nothing changed yet.
    void givenOpenPrescription();
    void givenChanges(const std::string& name = "佐藤　花子");

    // Runs the action; true when it ended the program.
    static bool ends(const std::function<void()>& action);

    std::vector<std::string> titlesShown() const;
    std::string openedPathBytes() const;  // the open prescription's path as the record holds it
    static std::string lockField();      // the 1900-byte field, as bytes
    static std::string lockTail();       // bytes 1901-2000
    static std::vector<std::string> storedFiles();

    // A stored prescription of a patient in SYO_DATA: the 46 header lines (patient name in
    // line 5, issue date in line 30, `extra` lines by number) and the drug lines.
    static void writeStored(const std::string& fileName, const std::string& patient,
                            const std::vector<std::string>& drugs,
                            const std::vector<std::pair<int, std::string>>& extra = {});
};

} // namespace palvex::test
