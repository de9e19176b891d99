// A save on a disk that fills on the way: a new prescription is stored whole or not at all, an
// overwrite keeps the old files byte for byte; either way the user is told and the form stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include <sys/mount.h>
#include <sys/statvfs.h>

#include "app/core/module.h"
#include "runtime/files/file_error.h"
#include "runtime/files/text_file.h"
#include "tests/support/seams.h"
#include "tests/save/save_fixture.h"

namespace palvex::test {
namespace {

namespace fs = std::filesystem;

const std::string kStem = "2024_06_03_山田　太郎";

class FullDisk : public SaveTest {
protected:
    void TearDown() override
    {
        rt::setWriteRoomForTests(std::nullopt);
        if (mounted_)
            ::umount2(fs::absolute("SYO_DATA").c_str(), MNT_DETACH);
        SaveTest::TearDown();
    }

    // Every file of SYO_DATA and TUIK_DATA, temporary ones included, with its bytes.
    static std::map<std::string, std::string> files()
    {
        std::map<std::string, std::string> all;
        for (const char* folder : {"SYO_DATA", "SYO_DATA/TUIK_DATA"})
            for (const auto& e : fs::directory_iterator(folder))
                if (e.is_regular_file() && e.path().filename() != "filler")
                    all[e.path().string()] = bytes(e.path().string());
        return all;
    }

    // 「保存」, Yes, 済; FORM11's 上書き保存 when the name is taken. True when the form was cleared.
    bool saveAs(const std::string& drugs, bool overwrite)
    {
        h.dialogs.shown.clear();
        fillMinimal();
        M.EDIT53->setText(drugs);
        M.CHANGE_COUNT = 3;
        h.answer(rt::IDYES);
        h.answer(rt::IDOK);   // the failure's message, when it comes
        presses = {"BUTTON142"};
        if (overwrite)
            presses.push_back("BUTTON133");
        save();
        h.dialogs.answers.clear();
        return M.EDIT33->text().empty();
    }

    void expectRefusedWithTheFormKept(const std::string& drugs)
    {
        ASSERT_EQ(titlesShown(), (std::vector<std::string>{"保存", "SORRY  !"}));
        EXPECT_EQ(h.dialogs.shown[1].text.rfind("Can't access  !", 0), 0u);
        EXPECT_EQ(M.EDIT33->text(), "山田　太郎");
        EXPECT_EQ(M.EDIT53->text(), drugs);
        EXPECT_EQ(M.CHANGE_COUNT, 3);
    }

    // SYO_DATA as a tmpfs of 300 KB; false when this machine refuses the mount.
    bool mountSmallDisk()
    {
        const std::string at = fs::absolute("SYO_DATA").string();
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=300k") != 0)
            return false;
        mounted_ = true;
        fs::create_directories("SYO_DATA/TUIK_DATA");
        return true;
    }

    static long long freeBytes()
    {
        struct statvfs st {};
        ::statvfs("SYO_DATA", &st);
        return static_cast<long long>(st.f_bavail) * st.f_frsize;
    }

    // Takes the disk's room down to `kb` kilobytes with a file of its own.
    static void leaveFree(long long kb)
    {
        fs::remove("SYO_DATA/filler");
        const long long fill = freeBytes() - kb * 1024;
        if (fill > 0)
            rt::writeFileBytes("SYO_DATA/filler", std::string(static_cast<size_t>(fill), 'x'));
        EXPECT_LE(freeBytes(), kb * 1024);
    }

    bool mounted_ = false;
};

const std::string kDrugs = "Rp1　カロナール錠２００ｍｇ　３錠\r\n　　分３　毎食後　５日分";
const std::string kOtherDrugs = "Rp1　ムコダイン錠５００ｍｇ　３錠\r\n　　分３　毎食後　７日分";

// Room for none, some or all but the last byte of the five files, counted at the file layer.
TEST_F(FullDisk, WritesThatRunOutOfRoomLeaveNoHalfSaveAndKeepAnOverwrittenSet)
{
    ASSERT_TRUE(saveAs(kDrugs, false));
    const std::map<std::string, std::string> stored = files();
    ASSERT_EQ(stored.size(), 5u);
    long long total = 0;
    for (const auto& [name, data] : stored)
        total += static_cast<long long>(data.size());

    // The save refused at each room, the form kept; then what the files must show.
    const auto refusedAtEachRoom = [&](const std::string& drugs, bool overwrite, const std::function<void()>& left) {
        for (long long room : {0LL, 100LL, total / 2, total - 1}) {
            SCOPED_TRACE(room);
            rt::setWriteRoomForTests(room);
            EXPECT_FALSE(saveAs(drugs, overwrite));
            rt::setWriteRoomForTests(std::nullopt);
            expectRefusedWithTheFormKept(drugs);
            left();
        }
    };
    // An overwrite: the old five, byte for byte.
    refusedAtEachRoom(kOtherDrugs, true, [&] { EXPECT_EQ(files(), stored); });

    for (const auto& [name, data] : stored)
        fs::remove(name);
    M.LIST2->clearItems();
    // A new save: nothing of it, and nothing listed.
    refusedAtEachRoom(kDrugs, false, [&] {
        EXPECT_TRUE(files().empty());
        EXPECT_EQ(M.LIST2->count(), 0);
    });

    // With room again the same save goes through whole.
    EXPECT_TRUE(saveAs(kDrugs, false));
    EXPECT_EQ(files(), stored);
}

// The same on a real small disk, its room taken down to a few pages.
TEST_F(FullDisk, SmallTmpfsNearlyFull)
{
    if (!mountSmallDisk())
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    ASSERT_TRUE(saveAs(kDrugs, false));
    const std::map<std::string, std::string> stored = files();
    ASSERT_EQ(stored.size(), 5u);

    for (long long kb : {0, 4, 8, 12, 16}) {
        SCOPED_TRACE(kb);
        leaveFree(kb);
        EXPECT_FALSE(saveAs(kOtherDrugs, true));
        expectRefusedWithTheFormKept(kOtherDrugs);
        EXPECT_EQ(files(), stored);
    }

    fs::remove("SYO_DATA/filler");
    for (const auto& [name, data] : stored)
        fs::remove(name);
    M.LIST2->clearItems();
    for (long long kb : {0, 4, 8, 12, 16}) {
        SCOPED_TRACE(kb);
        leaveFree(kb);
        EXPECT_FALSE(saveAs(kDrugs, false));
        expectRefusedWithTheFormKept(kDrugs);
        EXPECT_TRUE(files().empty());
        EXPECT_EQ(M.LIST2->count(), 0);
    }

    // Six pages are enough: the five files and the set file that names their moves.
    leaveFree(24);
    EXPECT_TRUE(saveAs(kDrugs, false));
    EXPECT_EQ(files(), stored);
}

} // namespace
} // namespace palvex::test
