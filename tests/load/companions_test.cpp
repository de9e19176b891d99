// The companion files into the code boxes, mark columns and refill boxes: missing, short and
// damaged ones load what they can and the load still completes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/core/module.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/forms.h"
#include "tests/load/load_fixture.h"

namespace palvex::test {
namespace {

namespace fs = std::filesystem;

// Base name shared by the prescription and its companions; only the extension and folder differ,
// so one stem builds each path below.
const std::string kStem = "2024_06_03_山田　太郎";

// Row numbers start at 0 and come out in ascending order, so a result can be compared directly
// with a literal list; a column without marks gives an empty vector.
std::vector<int> marked(rt::Control& column)
{
    std::vector<int> rows;
    for (int i = 0; i < column.count(); ++i)
        if (column.selected(i))
            rows.push_back(i);
    return rows;
}

// An extension named in neither list is simply absent from the disk for that case, which is how a
// missing companion is set up.
struct Case {
    const char* name;
    std::vector<std::string> stored;                         // extensions of the complete prescription kept
    // Copied after the stored files, so an extension present in both lists would end up with the
    // fixture's content.
    std::vector<std::pair<std::string, std::string>> others;  // extension -> fixture file put in its place
    std::function<void()> check;
};

using LoadCompanions = LoadTest;

TEST_F(LoadCompanions, MissingAndDamagedOnes)
{
    // Written once for all cases, as the loop clears only SYO_DATA. The last case shows them in
    // use: "27" appears as 2 and 7, and "7654321" starts with 7 and ends with 1.
    rt::writeSettingFile("DEF_DATA/TODOUHU_B", "27");
    rt::writeSettingFile("DEF_DATA/TENSUU_B", "1");
    rt::writeSettingFile("DEF_DATA/IRYOUKIKAN_B", "7654321");
    const std::vector<Case> cases = {
        {"a mark record cut short marks nothing", {".palv", ".talv", ".kalv", ".salv"}, {{".galv", "load/damaged.galv"}},
         [] {
             // The column keeps its 1000 rows though its record is damaged, and the other column
             // still gets its marks from the intact .kalv.
             EXPECT_EQ(M.LIST7->count(), 1000);
             EXPECT_TRUE(marked(*M.LIST7).empty());
             EXPECT_EQ(marked(*M.LIST15), (std::vector<int>{2, 3}));
         }},
        {"no .kalv (older edition): 患者希望 unmarked", {".palv", ".talv", ".galv", ".salv"}, {},
         [] {
             EXPECT_EQ(marked(*M.LIST7), std::vector<int>{0});
             EXPECT_TRUE(marked(*M.LIST15).empty());
             EXPECT_EQ(M.LIST15->count(), 1000);
         }},
        {"no .salv: created empty, the refill boxes keep the reset", {".palv", ".talv", ".galv", ".kalv"}, {},
         [] {
             // No .salv was put there, so the load itself must have made this empty file.
             EXPECT_TRUE(rt::fileExists("SYO_DATA/TUIK_DATA/" + kStem + ".salv"));
             EXPECT_EQ(fs::file_size("SYO_DATA/TUIK_DATA/" + kStem + ".salv"), 0u);
             EXPECT_FALSE(M.CHECK24->checked());
             EXPECT_EQ(M.EDIT172->text(), "");
         }},
        {"a refill record cut short reads as empty items", {".palv", ".talv", ".galv", ".kalv"}, {{".salv", "load/damaged.salv"}},
         [] {
             EXPECT_FALSE(M.CHECK24->checked());
             EXPECT_FALSE(M.CHECK21->checked());
             EXPECT_EQ(M.EDIT187->text(), "");
         }},
        {"an extras line of two items empties the rest", {".palv", ".galv", ".kalv", ".salv"}, {{".talv", "load/few.talv"}},
         [] {
             // The extras file wins over the clinic's codes even where it is short: EDIT115 is
             // empty here, not the 7 it shows when there is no extras file.
             EXPECT_EQ(M.EDIT110->text(), "1");
             EXPECT_EQ(M.EDIT112->text(), "3");
             EXPECT_EQ(M.EDIT114->text(), "1");
             EXPECT_EQ(M.EDIT115->text(), "");
             EXPECT_EQ(M.EDIT125->text(), "");
             EXPECT_EQ(M.EDIT28->text(), "１２３４５\r\n");
             EXPECT_EQ(M.COMBO13->listIndex(), 0);
         }},
        {"no extras: the clinic's codes", {".palv", ".galv", ".kalv", ".salv"}, {},
         [] {
             EXPECT_EQ(M.EDIT110->text(), "2");
             EXPECT_EQ(M.EDIT112->text(), "7");
             EXPECT_EQ(M.EDIT115->text(), "7");
             EXPECT_EQ(M.EDIT121->text(), "1");
             EXPECT_EQ(M.EDIT28->text(), "１２３４５");
             EXPECT_EQ(M.EDIT140->text(), "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder; otherwise the empty .salv made by one load would
        // be found by the next.
        fs::remove_all("SYO_DATA");
        fs::create_directories("SYO_DATA/TUIK_DATA");
        givenStored("save/complete", kStem, c.stored);
        for (const auto& [ext, fixture] : c.others)
            copyFixture(fixture, "SYO_DATA/TUIK_DATA/" + kStem + ext);

        // The same main window serves all cases, so a load must also clear what the previous one
        // left: the first case marks rows 2 and 3 of LIST15, and the second expects none.
        load(kStem + ".palv");

        ASSERT_TRUE(h.dialogs.shown.empty());
        EXPECT_EQ(M.EDIT33->text(), "山田　太郎");
        c.check();
        EXPECT_EQ(M.CHANGE_COUNT, 0);
        EXPECT_EQ(bytes(ownLock()), freshLockRecord("SYO_DATA/" + kStem + ".palv"));
        M.EDIT66->setText("");   // so that the next open asks no question
    }
}

// Items in the record are 10 bytes wide, so offset 10 is the second item and offset 20 the third.
// The "3         " shows up as "3", without its padding, although the "0" before it leaves the box
// unchecked.
TEST_F(LoadCompanions, RefillCountShownEvenWhenRefillIsOff)
{
    givenStored("save/complete", kStem, {".palv", ".talv", ".galv", ".kalv"});
    std::string record(2010, '\0');
    record.replace(10, 10, "0         ");
    record.replace(20, 10, "3         ");
    writeBytes("SYO_DATA/TUIK_DATA/" + kStem + ".salv", record);

    load(kStem + ".palv");

    EXPECT_FALSE(M.CHECK24->checked());
    EXPECT_EQ(M.EDIT187->text(), "3");
}

class LoadAutoIssueDate : public LoadTest {
protected:
    void beforeStartup() override
    {
        LoadTest::beforeStartup();
        rt::writeSettingFile("HIDZ_CHE", "1");
    }
    // 17 days after the stored issue date, so a date merely copied from the file cannot pass for
    // today's. 2024 is the sixth year of 令和.
    rt::Date fixedToday() const override { return {2024, 6, 20}; }
};

TEST_F(LoadAutoIssueDate, IssueDateBecomesTodayWithoutAQuestion)
{
    givenStored("save/complete", kStem);   // issued 令和06年06月03日

    load(kStem + ".palv");

    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_EQ(M.EDIT50->text(), "令和06年06月20日");   // today, pinned
    // Back at 0 once the load is over, and the replaced date does not count as a change by the
    // user.
    EXPECT_EQ(M.ISSUE_DATE_QUIET, 0);
    EXPECT_EQ(M.CHANGE_COUNT, 0);
}

} // namespace
} // namespace palvex::test
