#pragma once
// The main window after start-up with the network form's and the deletion's procedures.
#include <optional>
#include <string>

#include "tests/appsupport/app_fixture.h"

namespace palvex::test {

class NetworkTest : public MainformTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // FORM12 loaded and started, as BUTTON136 shows it (not modal, so a test can act on it).
    rt::Form& openForm12();
    rt::Control& ctl(const std::string& name) { return form12_->control(name); }
    // The folder the dialog answers next; nothing: cancelled.
    std::optional<std::string> chosenFolder;

    // Record 1 of a path file as written: the value blank-padded to 1900 bytes, 100 zero bytes.
    static std::string pathRecord(const std::string& utf8);
    // The file-list procedures and the stored prescriptions of the browser fixtures in the
    // program folder, as a terminal that has saved some finds them.
    void withStoredPrescriptions();
    // An absolute folder under the program folder, with DEF_DATA and SYO_DATA as asked.
    std::string makeRoot(const std::string& relative, bool defData = true, bool syoData = true);

    std::unique_ptr<rt::Form> form12_;
};

} // namespace palvex::test
