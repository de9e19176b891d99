#pragma once
// The main window after start-up with a fixture data folder, and FORM5 opened on it.
#include <string>
#include <vector>

#include "runtime/forms/forms.h"
#include "tests/appsupport/stored_list_fixture.h"

namespace palvex::test {

class BrowserTest : public StoredListTest {
protected:
    BrowserTest() : StoredListTest("LIST3") {}
    void SetUp() override;
    void TearDown() override;

    // The stored prescriptions, companions and doctor list of tests/fixtures/browser.
    void copyBrowserFixtures() { copyListFixtures("browser"); }

    // The main window's open button, run through the queue; FORM5 afterwards.
    rt::Form& openForm5();
    rt::Form& form5();
    rt::Form& listForm() override { return form5(); }

    bool timerOn() { return ctl("TIMER2").enabled(); }
    void doubleClickRow(int row);
};

} // namespace palvex::test
