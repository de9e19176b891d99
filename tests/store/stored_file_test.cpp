/*
 * Pins down how prescriptions are stored: values become header and drug lines, an extras line, a
 * record of marks and a refill record, which are compared with fixture bytes and read back. Each
 * fixture test gets its own empty data root, and the global M.DATA_ROOT points there, so dataPath,
 * storedPath and removeStaleSaveFiles work inside that folder. The write functions take a path
 * plus lines or items already built by storedLines, extrasItems or refillItems, so a test can
 * check conversion and file format separately. Later tests cover temporary files, damaged or short
 * input, and the making of file names from dates and patient names.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/core/module.h"
#include "app/store/stored_file.h"
#include "runtime/error.h"
#include "runtime/files/folder.h"
#include "runtime/files/text_file.h"
#include "runtime/system/system.h"
#include "runtime/text/text.h"

#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace palvex;
namespace fs = std::filesystem;

namespace {

// Returns the raw content, so comparisons see CRLF, NUL bytes and Shift-JIS as they lie on disk. A
// file that cannot be opened gives an empty string, not an error.
std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string fixture(const char* name)
{
    return bytesOf(fs::path(PALVEX_FIXTURES) / "store" / name);
}

// A prescription with every field filled, as the fixtures of tests/fixtures/store hold it.
PrescriptionValues complete()
{
    // The fixture files and the expected values below depend on these exact values; changing one
    // here means changing complete.palv, complete.talv, marks.galv or complete.salv with it. Empty
    // boxes and rows are deliberate, as they show how a gap is stored.
    PrescriptionValues v;
    v.payerDigits = {"１", "２", "３", "４", "５", "６", "７", "８"};
    v.recipientDigits = {"１", "２", "３", "", "５", "６", "７"};
    v.patientId = "A-0012";
    v.nameKana = "ヤマダ　タロウ";
    v.patientName = "　山田 太郎 ";
    v.age = "53";
    v.sex = 1;
    v.birthEra = 2;
    v.birthYear = 45;
    v.birthMonth = 3;
    v.birthDay = 12;
    v.birthEraText = "昭和";
    v.birthYearText = "45";
    v.birthMonthText = " 3";
    v.birthDayText = " 12";
    v.category = {false, true, true, false};
    v.insuranceKind = 5;
    v.insurerDigits = {"０", "６", "１", "３", "０", "０", "１", "２"};
    v.cardSymbolRows = {"記号　１２３４・番号　５６", "枝番あり"};
    v.department = 2;
    // ソ and 表 end in the byte 0x5C in Shift-JIS, the same as an ASCII backslash, so this row shows
    // whether code mistakes half a character for a separator or an escape.
    v.institutionRows = {"東京都千代田区神田１－２－３", "医療法人　ソ表会", "表参道クリニック", "", "院長　佐藤一郎", "六行目"};
    v.telephone = "03-1234-5678";
    v.doctor = 1;
    v.narcoticLicence = "第１２３４５号";
    v.issueDate = "令和06年05月01日";
    v.validityDays = "4";
    v.lastValidDate = "令和06年05月04日";
    v.specialMarks = {false, false, true, false, false, false, false, false};
    v.remarkRows = {"マル親", "割合：３割"};
    v.residualInquiry = true;
    // Five rows, of which the last is blank and is not stored: with the 46 header lines this makes
    // the 50 lines that FixturesReadBack expects.
    v.drugRows = {"Rp1) ロキソプロフェンNa錠60mg　3錠", "      1日3回毎食後　5日分  ",
                  "Rp2) ムコスタ錠100mg 3錠（長い行が折り返さ", "れた続き）", ""};

    v.prefecture1 = "1";
    v.prefecture2 = "3";
    v.scoreTable = "1";
    v.institutionCode = {"1", "2", "3", "4", "", "6", "7"};
    v.payer2Digits = {"", "2", "8", "1", "3", "0", "4", "5"};
    v.splitCount = "3";
    v.splitPart = "1";
    v.status = "1";
    v.branch = 3;

    // More marks than the record has room for. Row 950 is the last one stored, so the mark on row
    // 951 must vanish without spilling into the bytes behind it.
    v.noChangeMarks.assign(1000, false);
    for (int row : {1, 3, 950, 951})
        v.noChangeMarks[row - 1] = true;

    v.refillAllowed = true;
    v.refillCount = "3";
    v.dispensed = {true, false, false};
    v.dispensingDates[0] = "2024";
    v.dispensingDates[1] = "5";
    v.dispensingDates[2] = "1";
    v.dispensingDates[3] = "1２３４５６";   // 11 bytes: the cut must not split ６
    return v;
}

// Gives each test an empty SYO_DATA with its TUIK_DATA and puts the global module state back
// afterwards. Tests of a single format write directly under root; those that need the real layout
// go through dataPath or storedPath.
class StoredFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // M is shared by the whole test program, so it is reset before DATA_ROOT is set; resetting
        // later would lose the root.
        resetModule();
        // The process id and the test name keep runs side by side out of each other's folders.
        root = fs::path(::testing::TempDir()) / ("store_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed skips TearDown, and its process id can come round again, so
        // leftovers are cleared first.
        fs::remove_all(root);
        fs::create_directories(root / "SYO_DATA" / "TUIK_DATA");
        M.DATA_ROOT = root.string() + "/";
    }
    void TearDown() override
    {
        fs::remove_all(root);
        resetModule();
    }
    std::string file(const std::string& name) const { return (root / name).string(); }

    fs::path root;
};

// Covers the writing direction alone: four files from one set of values, each compared as a whole
// with its fixture, so padding, quoting and line ends count too.
TEST_F(StoredFile, CompletePrescriptionIsStoredByteForByte)
{
    const PrescriptionValues v = complete();
    writeStoredPrescription(file("a.palv"), storedLines(v));
    writeExtras(file("a.talv"), extrasItems(v));
    writeMarks(file("a.galv"), v.noChangeMarks);
    writeRefill(file("a.salv"), refillItems(v));

    EXPECT_EQ(bytesOf(file("a.palv")), fixture("complete.palv"));
    EXPECT_EQ(bytesOf(file("a.talv")), fixture("complete.talv"));
    EXPECT_EQ(bytesOf(file("a.galv")), fixture("marks.galv"));
    EXPECT_EQ(bytesOf(file("a.salv")), fixture("complete.salv"));
}

// Nearly all values are left at their defaults, yet the header keeps its 46 lines: readers find a
// value by its line number, so an empty value still takes up its line.
TEST_F(StoredFile, NameOnlyPrescriptionHas46Lines)
{
    PrescriptionValues v;
    v.patientName = "佐藤";
    v.drugRows = {""};   // an empty drug box shows one empty row
    writeStoredPrescription(file("b.palv"), storedLines(v));
    EXPECT_EQ(bytesOf(file("b.palv")), fixture("minimal.palv"));

    writeExtras(file("b.talv"), extrasItems(v));
    // Fifteen quoted items even when there is nothing to store. The two digit items hold eight
    // blanks, one for each box, not an empty string.
    EXPECT_EQ(bytesOf(file("b.talv")), "\"\",\"\",\"\",\"        \",\"        \",\"\",\"\",\"\",\"\",\"0\",\"\",\"\",\"\",\"\",\"\"\r\n");
}

// Covers the reading direction from the fixtures, so an error made alike in writing and reading
// cannot cancel itself out.
TEST_F(StoredFile, FixturesReadBack)
{
    const fs::path dir = fs::path(PALVEX_FIXTURES) / "store";
    const PrescriptionValues v = complete();

    const auto lines = readStoredPrescription((dir / "complete.palv").string());
    EXPECT_EQ(lines, storedLines(v));
    ASSERT_EQ(lines.size(), 50u);
    // The stored_line constants count from 1 and the vector from 0. Without the usual minus one,
    // this is the second institution row.
    EXPECT_EQ(lines[stored_line::INSTITUTION_FIRST], "医療法人　ソ表会");
    EXPECT_EQ(lines[stored_line::HEADER_LINES + 1], "      1日3回毎食後　5日分  ");

    const auto items = readExtras((dir / "complete.talv").string());
    ASSERT_TRUE(items);
    EXPECT_EQ(*items, extrasItems(v));
    // The empty first box became a blank, and reading keeps it. Trimming here would shift the
    // seven digits one box to the left.
    EXPECT_EQ((*items)[extras_item::PAYER2 - 1], " 2813045");

    const auto marks = readMarks((dir / "marks.galv").string());
    ASSERT_EQ(marks.size(), static_cast<size_t>(MARK_ROWS));
    for (int row = 1; row <= MARK_ROWS; ++row)
        EXPECT_EQ(marks[row - 1], row == 1 || row == 3 || row == 950) << "row " << row;

    // Works on a copy, because readRefill creates a file that is missing and so may write at the
    // path it is given.
    fs::copy_file(dir / "complete.salv", file("c.salv"));
    const auto refill = readRefill(file("c.salv"));
    ASSERT_TRUE(refill);
    RefillItems expected = refillItems(v);
    // The fourth date, at index DATES_FIRST - 1 + 3. Its 11 bytes do not fit the ten-byte item,
    // and a cut at ten would leave half of ６, so the whole character goes and 9 bytes remain.
    expected[refill_item::DATES_FIRST + 2] = "1２３４５";
    EXPECT_EQ(*refill, expected);
}

// At most one blank row is dropped, and only from the end: {"Rp1", "錠", "", ""} keeps one blank
// row, and {"", ""} becomes a single one.
TEST_F(StoredFile, DrugRows)
{
    const struct { std::vector<std::string> rows; std::vector<std::string> stored; } cases[] = {
        {{}, {}},
        {{""}, {}},
        {{"Rp1", "錠", ""}, {"Rp1", "錠"}},
        {{"Rp1", "錠", "", ""}, {"Rp1", "錠", ""}},         // only the last blank row goes
        {{" Rp1 ", "錠", "　"}, {" Rp1 ", "錠"}},           // rows kept untrimmed; full-width blank row is blank
        {{"", ""}, {""}},
    };
    for (const auto& c : cases) {
        PrescriptionValues v;
        v.drugRows = c.rows;
        const auto lines = storedLines(v);
        ASSERT_GE(lines.size(), 46u);
        // Drug rows begin at index 46, right after the header; the size check before this keeps
        // begin() + 46 within the vector.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 46, lines.end()), c.stored) << ::testing::PrintToString(c.rows);
    }
}

// Position carries the meaning, so each box gives exactly one character. The eight boxes become 1,
// 2, blank, 4, blank, A, 9 and 1: full-width forms are narrowed, an empty or full-width blank box
// turns into a blank, and １２ keeps its first digit only.
TEST_F(StoredFile, DigitCellsKeepOneHalfWidthCharacterPerBox)
{
    PrescriptionValues v;
    v.payerDigits = {"１", "２", "", "４", "　", "Ａ", "9", "１２"};
    v.recipientDigits = {"", "", "", "", "", "", "３"};
    const auto lines = storedLines(v);
    EXPECT_EQ(lines[stored_line::PAYER - 1], "12 4 A91");
    EXPECT_EQ(lines[stored_line::RECIPIENT - 1], "      3");
}

// A line is found by its number, so a break inside a value would push every later value down by
// one. CR and LF are removed, with no blank put in their place; the count of 47 is the header plus
// the one drug row.
TEST_F(StoredFile, LineBreaksNeverSplitAValue)
{
    PrescriptionValues v;
    v.patientId = "ID\r\n12";
    v.patientName = "山田\r\n太郎\n";
    v.telephone = "03\r1234";
    v.cardSymbolRows = {"記号\r\n1"};
    v.drugRows = {"Rp1\r\n錠"};
    v.status = "1\r\n";
    v.branch = 0;
    v.cardSymbolRows.push_back("二行目\r\n");
    writeStoredPrescription(file("d.palv"), storedLines(v));
    writeExtras(file("d.talv"), extrasItems(v));

    const auto lines = readStoredPrescription(file("d.palv"));
    ASSERT_EQ(lines.size(), 47u);
    EXPECT_EQ(lines[stored_line::PATIENT_ID - 1], "ID12");
    EXPECT_EQ(lines[stored_line::PATIENT_NAME - 1], "山田太郎");
    EXPECT_EQ(lines[stored_line::TELEPHONE - 1], "031234");
    EXPECT_EQ(lines[stored_line::CARD_SYMBOL - 1], "記号1");
    EXPECT_EQ(lines[46], "Rp1錠");

    const auto items = readExtras(file("d.talv"));
    ASSERT_TRUE(items);
    EXPECT_EQ((*items)[extras_item::STATUS - 1], "1");
    EXPECT_EQ((*items)[extras_item::CARD_SYMBOL_ROW2 - 1], "二行目");
    EXPECT_EQ((*items)[extras_item::BRANCH - 1], "0");
}

// What the save writes reads as whole; a file cut short or inside a line, bytes that are no
// Shift-JIS, and more drug lines than the main window stores are told.
TEST_F(StoredFile, CheckedReadTellsCutNotShiftJisAndTooLongFiles)
{
    const std::string saved = bytesOf(fs::path(PALVEX_FIXTURES) / "save" / "complete.palv");
    // The header is all that stands before the first Rp1. The search uses Shift-JIS because saved
    // holds raw file bytes.
    const std::string header = saved.substr(0, saved.find(rt::toSjis("Rp1")));
    const auto withDrugs = [&header](int n) {
        std::string bytes = header;
        for (int k = 0; k < n; ++k)
            bytes += "\r\n";   // blank rows: the most a drug text of 32,767 characters holds
        return bytes;
    };
    struct Case { const char* name; std::string bytes; bool cut, foreign, tooLong; size_t lines; };
    const Case cases[] = {
        {"as saved", saved, false, false, false, 51},
        {"header alone", header, false, false, false, 46},
        {"cut inside line 30", bytesOf(fs::path(PALVEX_FIXTURES) / "batch_run" / "cut_in_line30.palv"), true, false,
         false, 30},
        {"cut inside the last drug line", saved.substr(0, saved.size() - 4), true, false, false, 51},
        {"empty", "", true, false, false, 0},
        {"birth date not Shift-JIS", bytesOf(fs::path(PALVEX_FIXTURES) / "batch_run" / "not_sjis.palv"), false, true,
         false, 51},
        {"the most drug lines", withDrugs(MOST_DRUG_LINES), false, false, false, 46 + MOST_DRUG_LINES},
        {"one drug line more", withDrugs(MOST_DRUG_LINES + 1), false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unnamed stream is closed at the end of this statement, so the bytes are on disk
        // before the read below.
        std::ofstream(file("c.palv"), std::ios::binary) << c.bytes;
        const StoredReading read = readStoredPrescriptionChecked(file("c.palv"));
        EXPECT_EQ(read.cut, c.cut);
        EXPECT_EQ(read.foreign, c.foreign);
        EXPECT_EQ(read.tooLong, c.tooLong);
        EXPECT_EQ(read.lines.size(), c.lines);
        // The checked read returns no lines for a file that is too long, so only the other cases
        // can be compared with the plain read.
        if (!c.tooLong) {
            EXPECT_EQ(read.lines, readStoredPrescription(file("c.palv")));
        }
    }
}

// An ASCII quote inside an item would end it early, so it is stored as the full-width ＂ and comes
// back that way, not as typed. The comma may stay, since the quotes around the item protect it,
// and item 9 must still read as 3.
TEST_F(StoredFile, QuoteInAnExtrasItemKeepsTheLineShape)
{
    ExtrasItems items;
    items[0] = "1";
    items[8] = "記号\"A\",12\r\n";
    items[9] = "3";
    writeExtras(file("e.talv"), items);
    EXPECT_EQ(bytesOf(file("e.talv")),
              rt::toSjis("\"1\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"記号＂A＂,12\",\"3\",\"\",\"\",\"\",\"\",\"\"") + "\r\n");
    const auto back = readExtras(file("e.talv"));
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)[8], "記号＂A＂,12");
    EXPECT_EQ((*back)[9], "3");
}

// A missing file gives no value, whereas an existing file that is short or empty gives a full set
// of items with the absent ones empty. Callers can thus tell no extras from blank extras.
TEST_F(StoredFile, ExtrasThatAreMissingOrShort)
{
    EXPECT_FALSE(readExtras(file("none.talv")));

    rt::writeFileBytes(file("short.talv"), "\"13\",\"1\",\"1234567\"\r\n");
    const auto items = readExtras(file("short.talv"));
    ASSERT_TRUE(items);
    EXPECT_EQ((*items)[0], "13");
    EXPECT_EQ((*items)[2], "1234567");
    for (size_t i = 3; i < items->size(); ++i)
        EXPECT_EQ((*items)[i], "") << i;

    rt::writeFileBytes(file("empty.talv"), "");
    const auto none = readExtras(file("empty.talv"));
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, ExtrasItems{});
}

// The second save is much shorter than the first, so any drug rows left over from the old content
// would show in the line count.
TEST_F(StoredFile, SaveOverAnExistingFileReplacesItWholeAndLeavesNoTemporary)
{
    const std::string path = dataPath("SYO_DATA\\2024_05_01_山田.palv");
    PrescriptionValues v = complete();
    writeStoredPrescription(path, storedLines(v));
    v.drugRows = {"Rp1"};
    v.patientName = "山田";
    writeStoredPrescription(path, storedLines(v));

    const auto lines = readStoredPrescription(path);
    ASSERT_EQ(lines.size(), 47u);
    EXPECT_EQ(lines.back(), "Rp1");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(root / "SYO_DATA"))
        ++entries;
    EXPECT_EQ(entries, 2u);   // the prescription and TUIK_DATA
}

// The emoji has no CP932 form, so the write throws. The old bytes must survive and no temporary
// file may stay, hence the same two entries as after a good save. A missing folder is reported as
// ERR_PATH.
TEST_F(StoredFile, FailedSaveKeepsThePreviousFile)
{
    const std::string path = dataPath("SYO_DATA\\2024_05_01_山田.palv");
    writeStoredPrescription(path, storedLines(complete()));
    const std::string before = bytesOf(path);

    PrescriptionValues v = complete();
    v.drugRows = {"Rp1", "CP932 にない文字 😀"};
    EXPECT_THROW(writeStoredPrescription(path, storedLines(v)), rt::Error);
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "SYO_DATA"), fs::directory_iterator{}), 2);

    try {
        writeStoredPrescription(dataPath("NO_SUCH\\x.palv"), storedLines(complete()));
        FAIL() << "a missing folder must fail";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::ERR_PATH);
    }
}

// This host's name as a temporary file name holds it.
std::string hostInFileName()
{
    std::string host = rt::computerName();
    // Letters, digits and hyphens stay and any other byte becomes an underscore, so ward.pc1 reads
    // ward_pc1. The cast matters because isalnum is undefined for negative char values.
    for (char& c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
            c = '_';
    return host;
}

// Two hosts share one SYO_DATA and may run processes of the same id: the temporary file of a
// save carries the host as well, and leaves another host's alone.
TEST_F(StoredFile, TemporarySaveFileNamesTheHostAndTheProcess)
{
    const fs::path folder = root / "SYO_DATA";
    const std::string pid = std::to_string(::getpid());
    std::vector<std::string> others;
    for (int k = 1; k <= 3; ++k) {
        others.push_back(".palv-" + pid + "-" + std::to_string(k) + ".tmp");   // no host in the name
        // The added x makes a host whose name merely begins with this one's, which a comparison
        // that ignored the following hyphen would take for this host.
        others.push_back(".palv-" + hostInFileName() + "x-" + pid + "-" + std::to_string(k) + ".tmp");
    }
    for (const std::string& name : others)
        std::ofstream(folder / name, std::ios::binary) << "other host";

    // The temporary file is gone once the save returns, so its name is caught through inotify. The
    // watch starts after the other files are planted, so they are not reported, and non-blocking
    // mode lets the read loop end when the queue is empty.
    const int watch = ::inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
    writeStoredPrescription((folder / "2024_05_01_山田.palv").string(), storedLines(complete()));
    std::vector<std::string> created;
    alignas(inotify_event) char buffer[4096];
    // One read can return several events of varying length: each is a fixed head followed by len
    // bytes of name, so the step is the sum of both.
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (char* p = buffer; p < buffer + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
            created.push_back(reinterpret_cast<inotify_event*>(p)->name);
    ::close(watch);

    // Renaming onto the final name is reported as a move, not a creation, so the temporary file is
    // the only event expected.
    ASSERT_EQ(created.size(), 1u);
    // The pid, then the process's start and the boot it ran in.
    const std::string prefix = ".palv-" + hostInFileName() + "-" + pid + "_";
    EXPECT_EQ(created[0].rfind(prefix, 0), 0u) << created[0];
    EXPECT_FALSE(fs::exists(folder / created[0]));
    for (const std::string& name : others)
        EXPECT_EQ(bytesOf(folder / name), "other host") << name;
}

// At start this host's leftovers of ended processes go; nothing else does.
TEST_F(StoredFile, StaleTemporaryFilesOfThisHostGo)
{
    // The child exits at once and is then reaped, which yields the id of a process that has really
    // ended. Until waitpid returns it would still exist as a zombie.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Leaves without running exit handlers or the rest of the test in the copied process.
    if (child == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string ended = std::to_string(child);
    const std::string own = ".palv-" + hostInFileName() + "-";

    const fs::path folder = root / "SYO_DATA";
    const std::vector<std::string> gone = {own + ended + "-1.tmp", own + ended + "-27.tmp"};
    // Each name misses one condition for removal: the writer still runs, the host differs or is
    // absent, or the shape is wrong, such as an extra ending, no counter or a process id that is
    // no number.
    const std::vector<std::string> kept = {
        own + std::to_string(::getpid()) + "-1.tmp",       // this process
        own + std::to_string(::getppid()) + "-1.tmp",      // a running one
        ".palv-" + hostInFileName() + "x-" + ended + "-1.tmp",   // another host
        ".palv-" + ended + "-1.tmp",                        // a host cannot be told
        own + ended + "-1.tmp.bak", own + ended + ".tmp", own + "x-1.tmp",
        "2024_05_01_山田.palv",
    };
    // The companions' temporary files lie in TUIK_DATA.
    const fs::path companions = folder / "TUIK_DATA";
    fs::create_directories(companions);
    for (const auto& names : {gone, kept})
        for (const std::string& name : names)
            for (const fs::path& f : {folder, companions})
                std::ofstream(f / name, std::ios::binary) << "x";
    // A folder under a name that would otherwise be removed: only files may go.
    fs::create_directory(folder / (own + ended + "-2.tmp"));

    removeStaleSaveFiles();
    for (const fs::path& f : {folder, companions}) {
        for (const std::string& name : gone)
            EXPECT_FALSE(fs::exists(f / name)) << f << name;
        for (const std::string& name : kept)
            EXPECT_TRUE(fs::exists(f / name)) << f << name;
    }
    EXPECT_TRUE(fs::is_directory(folder / (own + ended + "-2.tmp")));
    EXPECT_TRUE(fs::is_directory(folder / "TUIK_DATA"));
}

// Row n lies at byte 2 * n, two bytes wide: the mark on row 2 is the -1 at bytes 4 and 5, and row
// 950 ends at byte 1901. Rows beyond the five given are written as unmarked, the remainder of the
// 2000 bytes is zeroed, and the old tail stays because the file is not truncated.
TEST_F(StoredFile, MarksRewriteTheRecordInPlace)
{
    // An older, longer record with other marks: only the new marks remain in the first 2000 bytes.
    std::string old(2100, 'x');
    rt::writeFileBytes(file("m.galv"), old);
    std::vector<bool> marks(5, false);
    marks[1] = true;
    writeMarks(file("m.galv"), marks);

    const std::string bytes = bytesOf(file("m.galv"));
    ASSERT_EQ(bytes.size(), 2100u);
    EXPECT_EQ(bytes.substr(0, 2), std::string(2, '\0'));
    EXPECT_EQ(bytes.substr(2, 6), "0 -10 ");
    EXPECT_EQ(bytes.substr(1900, 2), "0 ");
    EXPECT_EQ(bytes.substr(1902, 98), std::string(98, '\0'));
    EXPECT_EQ(bytes.substr(2000), std::string(100, 'x'));
    const auto back = readMarks(file("m.galv"));
    EXPECT_EQ(std::count(back.begin(), back.end(), true), 1);
    EXPECT_TRUE(back[1]);
}

// A row is marked when its two bytes read as a negative number: -1 and -5 count, while -0, 1,
// blanks, letters and NUL bytes do not.
TEST_F(StoredFile, MarkItemsReadByTheirNumber)
{
    std::string record(2000, '\0');
    const struct { int row; const char* item; bool marked; } cases[] = {
        {1, "-1", true}, {2, "-5", true}, {3, "0 ", false}, {4, "1 ", false},
        {5, "  ", false}, {6, "ab", false}, {7, "-0", false}, {8, "\0\0", false},
    };
    for (const auto& c : cases)
        record.replace(2 * c.row, 2, c.item, 2);
    // Built as a string of known length, since the record is full of NUL bytes that would end a C
    // string.
    rt::writeFileBytes(file("n.galv"), record);
    const auto marks = readMarks(file("n.galv"));
    for (const auto& c : cases)
        EXPECT_EQ(marks[c.row - 1], c.marked) << "row " << c.row;

    // Unlike readRefill, reading marks does not create the missing file.
    const auto missing = readMarks(file("missing.galv"));
    EXPECT_EQ(std::count(missing.begin(), missing.end(), true), 0);
    EXPECT_FALSE(fs::exists(file("missing.galv")));
    // Row 1 holds -1 here, but the file stops after four bytes, and such a short record gives no
    // marks at all.
    rt::writeFileBytes(file("short.galv"), std::string("\0\0-1", 4));
    const auto shortMarks = readMarks(file("short.galv"));
    EXPECT_EQ(std::count(shortMarks.begin(), shortMarks.end(), true), 0);
}

TEST_F(StoredFile, RefillRecordStates)
{
    // Missing: created empty, and it holds no record.
    EXPECT_FALSE(readRefill(file("r.salv")));
    EXPECT_TRUE(fs::exists(file("r.salv")));
    EXPECT_EQ(fs::file_size(file("r.salv")), 0u);

    // Cut short: every item empty.
    rt::writeFileBytes(file("s.salv"), std::string(10, '\0') + "1         3         ");
    // The file ends after 30 of its bytes. The 1 and 3 that are present are not returned either: a
    // record that is cut short counts as blank, yet still as a record.
    const auto cut = readRefill(file("s.salv"));
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut, RefillItems{});

    // Items read back trimmed.
    RefillItems items;
    items[0] = " 1 ";
    items[1] = "３回";
    items[19] = "令和07年";
    writeRefill(file("t.salv"), items);
    const auto back = readRefill(file("t.salv"));
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)[0], "1");
    EXPECT_EQ((*back)[1], "３回");
    EXPECT_EQ((*back)[19], "令和07年");   // 8 bytes
    const std::string bytes = bytesOf(file("t.salv"));
    // Ten bytes come first, then twenty items of ten bytes each up to byte 210; zeros fill the
    // rest.
    EXPECT_EQ(bytes.size(), 2010u);
    EXPECT_EQ(bytes.substr(210), std::string(1800, '\0'));
}

// The year is the era's base plus its number: 1988 + 31 gives 2019, 2018 + 6 gives 2024 and 1925 +
// 64 gives 1989. An era without a base, here 大正, leaves the year empty but keeps both underscores.
TEST_F(StoredFile, IssueDatePartAcrossEras)
{
    const struct { const char* issue; const char* part; } cases[] = {
        {"平成31年04月30日", "2019_04_30"},
        {"令和01年05月01日", "2019_05_01"},
        {"昭和64年01月07日", "1989_01_07"},
        {"令和06年05月01日", "2024_05_01"},
        {" 令和06年05月01日　", "2024_05_01"},
        {"令和 6年 5月 1日", "2024_ 5_ 1"},   // month and day bytes as they stand
        {"大正07年04月15日", "_04_15"},
        {"", "__"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(issueDatePart(c.issue), c.part) << c.issue;
}

// Characters that Windows forbids in file names become their full-width forms, control characters
// go, and ASCII blanks and dots are stripped from both ends only. So ..\..\etc loses its first two
// dots but keeps the inner pair, harmless between full-width backslashes.
TEST_F(StoredFile, PatientNameInAFileName)
{
    const struct { const char* name; const char* safe; } cases[] = {
        {"山田 太郎", "山田 太郎"},
        {"ソ表", "ソ表"},
        {"a/b\\c", "a／b＼c"},
        {"a:b*c?d\"e<f>g|h", "a：b＊c？d＂e＜f＞g｜h"},
        {"田中\t一郎\n", "田中一郎"},
        {"..\\..\\etc", "＼..＼etc"},
        {" .山田. ", "山田"},
        {"..", ""},
        {"　.．山田", "．山田"},   // a full-width dot is an ordinary character
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileNameSafe(c.name), c.safe) << c.name;

    EXPECT_EQ(storedStem("平成31年04月30日", "　山田/太郎 "), "2019_04_30_山田／太郎");
    EXPECT_EQ(storedStem("令和06年05月01日", "../../x"), "2024_05_01_／..／x");
    // A name read from pairs Windows writes another way is named as Windows names it.
    EXPECT_EQ(storedStem("令和06年05月01日", rt::fromSjis("\xEE\xE0\x8B\xB4 \xED\x95")), "2024_05_01_髙橋 﨑");
    EXPECT_EQ(timeSuffix(9, 5, 7), "(09_05_07)");
}

// The name ../.. is reduced to a single full-width slash, an ordinary character to the file
// system, so the file stays directly in SYO_DATA. storedPath itself answers an empty path for
// names with a separator, for .. and for an empty name.
TEST_F(StoredFile, PathsStayDirectlyInSyoData)
{
    const std::string stem = storedStem("令和06年05月01日", "../..");
    const std::string path = storedPath(stem + ".palv");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::path(path).parent_path(), root / "SYO_DATA");

    EXPECT_EQ(storedPath("a/b.palv"), "");
    EXPECT_EQ(storedPath("a\\b.palv"), "");
    EXPECT_EQ(storedPath(".."), "");
    EXPECT_EQ(storedPath(""), "");

    // A name with a trail byte 0x5C (ソ, 表) and an inner dot: the companions keep both.
    const std::string named = storedPath("2024_05_01_表.ソ(09_05_07).palv");
    writeStoredPrescription(named, storedLines(complete()));
    EXPECT_TRUE(fs::exists(root / "SYO_DATA" / "2024_05_01_表.ソ(09_05_07).palv"));
    // The companions take the prescription's name without its last extension only; cutting at the
    // first dot would lose everything after 表.
    const CompanionPaths c = companionPaths(named);
    const std::string tuik = (root / "SYO_DATA" / "TUIK_DATA").string() + "/2024_05_01_表.ソ(09_05_07)";
    EXPECT_EQ(c.extras, tuik + ".talv");
    EXPECT_EQ(c.noChange, tuik + ".galv");
    EXPECT_EQ(c.patientWish, tuik + ".kalv");
    EXPECT_EQ(c.refill, tuik + ".salv");
    EXPECT_EQ(rt::baseName(named), "2024_05_01_表.ソ(09_05_07)");
}

} // namespace
