#pragma once
// The main window after start-up, for the loader behind the open button of the file-open form
// (FORM5), which the tests open as the user does, with this terminal's user key set.
#include <string>
#include <vector>

#include "tests/appsupport/app_fixture.h"

namespace palvex::test {

class LoadTest : public MainformTest {
protected:
    static constexpr const char* kKey = "山田花子_PC1";

    void beforeStartup() override;
    void SetUp() override;
    void TearDown() override;

    // A stored prescription and its companions from fixture files (tests/fixtures/<fixtureStem>.*),
    // stored under `stem`; only the extensions in `exts`.
    void givenStored(const std::string& fixtureStem, const std::string& stem,
                     const std::vector<std::string>& exts = {".palv", ".talv", ".galv", ".kalv", ".salv"});
    // A stored prescription of these lines (UTF-8, stored as CP932 with CR LF).
    void givenLines(const std::string& stem, const std::vector<std::string>& lines);

    // The main window's open button: FORM5 comes up with its list of the stored files.
    void openForm5();
    // The row of SYO_DATA/<fileName> chosen in FORM5's list (none for an empty name).
    void choose(const std::string& fileName);
    // FORM5's open button as the user presses it.
    void pressOpen();
    // All three: the file chosen on a fresh FORM5 and opened.
    void load(const std::string& fileName);

    // The main window's save, answered as for a loaded prescription saved over its own file
    // (済, then overwrite); false when a form asked for more or fewer presses.
    bool saveOverItsOwnFile();

    rt::Form* form5();
    std::vector<std::string> titlesShown() const;
    // The 2000 bytes a lock record holding `path` has when it is written afresh.
    static std::string freshLockRecord(const std::string& path);
    static std::string fixtureBytes(const std::string& relative);
    static std::string ownLock() { return std::string("USERS/") + kKey; }
};

} // namespace palvex::test
