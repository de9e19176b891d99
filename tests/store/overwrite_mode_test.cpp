// An overwrite of a stored prescription leaves its five files as shared as they were: the
// mode and group of each old file, which the other staff accounts' writes and locks need.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "app/core/module.h"
#include "app/store/stored_file.h"

using namespace palvex;
namespace fs = std::filesystem;

namespace {

StoredSet setWith(const std::string& drug)
{
    PrescriptionValues v;
    v.patientName = "山田　太郎";
    v.issueDate = "令和06年06月03日";
    v.drugRows = {drug};
    v.status = "1";
    return {storedLines(v), extrasItems(v), {true}, {false}, refillItems(v)};
}

struct stat statOf(const fs::path& p)
{
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st;
}

} // namespace

TEST(Overwrite, KeepsEachFilesModeAndGroup)
{
    resetModule();
    const mode_t oldMask = ::umask(022);
    const fs::path root = fs::path(::testing::TempDir()) / ("overwrite_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "SYO_DATA" / "TUIK_DATA");
    M.DATA_ROOT = root.string() + "/";
    const std::string stem = "2024_06_03_山田　太郎";
    const std::string stored = dataPath("SYO_DATA\\" + stem + ".palv");
    ASSERT_TRUE(writeStoredSet(stored, setWith("Rp1　ムコスタ錠"), SetMove::New));

    std::vector<fs::path> files{stored};
    for (const char* ext : {".talv", ".galv", ".kalv", ".salv"})
        files.push_back(root / "SYO_DATA" / "TUIK_DATA" / (stem + ext));
    // A group the writer may give: the superuser any, another user one of his own.
    gid_t group = statOf(stored).st_gid;
    if (::geteuid() == 0) {
        group = group == 50 ? 51 : 50;
    } else {
        gid_t groups[64];
        const int n = ::getgroups(64, groups);
        for (int i = 0; i < n; ++i)
            if (groups[i] != group)
                group = groups[i];
    }
    for (const fs::path& f : files) {
        ASSERT_EQ(::chmod(f.c_str(), 0664), 0);
        ASSERT_EQ(::chown(f.c_str(), static_cast<uid_t>(-1), group), 0);
    }

    ASSERT_TRUE(writeStoredSet(stored, setWith("Rp1　ガスター錠"), SetMove::Replace));
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.filename().string());
        const struct stat st = statOf(f);
        EXPECT_EQ(st.st_mode & 07777, 0664u);
        EXPECT_EQ(st.st_gid, group);
    }
    ::umask(oldMask);
    fs::remove_all(root);
    resetModule();
}
