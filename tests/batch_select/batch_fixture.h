#pragma once
// The main window after start-up with a fixture data folder, and FORM8 opened on it.
#include <string>
#include <utility>
#include <vector>

#include "runtime/forms/forms.h"
#include "tests/appsupport/stored_list_fixture.h"

namespace palvex::test {

class BatchSelectTest : public StoredListTest {
protected:
    BatchSelectTest() : StoredListTest("LIST6") {}
    void SetUp() override;
    void TearDown() override;

    // The stored prescriptions, companions and doctor list of tests/fixtures/batch_select,
    // every stored file last written at 2024/06/03 09:05:07.
    void copyBatchFixtures() { copyListFixtures("batch_select"); }

    // The main window's batch-print button, run through the queue; FORM8 afterwards.
    rt::Form& openForm8();
    rt::Form& form8();
    rt::Form& listForm() override { return form8(); }

    // The rows selected in LIST6, by position.
    std::vector<int> selectedRows();
    std::vector<std::string> items(const std::string& combo);
    bool timerOn() { return ctl("TIMER3").enabled(); }
    // A click on a row, its procedure run.
    void click(int row);
    // A message box's text and title, in the order shown.
    std::vector<std::pair<std::string, std::string>> boxes();
};

inline const std::string kSato = "2024_05_20_佐藤　花子.palv";
inline const std::string kTanaka = "2024_06_03_田中　一郎.palv";
inline const std::string kTakahashi = "2024_06_03_高橋　美咲.palv";
inline const std::string kYamamoto = "2024_06_04_山本　和子.palv";

} // namespace palvex::test
