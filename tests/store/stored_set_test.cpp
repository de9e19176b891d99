// The five files of a save against a crash at any of its moves, a name taken at the moment of
// the move, and links planted in the shared folders.
#include <gtest/gtest.h>

#include <cctype>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/core/module.h"
#include "app/store/stored_file.h"
#include "runtime/system/system.h"

using namespace palvex;
namespace fs = std::filesystem;

// The test program's own rename calls: in a child armed to die at its n-th move of a file,
// the move kills it first (kill -9 at that point); unarmed they are the C library's.
namespace {
int killAtMove = 0;
int movesSeen = 0;

void beforeMove()
{
    if (killAtMove > 0 && ++movesSeen == killAtMove)
        ::raise(SIGKILL);
}

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" int rename(const char* from, const char* to) noexcept
{
    beforeMove();
    return real<int (*)(const char*, const char*)>("rename")(from, to);
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) noexcept
{
    beforeMove();
    return real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromDir, from, toDir, to, flags);
}

extern "C" int link(const char* from, const char* to) noexcept
{
    beforeMove();
    return real<int (*)(const char*, const char*)>("link")(from, to);
}

// After the last of the five moves: the first removal that follows.
extern "C" int unlink(const char* path) noexcept
{
    if (killAtMove == 6 && movesSeen == 5)
        ::raise(SIGKILL);
    return real<int (*)(const char*)>("unlink")(path);
}

namespace {

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

StoredSet setOf(const std::string& drug, bool mark, const std::string& status)
{
    PrescriptionValues v;
    v.patientName = "山田　太郎";
    v.issueDate = "令和06年06月03日";
    v.drugRows = {drug};
    v.status = status;
    v.refillCount = status;
    return {storedLines(v), extrasItems(v), {mark}, {!mark}, refillItems(v)};
}

class StoredSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetModule();
        root = fs::path(::testing::TempDir()) / ("set_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fresh();
        M.DATA_ROOT = root.string() + "/";
    }
    void TearDown() override
    {
        fs::remove_all(root);
        resetModule();
    }
    void fresh()
    {
        fs::remove_all(root);
        fs::create_directories(root / "SYO_DATA" / "TUIK_DATA");
    }

    // Every entry of SYO_DATA and TUIK_DATA with its bytes ("-> target" for a link), but the
    // file the saves' moves are held by.
    std::map<std::string, std::string> folders() const
    {
        std::map<std::string, std::string> all;
        for (const char* sub : {"SYO_DATA", "SYO_DATA/TUIK_DATA"})
            for (const auto& e : fs::directory_iterator(root / sub)) {
                if ((e.is_directory() && !e.is_symlink()) || e.path().filename() == ".palv-moves.lck")
                    continue;
                const std::string key = std::string(sub) + "/" + e.path().filename().string();
                all[key] = e.is_symlink() ? "-> " + fs::read_symlink(e.path()).string() : bytesOf(e.path());
            }
        return all;
    }

    // Runs the save in a child process that dies at its n-th move; true when it died so.
    bool killedAt(int move, const std::string& path, const StoredSet& set, SetMove how)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            killAtMove = move;
            try {
                writeStoredSet(path, set, how);
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    fs::path root;
    const std::string stem = "2024_06_03_山田　太郎";
    std::string stored() const { return dataPath("SYO_DATA\\" + stem + ".palv"); }
};

} // namespace

// kill -9 before each of the five moves and after the last, then a start: the five files are
// wholly the old set or wholly the new one, and nothing else is left in either folder.
TEST_F(StoredSetTest, KilledAtAnyMoveTheNextStartLeavesWholeOldOrWholeNew)
{
    const StoredSet oldSet = setOf("Rp1　旧い処方", true, "1");
    const StoredSet newSet = setOf("Rp1　新しい処方", false, "2");
    writeStoredSet(stored(), newSet);
    const auto wholeNew = folders();
    ASSERT_EQ(wholeNew.size(), 5u);

    for (SetMove how : {SetMove::New, SetMove::Replace}) {
        for (int move = 1; move <= 6; ++move) {
            SCOPED_TRACE((how == SetMove::New ? "new save, move " : "overwrite, move ") + std::to_string(move));
            fresh();
            if (how == SetMove::Replace)
                writeStoredSet(stored(), oldSet);
            const auto wholeOld = folders();
            const bool killed = killedAt(move, stored(), newSet, how);
            if (move <= 5) {
                ASSERT_TRUE(killed);
            }

            removeStaleSaveFiles();
            const auto after = folders();
            EXPECT_TRUE(after == wholeOld || after == wholeNew)
                << after.size() << " entries, " << (after.count("SYO_DATA/" + stem + ".palv") ? "with" : "without")
                << " the prescription";
        }
    }

    // Cut after its prescription went in, then saved over by another terminal before the start:
    // nothing of the cut save is moved over the other terminal's five files.
    fresh();
    ASSERT_TRUE(killedAt(2, stored(), oldSet, SetMove::New));
    writeStoredSet(stored(), newSet);
    removeStaleSaveFiles();
    EXPECT_EQ(folders(), wholeNew);
}

// Set files of an ended process that do not hold a whole record of this host's own names are
// dropped at start; nothing they name is moved or removed.
TEST_F(StoredSetTest, DamagedSetFilesMoveNothing)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    std::string host = rt::computerName();
    for (char& c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
            c = '_';
    const std::string own = ".palv-" + host + "-" + std::to_string(child) + "-";

    writeStoredSet(stored(), setOf("Rp1　処方", true, "1"));
    std::ofstream(root / "SYO_DATA/TUIK_DATA/waiting.tmp", std::ios::binary) << "waiting";
    const auto before = folders();
    struct stat st {};
    ASSERT_EQ(::stat(stored().c_str(), &st), 0);
    const std::string inode = std::to_string(st.st_ino);
    const std::string palv = stem + ".palv\n";
    std::string others;
    for (const char* t : {"b", "c", "d", "e"})
        others += own + t + ".tmp\n";
    const std::vector<std::string> damaged = {
        "",
        "PALVEX SET 1\n" + inode + "\n" + palv,                                           // cut short
        "PALVEX SET 1\n" + inode + "\n" + palv + own + "a.tmp\nwaiting.tmp\nwaiting.tmp\nwaiting.tmp\nwaiting.tmp\n",  // not ours
        "PALVEX SET 1\n" + inode + "\n../" + palv + own + "a.tmp\n" + others,              // out of SYO_DATA
        "PALVEX SET 1\n99999999999999999999999\n" + palv + own + "a.tmp\n" + others,      // no inode
        std::string(3000, '\xff') + std::string(4, '\0'),
    };
    for (size_t i = 0; i < damaged.size(); ++i)
        std::ofstream(root / "SYO_DATA" / (own + "set-" + std::to_string(i) + ".tmp"), std::ios::binary) << damaged[i];

    removeStaleSaveFiles();
    EXPECT_EQ(folders(), before);
}

// Another terminal's prescription put in after the check: the new save takes nothing of it
// and leaves nothing of its own.
TEST_F(StoredSetTest, ANewSaveFindingItsNameTakenTouchesNothing)
{
    writeStoredSet(stored(), setOf("Rp1　他の端末", true, "1"));
    const auto theirs = folders();
    EXPECT_FALSE(writeStoredSet(stored(), setOf("Rp1　この端末", false, "2"), SetMove::New));
    EXPECT_EQ(folders(), theirs);
}

// Links planted at the temporary names of earlier versions and at the prescription's name,
// leading out of the data root: the save writes beside them, never through them, stores no
// link, and the start removes those of ended processes as links.
TEST_F(StoredSetTest, PlantedLinksChangeNothingOutsideTheDataRoot)
{
    const fs::path outside = root.string() + "_outside";
    fs::create_directories(outside);
    const auto outsideFile = [&](const std::string& name) {
        const fs::path p = outside / name;
        std::ofstream(p, std::ios::binary) << "outside";
        return p;
    };
    std::string host = rt::computerName();
    for (char& c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
            c = '_';
    const fs::path victim = outsideFile("victim");
    const std::string own = ".palv-" + host + "-" + std::to_string(::getpid()) + "-";
    for (const char* sub : {"SYO_DATA", "SYO_DATA/TUIK_DATA"})
        for (int k = 1; k <= 400; ++k)
            fs::create_symlink(victim, root / sub / (own + std::to_string(k) + ".tmp"));
    const fs::path target = outsideFile("target");
    fs::create_symlink(target, root / "SYO_DATA" / (stem + ".palv"));

    writeStoredSet(stored(), setOf("Rp1　処方", true, "1"));
    EXPECT_EQ(bytesOf(victim), "outside");
    EXPECT_EQ(bytesOf(target), "outside");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(stored())));
    EXPECT_EQ(readStoredPrescription(stored()).at(46), "Rp1　処方");
    for (const char* ext : {".talv", ".galv", ".kalv", ".salv"})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root / "SYO_DATA/TUIK_DATA" / (stem + ext)))) << ext;

    // Links at the names of an ended process: removed, not followed.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const fs::path stale = root / "SYO_DATA" / (".palv-" + host + "-" + std::to_string(child) + "-1.tmp");
    fs::create_symlink(victim, stale);
    removeStaleSaveFiles();
    EXPECT_FALSE(fs::exists(fs::symlink_status(stale)));
    EXPECT_EQ(bytesOf(victim), "outside");
    fs::remove_all(outside);
}
