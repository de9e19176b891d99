#include "runtime/error.h"
#include "runtime/files/file_error.h"
#include "runtime/files/folder.h"
#include "runtime/files/list_file.h"
#include "runtime/files/record_file.h"
#include "runtime/files/replace.h"
#include "runtime/files/single_record.h"
#include "runtime/files/text_file.h"
#include "runtime/text/text.h"
#include "tests/support/seams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <memory>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <csignal>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using rt::RecordFile;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/palvex-files-XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    std::string fixture(const std::string& name) const
    {
        std::string p = path(name);
        fs::copy_file(std::string(PALVEX_FIXTURES) + "/files/" + name, p);
        return p;
    }

    std::string dir_;
};

int errorOf(auto&& f)
{
    try {
        f();
    } catch (const rt::Error& e) {
        return e.number();
    }
    return 0;
}

std::string blanks(size_t n) { return std::string(n, ' '); }
std::string zeros(size_t n) { return std::string(n, '\0'); }

} // namespace

TEST_F(FilesTest, PathFileFreshRecordByteForByte)
{
    std::string p = path("DDRR.DRI");
    const std::string root = "/mnt/共有/PALVEXRX/";
    rt::writePathFile(p, root);
    std::string sj = rt::toSjis(root);
    EXPECT_EQ(rt::readFileBytes(p), sj + blanks(1900 - sj.size()) + zeros(100));
    EXPECT_EQ(rt::readPathFile(p), root);

    // A longer file: record 1 is written fresh, the bytes after it stay.
    rt::writeFileBytes(p, std::string(2500, 'X'));
    rt::writePathFile(p, "");
    EXPECT_EQ(rt::readFileBytes(p), blanks(1900) + zeros(100) + std::string(500, 'X'));
    EXPECT_EQ(rt::readPathFile(p), "");
}

TEST_F(FilesTest, EmptyMissingAndShortSingleRecordFiles)
{
    std::string missing = path("USER_NAME");
    EXPECT_EQ(rt::readPathFile(missing), "");
    ASSERT_TRUE(rt::fileExists(missing)); // the creating open made it, empty
    EXPECT_EQ(fs::file_size(missing), 0u);
    EXPECT_EQ(rt::readSettingFile(missing), std::nullopt);

    std::string shortFile = fixture("short_path_file");
    EXPECT_EQ(errorOf([&] { rt::readPathFile(shortFile); }), rt::ERR_BAD_FILE);
    EXPECT_EQ(errorOf([&] { rt::rewritePathFile(shortFile, "x"); }), rt::ERR_BAD_FILE);
    EXPECT_EQ(rt::readFileBytes(shortFile), blanks(1000));

    EXPECT_EQ(errorOf([&] { rt::rewritePathFile(path("USERS_gone"), "x"); }), rt::ERR_PATH);
    EXPECT_FALSE(rt::fileExists(path("USERS_gone")));
}

TEST_F(FilesTest, RewriteUnderLockKeepsBytesOutsideTheField)
{
    std::string p = fixture("lock_record");
    std::string before = rt::readFileBytes(p);
    EXPECT_EQ(rt::readPathFile(p), "C:\\PALVEXRX\\SYO_DATA\\2024_05_01_山田　花子.palv");

    rt::rewritePathFile(p, "短い");
    std::string after = rt::readFileBytes(p);
    ASSERT_EQ(after.size(), 2000u);
    EXPECT_EQ(after.substr(0, 1900), rt::toSjis("短い") + blanks(1896)); // no remains of the longer path
    EXPECT_EQ(after.substr(1900), before.substr(1900));
    EXPECT_EQ(rt::readPathFile(p), "短い");
}

TEST_F(FilesTest, SettingShapesLayOutFieldsAndZeroFill)
{
    struct Case {
        const char* name;
        rt::SingleRecordShape shape;
    } cases[] = {{"KIKAN_B", rt::SETTING_FILE}, {"SINRYOU_DF", rt::DEFAULT_INDEX_FILE}, {"SYOZI_B", rt::INSTITUTION_FILE}};
    for (const auto& c : cases) {
        std::vector<std::string> values;
        for (int i = 0; i < c.shape.fieldCount; ++i) values.push_back("医療法人" + std::to_string(i));
        rt::writeSingleRecord(path(c.name), c.shape, values);
        std::string bytes = rt::readFileBytes(path(c.name));
        ASSERT_EQ(bytes.size(), static_cast<size_t>(c.shape.recordLength)) << c.name;
        for (int i = 0; i < c.shape.fieldCount; ++i) {
            std::string sj = rt::toSjis(values[i]);
            EXPECT_EQ(bytes.substr(i * c.shape.fieldWidth, c.shape.fieldWidth), sj + blanks(c.shape.fieldWidth - sj.size()))
                << c.name << " field " << i;
        }
        size_t used = static_cast<size_t>(c.shape.fieldCount) * c.shape.fieldWidth;
        EXPECT_EQ(bytes.substr(used), zeros(c.shape.recordLength - used)) << c.name;
        EXPECT_EQ(rt::readSingleRecord(path(c.name), c.shape), values) << c.name;
    }

    // A double-byte character across the field's end is cut before it and a blank fills.
    std::string value = std::string(49, 'a') + "薬";
    rt::writeSettingFile(path("DENWA_B"), value);
    EXPECT_EQ(rt::readFileBytes(path("DENWA_B")).substr(0, 51), std::string(49, 'a') + " " + '\0');
    EXPECT_EQ(rt::readSettingFile(path("DENWA_B")), std::string(49, 'a'));

    EXPECT_EQ(errorOf([&] { rt::writeSettingFile(path("BAD"), "한"); }), rt::ERR_INVALID_CALL);
    EXPECT_FALSE(rt::fileExists(path("BAD")));
}

TEST(Fields, ValueEndsAtFirstZeroByteThenTrimmed)
{
    struct {
        std::string record;
        std::string want;
    } cases[] = {
        {zeros(20), ""},
        {"ABC" + zeros(1) + "DEF" + blanks(13), "ABC"},
        {rt::toSjis("\u3000 山田 ") + blanks(12), "山田"},
        {std::string(9, 'a') + "\x8E", "aaaaaaaaa"},           // a character cut at the field's end
        {std::string(9, 'a') + "\x8E\xA6" + "zzzz", "aaaaaaaaa"}, // same, the field is 10 wide
    };
    for (const auto& c : cases) EXPECT_EQ(rt::fieldValue(c.record, {0, 10}), c.want);
    EXPECT_EQ(rt::fieldValue(rt::toSjis("xx処方yy"), {2, 4}), "処方");
}

TEST_F(FilesTest, ListFileWithDefault)
{
    std::string list = path("HOKENNI");
    EXPECT_EQ(rt::readListFile(list), std::nullopt);
    EXPECT_EQ(rt::readListDefault(list), -1);
    EXPECT_EQ(fs::file_size(path("HOKENNI_DF")), 0u);

    rt::writeListFile(list, {"山田　太郎", "鈴木,一郎", "表示"});
    EXPECT_EQ(rt::readFileBytes(list), rt::toSjis("\"山田　太郎\"\r\n\"鈴木,一郎\"\r\n\"表示\"\r\n"));
    EXPECT_EQ(rt::readListFile(list), (std::vector<std::string>{"山田　太郎", "鈴木,一郎", "表示"}));

    rt::writeListDefault(list, 4);
    std::string df = rt::readFileBytes(path("HOKENNI_DF"));
    EXPECT_EQ(df, "4" + blanks(99) + zeros(156));
    EXPECT_EQ(rt::readListDefault(list), 4);
    rt::writeListDefault(list, -1);
    EXPECT_EQ(rt::readListDefault(list), -1);
    rt::writeSingleRecord(path("HOKENNI_DF"), rt::DEFAULT_INDEX_FILE, {""});
    EXPECT_EQ(rt::readListDefault(list), 0); // a blank field is item 1

    rt::writeListFile(list, {});
    EXPECT_EQ(rt::readFileBytes(list), "\"\"\r\n");
    EXPECT_EQ(rt::readListFile(list), std::vector<std::string>{""});

    std::vector<std::string> many;
    for (int i = 1; i <= 510; ++i) many.push_back("医師" + std::to_string(i));
    rt::writeListFile(list, many);
    auto read = rt::readListFile(list);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 500u);
    EXPECT_EQ(read->back(), "医師500");
}

TEST_F(FilesTest, RecordsAtTheirOffsets)
{
    std::string p = path("MAYAKU_BB");
    {
        RecordFile f(p, RecordFile::Mode::Create, 600);
        EXPECT_EQ(f.recordCount(), 0);
        f.write(2, std::string(600, 'B'));
        f.write(1, "A"); // zero-filled to the record length
        EXPECT_EQ(f.recordCount(), 2);
    }
    EXPECT_EQ(rt::readFileBytes(p), "A" + zeros(599) + std::string(600, 'B'));
    rt::writeFileBytes(p, rt::readFileBytes(p) + "CC");
    RecordFile f(p, RecordFile::Mode::Create, 600);
    EXPECT_EQ(f.recordCount(), 3);
    EXPECT_EQ(f.read(2), std::string(600, 'B'));
    EXPECT_EQ(errorOf([&] { f.read(3); }), rt::ERR_BAD_FILE);
    EXPECT_EQ(errorOf([&] { f.read(4); }), rt::ERR_BAD_FILE);
    f.write(3, std::string(600, 'D'));
    EXPECT_EQ(f.size(), 1800);
    EXPECT_EQ(f.read(3), std::string(600, 'D'));

    RecordFile update(p, RecordFile::Mode::MustExist, 600);
    EXPECT_EQ(errorOf([&] { update.write(1, "x"); }), rt::ERR_INVALID_CALL); // never read, so not locked
    EXPECT_EQ(errorOf([&] { RecordFile(path("none"), RecordFile::Mode::MustExist); }), rt::ERR_PATH);
    EXPECT_EQ(errorOf([&] { RecordFile(path("no_dir/x"), RecordFile::Mode::Create); }), rt::ERR_PATH);
    EXPECT_EQ(errorOf([&] { RecordFile(dir_, RecordFile::Mode::Create); }), rt::ERR_ACCESS);
}

namespace {

// A second process that locks record 1 and holds it `holdMs`, then writes it back.
pid_t lockInChild(const std::string& p, int holdMs)
{
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        ::close(ready[0]);
        int rc = 0;
        try {
            RecordFile f(p, RecordFile::Mode::MustExist, 2000);
            std::string rec = f.read(1);
            (void)!::write(ready[1], "L", 1);
            usleep(holdMs * 1000);
            f.write(1, rec);
        } catch (...) {
            rc = 1;
        }
        _exit(rc);
    }
    ::close(ready[1]);
    char c = 0;
    EXPECT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'L');
    ::close(ready[0]);
    return pid;
}

int waitChild(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double secondsOf(auto&& f)
{
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

TEST_F(FilesTest, LockHeldByAnotherProcessIs75AfterRetry)
{
    std::string p = fixture("lock_record");
    pid_t child = lockInChild(p, 4000);
    int plain = 0, update = 0;
    double waited = secondsOf([&] { plain = errorOf([&] { rt::readPathFile(p); }); });
    EXPECT_EQ(plain, rt::ERR_ACCESS);
    EXPECT_GE(waited, 0.9);
    EXPECT_LT(waited, 3.0);
    update = errorOf([&] { rt::rewritePathFile(p, "奪う"); });
    EXPECT_EQ(update, rt::ERR_ACCESS);
    EXPECT_EQ(waitChild(child), 0);
    // Released: the read goes through and the record is as the holder wrote it back.
    EXPECT_EQ(rt::readPathFile(p), "C:\\PALVEXRX\\SYO_DATA\\2024_05_01_山田　花子.palv");
    rt::rewritePathFile(p, "後から");
    EXPECT_EQ(rt::readPathFile(p), "後から");
}

TEST_F(FilesTest, MomentaryLockIsWaitedOut)
{
    std::string p = fixture("lock_record");
    pid_t child = lockInChild(p, 300);
    EXPECT_EQ(errorOf([&] { rt::rewritePathFile(p, "待った"); }), 0);
    EXPECT_EQ(waitChild(child), 0);
    EXPECT_EQ(rt::readPathFile(p), "待った");
}

TEST_F(FilesTest, LockBelongsToItsOpenerAlone)
{
    std::string p = fixture("lock_record");
    RecordFile holder(p, RecordFile::Mode::MustExist, 2000);
    std::string rec = holder.read(1);
    {
        // Another opener in the same process, opened and closed: the holder's lock survives.
        RecordFile other(p, RecordFile::Mode::Create, 2000);
        EXPECT_EQ(other.recordCount(), 1);
    }
    EXPECT_EQ(errorOf([&] { rt::readPathFile(p); }), rt::ERR_ACCESS);
    holder.write(1, rec);
    EXPECT_EQ(errorOf([&] { rt::readPathFile(p); }), 0);
    holder.read(1);
    holder.close();
    EXPECT_EQ(errorOf([&] { rt::readPathFile(p); }), 0);
}

// How many of this process's descriptors have the file `f` open.
static int opensOf(const struct stat& f)
{
    int n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/self/fd", ec)) {
        struct stat s {};
        if (::stat(e.path().c_str(), &s) == 0 && s.st_ino == f.st_ino && s.st_dev == f.st_dev)
            ++n;
    }
    return n;
}

// A list rewritten beside its name and renamed over it while another waits for its hold (it
// has the old file open): the waiter lets the old file go and ends up holding the new one, so a
// third opener still waits for it.
TEST_F(FilesTest, TheWholeFileHoldFollowsAListRenamedOverItsName)
{
    const std::string p = path("SINRYOU");
    rt::writeListFile(p, {"内科", "外科"});
    auto first = std::make_unique<rt::FileLock>(p);
    std::atomic<bool> held{false}, letGo{false};
    std::thread second([&] {
        const rt::FileLock hold(p);
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        letGo = true;
    });
    // The second has the old file open (as the first has) and waits for its hold there.
    struct stat old {};
    ASSERT_EQ(::stat(p.c_str(), &old), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (opensOf(old) < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(opensOf(old), 2) << "the second never opened the old file";
    rt::writeListFile(p, {"内科", "外科", "小児科"});
    struct stat renamed {};
    ASSERT_EQ(::stat(p.c_str(), &renamed), 0);
    ASSERT_NE(renamed.st_ino, old.st_ino);
    first.reset();
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // It let the old file go and holds the one under the name now.
    EXPECT_EQ(opensOf(old), 0);
    EXPECT_EQ(opensOf(renamed), 1);
    {
        const rt::FileLock third(p);
        EXPECT_TRUE(letGo);
    }
    second.join();
    EXPECT_EQ(rt::readListFile(p), (std::vector<std::string>{"内科", "外科", "小児科"}));
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename(), "SINRYOU");   // no temporary file left
}

TEST_F(FilesTest, ItemInput)
{
    auto items = rt::readItems(fixture("items.csv"));
    std::vector<std::string> want = {
        "ＮＥ", "アスピリン錠", "１", "アセトアミノフェン,細粒", "abc", "def", "ソ:表", "",
        "\u3000イブプロフェン\u3000", "ロキソ\nプロフェン", "カルボシステイン", "末尾", "",
    };
    EXPECT_EQ(items, want);
    auto noColon = rt::parseItems("abc:def,\"x\"\n\"y\"", false);
    EXPECT_EQ(noColon, (std::vector<std::string>{"abc:def", "x", "y"}));
    EXPECT_EQ(rt::parseItems(""), std::vector<std::string>{});
    EXPECT_EQ(errorOf([&] { rt::readItems(path("IPPANMEI.csv")); }), rt::ERR_PATH);

    // A bare LF as a line end, where the reader asks for it: the same items as CR LF gives.
    const std::string lfOnly = "a,\"b,c\"\n\nd\r\n\"e\"  \nf\rg";
    EXPECT_EQ(rt::parseItems(lfOnly, true, rt::LoneLf::EndsLine),
              (std::vector<std::string>{"a", "b,c", "", "d", "e", "f", "g"}));
    EXPECT_EQ(rt::parseItems(lfOnly), (std::vector<std::string>{"a", "b,c", "\nd", "e", "f", "g"}));
}

TEST_F(FilesTest, LineInput)
{
    EXPECT_EQ(rt::readLines(fixture("lines.txt")), (std::vector<std::string>{"処方１", "表示－～", "ソ", "", "最後"}));
    rt::writeLines(path("SET_1"), {"ロキソプロフェン錠６０ｍｇ　３錠", "", "分３　毎食後"});
    EXPECT_EQ(rt::readFileBytes(path("SET_1")), rt::toSjis("ロキソプロフェン錠６０ｍｇ　３錠\r\n\r\n分３　毎食後\r\n"));
    EXPECT_EQ(rt::readLines(path("SET_1")).size(), 3u);
}

TEST_F(FilesTest, ItemLinesRoundTripAndRewriteWhole)
{
    std::string p = path("DELETE_1");
    rt::writeFileBytes(p, std::string(300, 'Z'));
    std::vector<std::vector<std::string>> rows = {
        {"済", "/data/PALVEXRX/SYO_DATA/2024_05_01_山田　花子.palv"},
        {"表示－～, ソ:", "ｶﾀｶﾅ", ""},
    };
    rt::writeItemLines(p, rows);
    EXPECT_EQ(rt::readFileBytes(p),
              rt::toSjis("\"済\",\"/data/PALVEXRX/SYO_DATA/2024_05_01_山田　花子.palv\"\r\n"
                         "\"表示－～, ソ:\",\"ｶﾀｶﾅ\",\"\"\r\n"));
    std::vector<std::string> flat;
    for (auto& r : rows) flat.insert(flat.end(), r.begin(), r.end());
    EXPECT_EQ(rt::readItems(p), flat);

    // Text CP932 cannot hold is refused and the old file stays as it was.
    EXPECT_EQ(errorOf([&] { rt::writeItemLines(p, {{"한"}}); }), rt::ERR_INVALID_CALL);
    EXPECT_EQ(rt::readItems(p), flat);
}

TEST_F(FilesTest, DirectoryListingAndFolders)
{
    EXPECT_TRUE(rt::listFiles(path("SYO_DATA")).empty());
    rt::makeFolder(path("SYO_DATA"));
    rt::makeFolder(path("SYO_DATA")); // already there
    rt::makeFolder(path("SYO_DATA/TUIK_DATA"));
    for (const char* n : {"2024_05_01_山田　花子.palv", "b.palv", ".hidden"}) rt::writeFileBytes(path("SYO_DATA/") + n, "");
    fs::create_symlink("b.palv", path("SYO_DATA/link.palv"));
    auto names = rt::listFiles(path("SYO_DATA"));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"2024_05_01_山田　花子.palv", "b.palv", "link.palv"}));

    EXPECT_EQ(errorOf([&] { rt::makeFolder(path("SYO_DATA/b.palv")); }), rt::ERR_DEVICE);
    EXPECT_EQ(errorOf([&] { rt::makeFolder(path("none/x")); }), rt::ERR_PATH);
    EXPECT_FALSE(rt::fileExists(path("SYO_DATA/TUIK_DATA")));
    EXPECT_FALSE(rt::folderExists(path("SYO_DATA/b.palv")));
    rt::removeFile(path("SYO_DATA/b.palv"));
    EXPECT_EQ(errorOf([&] { rt::removeFile(path("SYO_DATA/b.palv")); }), rt::ERR_PATH);
    EXPECT_EQ(rt::nativePath("SYO_DATA\\TUIK_DATA\\"), "SYO_DATA/TUIK_DATA/");
}

TEST(PathNames, FileNameAndBaseNameEndTheFolderAtEitherSeparator)
{
    struct Case { const char* path; const char* name; const char* base; };
    const Case cases[] = {
        {"/data/PALVEXRX/SYO_DATA/2024_05_01_山田　花子.palv", "2024_05_01_山田　花子.palv", "2024_05_01_山田　花子"},
        {"C:\\PALVEXRX\\SYO_DATA\\a.palv", "a.palv", "a"},
        {"/data/SYO_DATA\\b.kalv", "b.kalv", "b"},
        {"c:\\x/y\\z", "z", "z"},
        {"2024_05_01_表.ソ(09_05_07).palv", "2024_05_01_表.ソ(09_05_07).palv", "2024_05_01_表.ソ(09_05_07)"},
        {"/data/SYO_DATA/", "", ""},
        {"", "", ""},
        {"/data/.hidden", ".hidden", ""},
        {"/data.d/noext", "noext", "noext"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::fileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(rt::baseName(c.path), c.base) << c.path;
    }
}

TEST(FileErrors, ErrnoMapping)
{
    struct {
        int err, want;
    } cases[] = {
        {ENOENT, 63},    {ENOTDIR, 63},   {EACCES, 75},    {EPERM, 75},     {EAGAIN, 75},     {EBUSY, 75},
        {EROFS, 75},     {EISDIR, 75},    {EEXIST, 64},    {EINVAL, 64},    {ENOSPC, 61},     {EDQUOT, 61},
        {EIO, 57},       {ETIMEDOUT, 68}, {EHOSTDOWN, 68}, {ESTALE, 68},    {ECONNRESET, 68}, {ENETUNREACH, 68},
        {EMFILE, 67},    {ENOMEM, 7},     {EBADF, 57},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::errorNumberForErrno(c.err), c.want) << c.err;
}

// A read that fails for a reason other than absence (an I/O error: /proc/self/mem; a folder in
// the file's place) keeps the next whole rewrite of that path off, whatever is there by then and
// however the path is spelled; a read that succeeds lets it through again.
TEST_F(FilesTest, AFileWhoseReadFailedIsNotRewrittenUntilItReads)
{
    const std::string list = path("SINRYOU"), setting = path("KIKAN_B");
    fs::create_symlink("/proc/self/mem", list);
    fs::create_directory(setting);
    EXPECT_EQ(errorOf([&] { rt::readListFile(list); }), rt::ERR_DEVICE_IO);
    EXPECT_EQ(errorOf([&] { rt::readSettingFile(setting); }), rt::ERR_ACCESS);
    for (const auto& p : {list, setting}) {
        fs::remove(p);
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::fputs("kept", f);
        std::fclose(f);
    }
    EXPECT_EQ(errorOf([&] { rt::writeListFile(path("./x/../SINRYOU"), {"外科"}); }), rt::ERR_NOT_REWRITTEN);
    EXPECT_EQ(errorOf([&] { rt::writeSettingFile(setting, "7"); }), rt::ERR_NOT_REWRITTEN);
    EXPECT_EQ(rt::readFileBytes(list), "kept");
    EXPECT_EQ(rt::readFileBytes(setting), "kept");

    // Missing is no failure; a file read whole may be rewritten.
    EXPECT_EQ(errorOf([&] { rt::readLines(path("none")); }), rt::ERR_PATH);
    rt::writeLines(path("none"), {"a"});
    rt::writeListFile(list, {"外科"});
    EXPECT_EQ(rt::readListFile(list), std::vector<std::string>{"外科"});
}

// No room for the new text (a file size limit stands in for a full disk): the rewrite is refused
// as a full disk (61) and the file keeps what it held.
TEST_F(FilesTest, ARewriteWithoutRoomKeepsTheOldText)
{
    const std::string p = path("SINRYOU");
    rt::writeListFile(p, {"内科", "外科", "小児科"});
    const std::string before = rt::readFileBytes(p);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim {200, 200};
        setrlimit(RLIMIT_FSIZE, &lim);
        std::vector<std::string> many(40, "整形外科");
        _exit(errorOf([&] { rt::writeListFile(p, many); }));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), rt::ERR_DISK_FULL);
    EXPECT_EQ(rt::readFileBytes(p), before);
}

namespace {
// As on NFS, whose client refuses the flag: the move falls back to link + unlink.
bool refuseNoReplace = false;
} // namespace

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) noexcept
{
    if (refuseNoReplace && flags != 0) {
        errno = EINVAL;
        return -1;
    }
    using Real = int (*)(int, const char*, int, const char*, unsigned);
    return reinterpret_cast<Real>(dlsym(RTLD_NEXT, "renameat2"))(fromDir, from, toDir, to, flags);
}

// Processes moving their own files to one free name at once: one gets it, the rest are told,
// and every file stays whole; also where the file system refuses the exclusive rename.
TEST_F(FilesTest, OnlyOneMoveTakesAFreeName)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "link + unlink" : "renameat2");
        refuseNoReplace = refused;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::string target = path("2024_06_03_SAME.palv");
        constexpr int kMovers = 8;
        int ready[2], go[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> movers;
        for (int i = 0; i < kMovers; ++i) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                bool in = false;
                {
                    rt::TempFile temp(target, ".t-");
                    temp.write("mover " + std::to_string(i));
                    char c = 'r';
                    (void)!::write(ready[1], &c, 1);
                    (void)!::read(go[0], &c, 1);
                    in = temp.moveInIfFree(target);
                }
                _exit(in ? 10 + i : 0);
            }
            movers.push_back(child);
        }
        for (int i = 0; i < kMovers; ++i) {
            char c;
            ASSERT_EQ(::read(ready[0], &c, 1), 1);
        }
        const std::string all(kMovers, 'g');
        ASSERT_EQ(::write(go[1], all.data(), all.size()), kMovers);
        std::vector<int> winners;
        for (pid_t m : movers) {
            int status = 0;
            waitpid(m, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            if (WEXITSTATUS(status) >= 10)
                winners.push_back(WEXITSTATUS(status) - 10);
        }
        ASSERT_EQ(winners.size(), 1u);
        EXPECT_EQ(rt::readFileBytes(target), "mover " + std::to_string(winners[0]));
        // The others' files went with their openers: nothing else is left in the folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
        EXPECT_EQ(fs::hard_link_count(target), 1u);
        for (int fd : {ready[0], ready[1], go[0], go[1]})
            ::close(fd);
    }
    refuseNoReplace = false;
}

// Every writer in place refuses a link at its name, a dangling one included, as a file it may
// not reach (75): the file the link leads to keeps its bytes and a missing one is not made.
TEST_F(FilesTest, NoWriteInPlaceFollowsALink)
{
    const std::string sample = rt::toSjis("山田　太郎") + std::string(250, ' ');
    struct Case {
        const char* what;
        std::function<void(const std::string&)> write;
    };
    const Case cases[] = {
        {"record file", [](const std::string& p) { RecordFile(p, RecordFile::Mode::Create).write(1, "x"); }},
        {"record file that must exist",
         [](const std::string& p) {
             RecordFile f(p, RecordFile::Mode::MustExist);
             f.write(1, f.read(1));
         }},
        {"whole-file hold", [](const std::string& p) { rt::FileLock hold(p, true); }},
        {"text file", [](const std::string& p) { rt::writeLines(p, {"鈴木　花子"}); }},
        {"setting file", [](const std::string& p) { rt::writeSettingFile(p, "鈴木"); }},
        {"path record rewritten", [](const std::string& p) { rt::rewritePathFile(p, "鈴木"); }},
        {"default index", [](const std::string& p) { rt::writeDefaultIndex(p, 2); }},
        {"item lines", [](const std::string& p) { rt::writeItemLines(p, {{"a"}}); }},
    };
    fs::create_directory(path("root"));
    for (const Case& c : cases) {
        for (bool dangling : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (dangling ? ", dangling link" : ", link to a file"));
            const std::string outside = path("outside");
            const std::string name = path("root/F");
            fs::remove(outside);
            fs::remove(name);
            if (!dangling)
                rt::writeFileBytes(outside, sample);
            fs::create_symlink(outside, name);
            EXPECT_EQ(errorOf([&] { c.write(name); }), rt::ERR_ACCESS);
            EXPECT_TRUE(fs::is_symlink(name));
            if (dangling)
                EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
            else
                EXPECT_EQ(rt::readFileBytes(outside), sample);
        }
    }
}

// A rewrite beside the name keeps the old file's mode and, where the writer may give it, its
// group; a new file takes what a new file gets.
TEST_F(FilesTest, ARewriteKeepsTheModeAndGroup)
{
    const mode_t oldMask = ::umask(022);
    const std::string target = path("HOKENNI");
    rt::writeFileBytes(target, "old\r\n");
    ASSERT_EQ(::chmod(target.c_str(), 0664), 0);
    // A group of this user's other than the file's own, where there is one.
    gid_t groups[64];
    const int n = ::getgroups(64, groups);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    const gid_t first = st.st_gid;
    gid_t other = first;
    for (int i = 0; i < n; ++i)
        if (groups[i] != first)
            other = groups[i];
    if (::geteuid() == 0 && other == first)
        other = first == 50 ? 51 : 50;   // any group is the superuser's to give
    if (other != first) {
        ASSERT_EQ(::chown(target.c_str(), static_cast<uid_t>(-1), other), 0);
    }

    rt::writeListFile(target, {"山田", "鈴木"});
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(st.st_gid, other);
    EXPECT_EQ(rt::readFileBytes(target), rt::toSjis("\"山田\"\r\n\"鈴木\"\r\n"));

    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    rt::writeFileBytesReplacing(target, "x\r\n");
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    const std::string fresh = path("NEW");
    rt::writeFileReplacing(fresh, "y", ".n-");
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    ::umask(oldMask);
}

// A link at the target's name is replaced as a link: what it leads to is not written. A full
// disk leaves the old file and no temporary one.
TEST_F(FilesTest, ReplacingWritesBesideTheNameNeverThroughIt)
{
    const std::string outside = path("outside");
    rt::writeFileBytes(outside, "outside");
    fs::create_directory(path("share"));
    const std::string target = path("share/SINRYOU");
    fs::create_symlink(outside, target);

    rt::writeFileReplacing(target, "new\r\n", ".w-");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(rt::readFileBytes(target), "new\r\n");
    EXPECT_EQ(rt::readFileBytes(outside), "outside");

    rt::setWriteRoomForTests(3);
    EXPECT_EQ(errorOf([&] { rt::writeFileReplacing(target, "longer text", ".w-"); }), rt::ERR_DISK_FULL);
    rt::setWriteRoomForTests(std::nullopt);
    EXPECT_EQ(rt::readFileBytes(target), "new\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(path("share")), fs::directory_iterator()), 1);

    // A name already taken is never opened: the temporary file is always a new one of its own.
    rt::TempFile a(target, ".w-"), b(target, ".w-");
    EXPECT_NE(a.path(), b.path());
    EXPECT_EQ(fs::path(a.path()).parent_path(), fs::path(path("share")));
    EXPECT_EQ(fs::path(a.path()).filename().string().rfind(".w-", 0), 0u);
}
