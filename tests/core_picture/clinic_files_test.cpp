// The two clinic files the start-up reads into the main window: the institution lines of
// SYOZI_B (into EDIT42) and the validity days of KIKAN_B.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/core/mainform_paint.h"
#include "app/core/module.h"
#include "runtime/error.h"

using namespace palvex;
namespace fs = std::filesystem;

namespace {

// Each test gets an empty data folder of its own under the system's temporary folder, puts
// prepared files into its DEF_DATA and calls the two readers, which find them through M.DATA_ROOT.
// The process number in the folder name keeps test programs running at once apart. The module
// state is reset before and after each test, so no path or value leaks into the next one.
class ClinicFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetModule();
        root = fs::temp_directory_path() / ("core_picture_" + std::to_string(::getpid()));
        // A folder left by an earlier run with the same process number would bring stale files
        // into the test.
        fs::remove_all(root);
        fs::create_directories(root / "DEF_DATA");
        M.DATA_ROOT = root.string() + "/";
    }
    void TearDown() override
    {
        fs::remove_all(root);
        resetModule();
    }
    // Copies a fixture under the name the reader looks for. copy_file throws when the target
    // exists, so a test that installs a second file under one name must remove the first.
    void install(const char* fixture, const char* as)
    {
        fs::copy_file(fs::path(PALVEX_FIXTURES) / "core_picture" / fixture, root / "DEF_DATA" / as);
    }
    // Returns the number of the runtime error that f raises, or 0 when it raises none; an
    // exception of another type passes through and fails the test.
    int errorOf(auto&& f)
    {
        try {
            f();
        } catch (const rt::Error& e) {
            return e.number();
        }
        return 0;
    }
    fs::path root;
};

TEST_F(ClinicFiles, InstitutionLinesCloseUpOverBlankFields)
{
    install("SYOZI_B_gaps", "SYOZI_B");
    // Fields 2, 4, 6, 7 (full-width blanks only), 9 and 10 are blank; leading blanks go, inner ones stay.
    EXPECT_EQ(readInstitutionLines(), std::optional<std::string>("東京都千代田区丸の内１－２－３\r\n"
                                                                 "パルベクス診療所\r\n"
                                                                 "内科・小児科\r\n"
                                                                 "ＴＥＬ　03-1234-5678\r\n"));
}

// The fixture holds two records; the ten expected lines are all from the first, so text from the
// second would make the result longer.
TEST_F(ClinicFiles, InstitutionRecordOneOnly)
{
    install("SYOZI_B_full_two_records", "SYOZI_B");
    std::string want;
    for (int k = 1; k <= 10; ++k)
        want += std::to_string(k) + "行目　所在地及び名称\r\n";
    EXPECT_EQ(readInstitutionLines(), want);
}

// Nothing to read gives nullopt, while a record of blanks gives an empty string; the caller can
// tell "leave the box" from "empty it".
TEST_F(ClinicFiles, InstitutionNothingToRead)
{
    EXPECT_EQ(readInstitutionLines(), std::nullopt);   // no file
    fs::create_directory(root / "DEF_DATA" / "SYOZI_B");
    EXPECT_EQ(readInstitutionLines(), std::nullopt);   // a folder of that name
    fs::remove(root / "DEF_DATA" / "SYOZI_B");
    std::ofstream(root / "DEF_DATA" / "SYOZI_B").close();
    EXPECT_EQ(readInstitutionLines(), std::nullopt);   // no record
    fs::remove(root / "DEF_DATA" / "SYOZI_B");
    install("SYOZI_B_blank", "SYOZI_B");
    EXPECT_EQ(readInstitutionLines(), std::optional<std::string>(""));   // all blank: empties the box
}

// A record that is there but too short raises an error, unlike an empty file, which counts as no
// record.
TEST_F(ClinicFiles, ShortRecordsAreDamagedFiles)
{
    install("SYOZI_B_short", "SYOZI_B");
    EXPECT_EQ(errorOf([] { readInstitutionLines(); }), rt::ERR_BAD_FILE);
    install("KIKAN_B_short", "KIKAN_B");
    EXPECT_EQ(errorOf([] { readValidityDays(); }), rt::ERR_BAD_FILE);
}

TEST_F(ClinicFiles, ValidityDays)
{
    install("KIKAN_B_30", "KIKAN_B");
    EXPECT_EQ(readValidityDays(), "30");
    fs::remove(root / "DEF_DATA" / "KIKAN_B");
    install("KIKAN_B_wide_blanks", "KIKAN_B");   // 300 bytes, full-width blanks round the number
    EXPECT_EQ(readValidityDays(), "14");
}

TEST_F(ClinicFiles, MissingValidityFileIsCreatedEmpty)
{
    EXPECT_EQ(readValidityDays(), "");
    ASSERT_TRUE(fs::is_regular_file(root / "DEF_DATA" / "KIKAN_B"));
    EXPECT_EQ(fs::file_size(root / "DEF_DATA" / "KIKAN_B"), 0u);
}

// The folder "gone" is never created, so the missing file cannot be created there either.
TEST_F(ClinicFiles, UnreachableDataRootIsAPathError)
{
    M.DATA_ROOT = (root / "gone").string() + "/";
    EXPECT_EQ(errorOf([] { readValidityDays(); }), rt::ERR_PATH);
}

} // namespace
