// What the batch print takes from a stored prescription and its companions: the stored
// indexes and flags read by their number, byte cells widened, the lists as they are now,
// and nothing of one prescription carried into the next.
#include <filesystem>
#include <functional>

#include "app/core/module.h"
#include "app/print/batch_values.h"
#include "runtime/files/folder.h"
#include "runtime/files/text_file.h"
#include "tests/batch_run/batch_fixture.h"

namespace palvex::test {
namespace {

namespace fs = std::filesystem;
using BatchValues = BatchRunTest;

TEST_F(BatchValues, StoredLinesAsTheBatchReadsThem)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> lines;
        std::function<void(const PrintValues&)> check;
    };
    const std::vector<Case> cases = {
        {"byte cells widened, a blank box a full-width blank, cells past the end empty",
         {{1, "54 3"}, {2, "1234567890"}, {19, "0613001"}},
         [](const PrintValues& v) {
             EXPECT_EQ(v.payer, (std::array<std::string, 8>{"５", "４", "　", "３", "", "", "", ""}));
             EXPECT_EQ(v.recipient, (std::array<std::string, 7>{"１", "２", "３", "４", "５", "６", "７"}));
             EXPECT_EQ(v.insurer[6], "１");
             EXPECT_EQ(v.insurer[7], "");
         }},
        {"sex by its number; the birth date as saved", {{7, " 2 "}, {12, "昭和45年3月"}},
         [](const PrintValues& v) {
             EXPECT_EQ(v.sex, "女");
             EXPECT_EQ(v.birthText, "昭和45年3月");
         }},
        {"a sex number the list lacks, and no category flag", {{7, "3"}, {13, "0"}, {14, "x"}, {15, "-1"}, {16, ""}},
         [](const PrintValues& v) {
             EXPECT_EQ(v.sex, "");
             EXPECT_EQ(v.category, (std::array<bool, 4>{}));
         }},
        {"kind 8 and 国保; department and doctor from today's lists", {{17, "8"}, {18, "1"}, {21, "3"}, {28, " 2"}},
         [](const PrintValues& v) {
             EXPECT_EQ(v.insuranceKind, 8);
             EXPECT_TRUE(v.nationalHealth);
             EXPECT_EQ(v.department, "小児科");
             EXPECT_EQ(v.doctor, "佐藤　花子");
         }},
        {"no kind; indexes naming no list entry print no name", {{17, "-1"}, {18, "0"}, {21, "600"}, {28, "-1"}},
         [](const PrintValues& v) {
             EXPECT_EQ(v.insuranceKind, 0);
             EXPECT_FALSE(v.nationalHealth);
             EXPECT_EQ(v.department, "");
             EXPECT_EQ(v.doctor, "");
         }},
        {"residual choices: Z1 with blanks counts, z1 does not", {{44, " Z1 "}, {45, "z1"}},
         [](const PrintValues& v) {
             EXPECT_TRUE(v.askBeforeDispensing);
             EXPECT_FALSE(v.informInstitution);
         }},
        {"institution and remark lines keep their blanks", {{22, " 東京都千代田区"}, {41, "　一包化 "}},
         [](const PrintValues& v) {
             EXPECT_EQ(v.address[0], " 東京都千代田区");
             EXPECT_EQ(v.remarks[0], "　一包化 ");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        givenStored("2024_06_03_case", c.lines, {"Rp1　ムコスタ錠１００ｍｇ", ""});
        const PrintValues v = batchPrintValues(storedFile("2024_06_03_case"));
        c.check(v);
        // Every stored line after the header is a drug line, a blank last one too.
        EXPECT_EQ(v.drugLines, (std::vector<std::string>{"Rp1　ムコスタ錠１００ｍｇ", ""}));
        EXPECT_EQ(v.storedLines, 48);
    }
}

TEST_F(BatchValues, CompanionsAndTheirAbsence)
{
    givenComplete(kComplete);
    const PrintValues full = batchPrintValues(storedFile(kComplete));
    // .talv "13","1","1234567"," 1135016","9876543 ","3","1","1","６７８","2": characters as
    // they stand, one a cell.
    EXPECT_EQ(full.prefecture, (std::array<std::string, 2>{"1", "3"}));
    EXPECT_EQ(full.scoreTable, "1");
    EXPECT_EQ(full.institutionCode, (std::array<std::string, 7>{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(full.secondPayer, (std::array<std::string, 8>{" ", "1", "1", "3", "5", "0", "1", "6"}));
    EXPECT_EQ(full.secondRecipient[7], " ");
    EXPECT_EQ(full.splitCount, "3");
    EXPECT_EQ(full.splitPart, "1");
    EXPECT_EQ(full.cardSymbol[1], "６７８");
    EXPECT_EQ(full.branch, 2);
    EXPECT_TRUE(full.refill);
    EXPECT_EQ(full.refillCount, "2");
    EXPECT_EQ(full.dispensed, (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(full.dispensingDates[0], (std::array<std::string, 3>{"2024", "6", "3"}));
    EXPECT_TRUE(full.noChange[0]);
    EXPECT_FALSE(full.noChange[1]);
    EXPECT_FALSE(full.patientWish[1]);
    EXPECT_TRUE(full.patientWish[2] && full.patientWish[3]);

    // The next prescription has a refill record but no extras: the refill record is not read,
    // and nothing of the one before shows through.
    givenComplete("2024_06_04_next", {".salv"});
    const PrintValues bare = batchPrintValues(storedFile("2024_06_04_next"));
    EXPECT_EQ(bare.prefecture, (std::array<std::string, 2>{}));
    EXPECT_EQ(bare.splitCount, "");
    EXPECT_EQ(bare.cardSymbol[1], "");
    EXPECT_EQ(bare.branch, 0);
    EXPECT_FALSE(bare.refill);
    EXPECT_EQ(bare.refillCount, "");
    EXPECT_EQ(bare.noChange, std::vector<bool>(950, false));
    EXPECT_EQ(bare.patientWish, std::vector<bool>(950, false));

    // Extras without a refill record: the record is left behind empty.
    givenComplete("2024_06_05_third", {".talv"});
    const PrintValues noRefill = batchPrintValues(storedFile("2024_06_05_third"));
    EXPECT_FALSE(noRefill.refill);
    ASSERT_TRUE(rt::fileExists("SYO_DATA/TUIK_DATA/2024_06_05_third.salv"));
    EXPECT_EQ(fs::file_size("SYO_DATA/TUIK_DATA/2024_06_05_third.salv"), 0u);
}

} // namespace
} // namespace palvex::test
