#pragma once
// The main window over a data root of stored prescriptions, with one of the two lists of
// them (the file-open form or the batch-print form) to be opened on it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/forms/forms.h"
#include "tests/appsupport/app_fixture.h"

namespace palvex::test {

class StoredListTest : public MainformTest {
protected:
    // `list` is the list control the rows stand in.
    explicit StoredListTest(const char* list) : list_(list) {}

    // The list form; throws while it is not loaded.
    virtual rt::Form& listForm() = 0;

    // The data folders and a terminal with a user name, then the start-up run.
    void startWithDataRoot();
    // Every file of tests/fixtures/<fixtureFolder> into the program folder, each stored file
    // last written at 2024/06/03 09:05:07.
    void copyListFixtures(const std::string& fixtureFolder);
    // A stored prescription of the given header lines (line number -> text) and drug lines.
    void writeStored(const std::string& fileName, const std::vector<std::pair<int, std::string>>& header,
                     const std::vector<std::string>& drugs = {"Rp1) ＡＢＣ"});
    // Another terminal's lock record naming a path.
    static void writeLockRecord(const std::string& key, const std::string& path);
    // The file's last write at a fixed local time.
    static void setFileTime(const std::string& relative, int y, int mo, int d, int h, int mi, int s);

    // Beside the listed files: one whose every read fails with an I/O error (a link to this
    // process's memory file), one whose doctor number is far beyond any list, and a doctor
    // list that fails the same way; then the list form, opened by `open`, shows and lists a
    // row for each, the first by its file name and time.
    void expectRowsForUnreadableAndDamagedFiles(const std::function<void()>& open);

    rt::Control& ctl(const std::string& name) { return listForm().control(name); }
    std::vector<std::string> rows();
    // The file names of the listed rows, top to bottom.
    std::vector<std::string> listedNames();
    // Bytes [start, start + width) of a row in Shift-JIS, back as UTF-8.
    static std::string column(const std::string& row, int start, int width);
    // The user clicks into a field (its focus handler runs), then types; "\n" is Enter.
    void typeIn(rt::Control& field, const std::string& text);

private:
    const char* list_;
};

} // namespace palvex::test
