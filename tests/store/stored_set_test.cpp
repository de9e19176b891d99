// The five files of a save against a crash at any of its moves, a name taken at the moment of
// the move, and links planted in the shared folders.
#include <gtest/gtest.h>

#include <cctype>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <map>
#include <sstream>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/core/module.h"
#include "app/store/stored_file.h"
#include "runtime/files/file_set.h"
#include "runtime/system/system.h"

using namespace palvex;
namespace fs = std::filesystem;

// The test program's own rename calls: in a child armed to die at its n-th move of a file,
// the move kills it first (kill -9 at that point); unarmed they are the C library's.
namespace {
int killAtMove = 0;
int movesSeen = 0;
bool failSyncsAfterMoves = false;

void beforeMove()
{
    if (++movesSeen == killAtMove)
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

// Armed, a sync after the fifth move fails as a share's can.
extern "C" int fsync(int fd) noexcept
{
    if (failSyncsAfterMoves && movesSeen >= 5) {
        errno = EIO;
        return -1;
    }
    return real<int (*)(int)>("fsync")(fd);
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
            movesSeen = 0;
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
    std::vector<std::string> damaged = {
        "",
        "PALVEX SET 1\n" + inode + "\n" + palv,                                           // cut short
        "PALVEX SET 1\n" + inode + "\n" + palv + own + "a.tmp\nwaiting.tmp\nwaiting.tmp\nwaiting.tmp\nwaiting.tmp\n",  // not ours
        "PALVEX SET 1\n" + inode + "\n../" + palv + own + "a.tmp\n" + others,              // out of SYO_DATA
        "PALVEX SET 1\n99999999999999999999999\n" + palv + own + "a.tmp\n" + others,      // no inode
        std::string(3000, '\xff') + std::string(4, '\0'),
    };
    // The same in this version's record, whose prescription would count as in: the record whole
    // but for one line. A companion's temporary file must be one of the save's dot names.
    const std::optional<rt::FileIdentity> id = rt::identityOf(stored());
    ASSERT_TRUE(id);
    const std::string ident = std::to_string(id->device) + " " + std::to_string(id->inode) + " " + std::to_string(id->birth) +
                              " " + std::to_string(id->modified) + " " + std::to_string(id->size) + " " +
                              std::to_string(id->hash) + " 0\n";
    const auto current = [&](const std::string& talvTemp, const std::string& talv, const std::string& end) {
        return "PALVEX SET 2\n1\nTUIK_DATA/.palv-moves.lck\n2\nM\n" + own + "a.tmp\n" + palv + ident + "M\n" + talvTemp +
               "\n" + talv + "\n" + ident + end;
    };
    const std::string talv = "TUIK_DATA/" + stem + ".talv";
    damaged.push_back(current("TUIK_DATA/waiting.tmp", talv, "END\n"));                  // not ours
    damaged.push_back(current("TUIK_DATA/../TUIK_DATA/" + own + "b.tmp", talv, "END\n")); // a path upwards
    damaged.push_back(current("TUIK_DATA/" + own + "b.tmp", "/" + talv, "END\n"));       // a path from the root
    damaged.push_back(current("TUIK_DATA/" + own + "b.tmp", talv, ""));                  // cut short
    std::ofstream(root / "SYO_DATA/TUIK_DATA" / (own + "b.tmp"), std::ios::binary) << "waiting b";
    for (size_t i = 0; i < damaged.size(); ++i)
        std::ofstream(root / "SYO_DATA" / (own + "set-" + std::to_string(i) + ".tmp"), std::ios::binary) << damaged[i];

    removeStaleSaveFiles();   // b.tmp, an ended writer's, removed and not moved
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

namespace {

// A small ext4 volume of its own through a loop device, where the test may mount one.
struct Ext4Volume {
    fs::path image, mount;
    bool mounted = false;
    explicit Ext4Volume(const fs::path& base) : image(base.string() + ".img"), mount(base.string() + "_mnt")
    {
        if (::geteuid() != 0)
            return;
        fs::create_directories(mount);
        std::ofstream(image, std::ios::binary).close();
        fs::resize_file(image, 16 << 20);
        const std::string made = "mkfs.ext4 -q -F '" + image.string() + "' >/dev/null 2>&1 && mount -o loop '" +
                                 image.string() + "' '" + mount.string() + "' >/dev/null 2>&1";
        mounted = std::system(made.c_str()) == 0;
    }
    ~Ext4Volume()
    {
        if (mounted)
            std::system(("umount '" + mount.string() + "'").c_str());
        std::error_code ec;
        fs::remove(mount, ec);
        fs::remove(image, ec);
    }
};

// The name of the one set file left in SYO_DATA.
fs::path setFileIn(const fs::path& folder)
{
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find("-set-") != std::string::npos)
            return e.path();
    return {};
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
        lines.push_back(text.substr(from, nl - from));
    return lines;
}

// The seam where the volume does not hand the number out again: the killed set's record of its
// prescription is given the device and inode numbers that the name holds now.
void handOverNumbers(const fs::path& setFile, const rt::FileIdentity& now)
{
    std::vector<std::string> lines = linesOf(bytesOf(setFile));
    if (lines.size() > 7 && lines[0] == "PALVEX SET 2") {
        std::istringstream fields(lines[7]);
        std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
        f.at(0) = std::to_string(now.device);
        f.at(1) = std::to_string(now.inode);
        lines[7].clear();
        for (const std::string& x : f)
            lines[7] += (lines[7].empty() ? "" : " ") + x;
    } else if (lines.size() > 1) {
        lines[1] = std::to_string(now.inode);   // an earlier version's record: the number alone
    }
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    std::ofstream(setFile, std::ios::binary | std::ios::trunc) << text;
}

// The entries that are no temporary or set file.
std::map<std::string, std::string> storedOnly(const std::map<std::string, std::string>& all)
{
    std::map<std::string, std::string> out;
    for (const auto& [key, bytes] : all)
        if (key.find("/.") == std::string::npos)
            out[key] = bytes;
    return out;
}

} // namespace

// Killed after its prescription went in; another terminal then saves over it twice, and its
// second temporary prescription takes the inode number the killed one had, as ext4 hands the
// lowest free number out again. The start leaves the later save whole, 20 rounds. On a volume
// of its own where the test may mount one; a round whose number was not reused (and every round
// where no volume could be mounted) hands the killed record the number the name holds now.
TEST_F(StoredSetTest, ACutSaveNeverRollsOverALaterSaveThatTookItsInodeNumber)
{
    Ext4Volume volume(fs::path(::testing::TempDir()) / ("palvex_ext4_" + std::to_string(::getpid())));
    struct RootBack {
        fs::path& root;
        fs::path was;
        ~RootBack() { root = was; M.DATA_ROOT = was.string() + "/"; }
    } back{root, root};
    if (volume.mounted) {
        root = volume.mount;
        M.DATA_ROOT = root.string() + "/";
    } else {
        std::cerr << "[   NOTE   ] no loop-mounted ext4 volume here (not root, or the mount refused): "
                     "the recorded inode number is handed over in every round\n";
    }
    int reused = 0;
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(root / "SYO_DATA");
        fs::create_directories(root / "SYO_DATA" / "TUIK_DATA");
        ASSERT_TRUE(killedAt(2, stored(), setOf("Rp1　切れた保存", true, "2"), SetMove::New));
        const std::optional<rt::FileIdentity> cut = rt::identityOf(stored());
        ASSERT_TRUE(cut);
        writeStoredSet(stored(), setOf("Rp1　他の端末の一回目", false, "1"));
        writeStoredSet(stored(), setOf("Rp1　他の端末の二回目", false, "0"));
        const auto later = storedOnly(folders());
        ASSERT_EQ(later.size(), 5u);
        const std::optional<rt::FileIdentity> now = rt::identityOf(stored());
        ASSERT_TRUE(now);
        if (now->device == cut->device && now->inode == cut->inode)
            ++reused;
        else
            handOverNumbers(setFileIn(root / "SYO_DATA"), *now);

        removeStaleSaveFiles();
        EXPECT_EQ(folders(), later);
    }
    std::cerr << "[   NOTE   ] " << reused << " of 20 rounds reused the number on their own\n";
    if (volume.mounted) {
        EXPECT_GT(reused, 0) << "the ext4 volume never handed the number out again";
    }
}

// A companion that cannot be moved in at the start (a folder at its name): the set and the
// temporary files it names stay, through a second start as well; once the folder is gone the
// next start finishes the set.
TEST_F(StoredSetTest, ASetKeptForItsObstacleKeepsItsFilesAndIsFinishedOnceItIsGone)
{
    const StoredSet newSet = setOf("Rp1　新しい処方", false, "2");
    writeStoredSet(stored(), newSet);
    const auto wholeNew = folders();
    fresh();
    ASSERT_TRUE(killedAt(2, stored(), newSet, SetMove::New));
    const fs::path talv = root / "SYO_DATA/TUIK_DATA" / (stem + ".talv");
    fs::create_directory(talv);
    const auto waiting = folders();
    ASSERT_EQ(waiting.size(), 6u);   // the prescription, the set file, four temporary files

    removeStaleSaveFiles();
    EXPECT_EQ(folders(), waiting);
    removeStaleSaveFiles();
    EXPECT_EQ(folders(), waiting);

    fs::remove(talv);
    removeStaleSaveFiles();
    EXPECT_EQ(folders(), wholeNew);
}

// Killed after its prescription went in (a new save and an overwrite); another terminal then
// opens it (its refill file made empty where none was) and changes its status in place. The
// start finishes the cut save but keeps the later status: the extras line as the status change
// wrote it, every other file the cut save's, no temporary or set file left.
TEST_F(StoredSetTest, ACutSaveFinishedAtTheStartKeepsAStatusChangedSince)
{
    const StoredSet oldSet = setOf("Rp1　旧い処方", true, "0");
    const StoredSet cutSet = setOf("Rp1　切れた保存", false, "2");
    writeStoredSet(stored(), cutSet);
    const auto wholeCut = folders();
    const CompanionPaths companions = companionPaths(stored());
    const std::string extrasKey = "SYO_DATA/TUIK_DATA/" + stem + ".talv";

    for (SetMove how : {SetMove::New, SetMove::Replace}) {
        SCOPED_TRACE(how == SetMove::New ? "new save" : "overwrite");
        fresh();
        if (how == SetMove::Replace)
            writeStoredSet(stored(), oldSet);
        ASSERT_TRUE(killedAt(2, stored(), cutSet, how));
        // Past the file system's clock step, as a person's status change comes later.
        ::usleep(20000);
        readRefill(companions.refill);
        ExtrasItems items{};
        if (const std::optional<ExtrasItems> read = readExtras(companions.extras))
            items = *read;
        items[extras_item::STATUS - 1] = "1";
        writeExtras(companions.extras, items);
        auto expected = wholeCut;
        expected[extrasKey] = bytesOf(companions.extras);

        removeStaleSaveFiles();
        const auto after = folders();
        EXPECT_EQ(after.size(), expected.size());   // no temporary or set file left
        for (const auto& [key, bytes] : expected)
            EXPECT_TRUE(after.count(key) && after.at(key) == bytes) << key << " is not as expected";
        EXPECT_EQ(readExtras(companions.extras).value()[extras_item::STATUS - 1], "1");
    }
}

// A writer is known by its pid, its start time and the boot it ran in: a set whose pid a running
// process holds now is settled, and so are temporary files of another start or boot of a running
// pid and those of a zombie; this process's own stay.
TEST_F(StoredSetTest, WritersAreJudgedByBootAndStartTimeAndAZombieHasEnded)
{
    const StoredSet newSet = setOf("Rp1　新しい処方", false, "2");
    writeStoredSet(stored(), newSet);
    const auto wholeNew = folders();
    fresh();
    ASSERT_TRUE(killedAt(2, stored(), newSet, SetMove::New));

    // The killed writer's names and record given this running process's pid.
    const std::string host = ".palv-" + rt::hostTag() + "-";
    const fs::path setFile = setFileIn(root / "SYO_DATA");
    ASSERT_FALSE(setFile.empty());
    const std::string setName = setFile.filename().string();
    const std::string deadPid = setName.substr(host.size(), setName.find_first_not_of("0123456789", host.size()) - host.size());
    const std::string from = host + deadPid, to = host + std::to_string(::getpid());
    const auto retold = [&](std::string s) {
        for (size_t at; (at = s.find(from)) != std::string::npos;)
            s.replace(at, from.size(), to);
        return s;
    };
    std::vector<fs::path> killedNames;
    for (const char* sub : {"SYO_DATA", "SYO_DATA/TUIK_DATA"})
        for (const auto& e : fs::directory_iterator(root / sub))
            if (e.path().filename().string().rfind(from, 0) == 0)
                killedNames.push_back(e.path());
    ASSERT_EQ(killedNames.size(), 5u);   // the set file and four temporary files
    const std::string record = retold(bytesOf(setFile));
    for (const fs::path& p : killedNames)
        fs::rename(p, p.parent_path() / retold(p.filename().string()));
    std::ofstream(root / "SYO_DATA" / retold(setName), std::ios::binary | std::ios::trunc) << record;
    removeStaleSaveFiles();
    EXPECT_EQ(folders(), wholeNew);

    // Temporary files alone.
    const std::string self = rt::writerTag();   // pid_start_boot
    const size_t u1 = self.find('_'), u2 = self.find('_', u1 + 1);
    const std::string pid = self.substr(0, u1), start = self.substr(u1 + 1, u2 - u1 - 1), boot = self.substr(u2 + 1);
    std::string otherBoot = boot.empty() ? "0" : boot;
    otherBoot[0] = otherBoot[0] == '0' ? '1' : '0';
    const pid_t zombie = ::fork();
    if (zombie == 0) {
        std::ofstream(root / "SYO_DATA" / (rt::ownTempPrefix(".palv") + "z.tmp"), std::ios::binary) << "zombie";
        ::_exit(0);
    }
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, zombie, &info, WEXITED | WNOWAIT), 0);   // ended, not reaped
    const std::vector<std::string> ended = {
        host + pid + "_" + std::to_string(std::stoull(start) + 1) + "_" + boot + "-a.tmp",
        host + pid + "_" + start + "_" + otherBoot + "-b.tmp",
    };
    const std::string own = rt::ownTempPrefix(".palv") + "c.tmp";
    for (const std::string& name : ended)
        std::ofstream(root / "SYO_DATA/TUIK_DATA" / name, std::ios::binary) << "ended";
    std::ofstream(root / "SYO_DATA/TUIK_DATA" / own, std::ios::binary) << "running";
    auto expected = folders();
    for (const std::string& name : ended)
        expected.erase("SYO_DATA/TUIK_DATA/" + name);
    for (auto it = expected.begin(); it != expected.end();)
        it = it->second == "zombie" ? expected.erase(it) : std::next(it);
    ASSERT_EQ(expected.size(), 6u);

    removeStaleSaveFiles();
    EXPECT_EQ(folders(), expected);
    ::waitpid(zombie, nullptr, 0);
}

// A save whose five files are in is done, though the folders' last sync fails.
TEST_F(StoredSetTest, AFailedFolderSyncAfterTheFiveMovesIsNoFailedSave)
{
    movesSeen = 0;
    failSyncsAfterMoves = true;
    bool written = false;
    EXPECT_NO_THROW(written = writeStoredSet(stored(), setOf("Rp1　処方", true, "1"), SetMove::New));
    failSyncsAfterMoves = false;
    EXPECT_TRUE(written);
    EXPECT_EQ(folders().size(), 5u);
    EXPECT_EQ(readStoredPrescription(stored()).at(46), "Rp1　処方");
}

// A set file of the earlier version names the prescription by its inode number alone, which
// may be another file's by now: it is undone, never rolled forward. Its temporary files go,
// and what stands under the prescription's names is left as it is.
TEST_F(StoredSetTest, ASetOfTheEarlierVersionIsUndone)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string own = ".palv-" + rt::hostTag() + "-" + std::to_string(child) + "-";

    writeStoredSet(stored(), setOf("Rp1　後の保存", false, "1"));
    const auto later = folders();
    struct stat st {};
    ASSERT_EQ(::stat(stored().c_str(), &st), 0);
    std::string record = "PALVEX SET 1\n" + std::to_string(st.st_ino) + "\n" + stem + ".palv\n" + own + "a.tmp\n";
    for (const char* t : {"b", "c", "d", "e"}) {
        record += own + t + ".tmp\n";
        std::ofstream(root / "SYO_DATA/TUIK_DATA" / (own + t + ".tmp"), std::ios::binary) << "earlier " << t;
    }
    std::ofstream(root / "SYO_DATA" / (own + "set-1.tmp"), std::ios::binary) << record;

    removeStaleSaveFiles();
    EXPECT_EQ(folders(), later);
}
