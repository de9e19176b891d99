// TIMER3's refresh over a clinic's worth of stored prescriptions: a refresh that finds nothing
// changed leaves the list as it is shown and reads no stored file again; a file added, removed
// or rewritten by another terminal shows all the same.
#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <thread>

#include "app/core/module.h"
#include "app/print/form8.h"
#include "app/store/file_list_row.h"
#include "app/store/stored_file.h"
#include "runtime/forms/events.h"
#include "runtime/text/text.h"
#include "tests/batch_select/batch_fixture.h"
#include "tests/support/paints.h"

namespace palvex::test {
namespace {

// Bytes this process has taken in through read calls so far.
long long bytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

std::string patientFile(int i)
{
    char name[64];
    std::snprintf(name, sizeof name, "2024_06_01_患者%03d.palv", i);
    return name;
}

// A file written again in place, its write time put back as it was: what another terminal's
// save within the same second (or a clock behind this one) leaves.
void rewriteKeepingTime(const std::string& path, const std::function<void()>& write)
{
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0) << path;
    write();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size) << "the rewrite should keep the size";
}

class RefreshOverAClinic : public BatchSelectTest {
protected:
    void SetUp() override
    {
        BatchSelectTest::SetUp();
        copyBatchFixtures();
        // With drug lines as long as a real prescription's, so that reading them shows.
        const std::vector<std::string> drugs(60, "Rp1) アムロジピン錠５ｍｇ　１錠　分１　朝食後　３０日分");
        for (int i = 0; i < 156; ++i)
            writeStored(patientFile(i), {{5, "山田　太郎"}, {30, "令和06年06月01日"}}, drugs);
        openForm8();
        ASSERT_EQ(ctl("LIST6").count(), 160);
        // A refresh keeps only what was written a while before it read it.
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        const long long before = bytesRead();
        SAIHYOUJI_2();
        readingAll = bytesRead() - before;
        ASSERT_GT(readingAll, 156 * 3000);
    }

    QImage shown() { return ctl("LIST6").widget()->grab().toImage(); }
    QListWidget& widget() { return *qobject_cast<QListWidget*>(ctl("LIST6").widget()); }

    long long readingAll = 0;   // what the first refresh read
};

TEST_F(RefreshOverAClinic, NothingChangedLeavesTheListAndReadsNoStoredFile)
{
    rt::Control& list = ctl("LIST6");
    const QListWidgetItem* first = widget().item(0);
    const std::vector<std::string> before = rows();
    const QImage fresh = shown();

    // Scrolled by the user, nothing chosen: the tick runs and the list is back at its start.
    list.setTopIndex(60);
    ASSERT_NE(shown(), fresh);
    ASSERT_TRUE(timerOn());
    long long read = bytesRead();
    rt::postEvent("TIMER3", "TIMER");
    h.runQueue();
    read = bytesRead() - read;
    EXPECT_LT(read, readingAll / 20) << "read " << read << " of " << readingAll;
    EXPECT_EQ(widget().item(0), first) << "the rows were replaced";
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(list.topIndex(), 0);
    EXPECT_EQ(shown(), fresh);

    // Rows chosen from code and the caret on one: a refresh drops them as a relist does.
    list.setSelected(3, true);
    list.setSelected(5, true);
    list.setListIndex(5);
    ASSERT_NE(shown(), fresh);
    SAIHYOUJI_2();
    EXPECT_EQ(selectedRows(), std::vector<int>{});
    EXPECT_EQ(list.listIndex(), -1);
    EXPECT_EQ(widget().item(0), first);
    EXPECT_EQ(shown(), fresh);
}

// The refresh runs every two seconds all day: when nothing changed, nothing is painted again but
// the doctor list it fills anew (the list and the emptied search boxes were repainted whole).
TEST_F(RefreshOverAClinic, NothingChangedPaintsOnlyTheDoctorList)
{
    QWidget* window = ctl("LIST6").widget()->window();
    window->show();
    QCoreApplication::processEvents();
    // The first tick after the list took the focus drops the caret Qt put on its first row.
    SAIHYOUJI_2();
    QCoreApplication::processEvents();
    const QRect doctors = ctl("COMBO12").widget()->geometry();
    rt::test::Paints paints(window);
    SAIHYOUJI_2();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_FALSE(paints.painted.empty()) << "the doctor list is filled anew and shows it";
    for (const rt::test::Paints::Paint& p : paints.painted) {
        SCOPED_TRACE(p.control);
        EXPECT_TRUE(doctors.contains(p.area)) << "painted " << p.area.x() << "," << p.area.y() << " "
                                              << p.area.width() << "x" << p.area.height();
    }
}

TEST_F(RefreshOverAClinic, ChangesOnDiskShowAsAFullRelistShowsThem)
{
    const std::string rewritten = "SYO_DATA/" + patientFile(7);
    const std::string fresh = "SYO_DATA/2024_07_01_新規　患者.palv";
    const std::string tanakaExtras = companionPaths("SYO_DATA/" + kTanaka).extras;
    struct Change {
        const char* what;
        std::function<void()> apply;
        std::function<void()> expect;
    };
    const std::vector<Change> changes = {
        {"added",
         [&] { writeStored("2024_07_01_新規　患者.palv", {{5, "新規　患者"}}); },
         [&] { EXPECT_EQ(listedNames()[0], "2024_07_01_新規　患者.palv"); }},
        {"removed",
         [&] { std::filesystem::remove("SYO_DATA/" + kTakahashi); },
         [&] {
             const std::vector<std::string> names = listedNames();
             EXPECT_EQ(std::count(names.begin(), names.end(), kTakahashi), 0);
             EXPECT_EQ(names.size(), 160u);
         }},
        {"rewritten in place, same size and time",
         [&] {
             rewriteKeepingTime(rewritten, [&] {
                 writeStored(patientFile(7), {{5, "佐藤　次郎"}, {30, "令和06年06月01日"}},
                             std::vector<std::string>(60, "Rp1) アムロジピン錠５ｍｇ　１錠　分１　朝食後　３０日分"));
             });
         },
         [&] {
             const std::vector<std::string> r = rows();
             const auto row = std::find_if(r.begin(), r.end(), [&](const std::string& s) { return fileListRowPath(s) == rewritten; });
             ASSERT_NE(row, r.end());
             EXPECT_EQ(column(*row, 6, 16), rt::padRightB("佐藤　次郎", 16));
         }},
        {"status changed by the other terminal",
         [&] {
             rewriteKeepingTime(tanakaExtras, [&] {
                 // Item 8, the status, from 属 to 済, the record otherwise as it was.
                 std::string record = bytes(tanakaExtras);
                 const size_t at = record.find(",\"2\",");
                 ASSERT_NE(at, std::string::npos);
                 record[at + 2] = '1';
                 writeBytes(tanakaExtras, record);
             });
         },
         [&] {
             const std::vector<std::string> r = rows();
             const auto row = std::find_if(r.begin(), r.end(), [&](const std::string& s) {
                 return fileListRowPath(s) == "SYO_DATA/" + kTanaka;
             });
             ASSERT_NE(row, r.end());
             EXPECT_EQ(column(*row, 128, 10), rt::padRightB("済", 10));
         }},
        {"written, read by a refresh and rewritten at once",
         [&] {
             writeStored("2024_07_01_新規　患者.palv", {{5, "新規　一郎"}});
             SAIHYOUJI_2();
             ASSERT_EQ(column(rows()[0], 6, 16), rt::padRightB("新規　一郎", 16));
             rewriteKeepingTime(fresh, [&] { writeStored("2024_07_01_新規　患者.palv", {{5, "新規　花子"}}); });
         },
         [&] { EXPECT_EQ(column(rows()[0], 6, 16), rt::padRightB("新規　花子", 16)); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        SAIHYOUJI_2();
        c.expect();
        const std::vector<std::string> refreshed = rows();
        const QImage shownRefreshed = shown();
        // A full relist reads every file afresh: the refresh must show what it shows.
        FORM8_START();
        EXPECT_EQ(refreshed, rows());
        EXPECT_EQ(shownRefreshed, shown());
        // The refreshes keep the files again for the next change.
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        SAIHYOUJI_2();
    }
}

} // namespace
} // namespace palvex::test
