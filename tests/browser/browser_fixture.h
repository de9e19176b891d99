#pragma once
// The main window after start-up with a fixture data folder, and FORM5 opened on it.
#include <string>
#include <vector>

#include "runtime/forms/forms.h"
#include "tests/appsupport/app_fixture.h"

namespace palvex::test {

class BrowserTest : public MainformTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The stored prescriptions, companions and doctor list of tests/fixtures/browser.
    void copyBrowserFixtures();
    // A stored prescription of the given header lines (line number -> text) and drug lines.
    void writeStored(const std::string& fileName, const std::vector<std::pair<int, std::string>>& header,
                     const std::vector<std::string>& drugs = {"Rp1) ＡＢＣ"});
    // Another terminal's lock record naming a path.
    static void writeLockRecord(const std::string& key, const std::string& path);
    // The file's last write at a fixed local time.
    static void setFileTime(const std::string& relative, int y, int mo, int d, int h, int mi, int s);

    // The main window's open button, run through the queue; FORM5 afterwards.
    rt::Form& openForm5();
    rt::Form& form5();
    rt::Control& ctl(const std::string& name) { return form5().control(name); }

    std::vector<std::string> rows();
    // The file names of the listed rows, top to bottom.
    std::vector<std::string> listedNames();
    // Bytes [start, start + width) of a row in Shift-JIS, back as UTF-8.
    static std::string column(const std::string& row, int start, int width);
    bool timerOn() { return ctl("TIMER2").enabled(); }
    void doubleClickRow(int row);
    // The user clicks into a box (its focus handler runs), then types.
    void typeIn(rt::Control& box, const std::string& text);
};

} // namespace palvex::test
