#pragma once
// The main window after start-up with a fixture data folder, and FORM8 opened on it.
#include <string>
#include <utility>
#include <vector>

#include "runtime/forms/forms.h"
#include "tests/appsupport/app_fixture.h"

namespace palvex::test {

class BatchSelectTest : public MainformTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The stored prescriptions, companions and doctor list of tests/fixtures/batch_select,
    // every stored file last written at 2024/06/03 09:05:07.
    void copyBatchFixtures();
    // A stored prescription of the given header lines (line number -> text) and drug lines.
    void writeStored(const std::string& fileName, const std::vector<std::pair<int, std::string>>& header,
                     const std::vector<std::string>& drugs = {"Rp1) ＡＢＣ"});
    // Another terminal's lock record naming a path.
    static void writeLockRecord(const std::string& key, const std::string& path);

    // The main window's batch-print button, run through the queue; FORM8 afterwards.
    rt::Form& openForm8();
    rt::Form& form8();
    rt::Control& ctl(const std::string& name) { return form8().control(name); }

    std::vector<std::string> rows();
    // The file names of the listed rows, top to bottom.
    std::vector<std::string> listedNames();
    // The rows selected in LIST6, by position.
    std::vector<int> selectedRows();
    // Bytes [start, start + width) of a row in Shift-JIS, back as UTF-8.
    static std::string column(const std::string& row, int start, int width);
    std::vector<std::string> items(const std::string& combo);
    bool timerOn() { return ctl("TIMER3").enabled(); }
    // A click on a row, its procedure run.
    void click(int row);
    // The user clicks into a field (its focus handler runs), then types; "\n" is Enter.
    void typeIn(rt::Control& field, const std::string& text);
    // A message box's text and title, in the order shown.
    std::vector<std::pair<std::string, std::string>> boxes();
};

inline const std::string kSato = "2024_05_20_佐藤　花子.palv";
inline const std::string kTanaka = "2024_06_03_田中　一郎.palv";
inline const std::string kTakahashi = "2024_06_03_高橋　美咲.palv";
inline const std::string kYamamoto = "2024_06_04_山本　和子.palv";

} // namespace palvex::test
