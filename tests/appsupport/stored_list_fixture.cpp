#include "tests/appsupport/stored_list_fixture.h"

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

#include "app/core/module.h"
#include "app/store/file_list_row.h"
#include "runtime/files/single_record.h"
#include "runtime/text/text.h"

namespace palvex::test {

void StoredListTest::startWithDataRoot()
{
    for (const char* folder : {"DEF_DATA", "SYO_DATA", "SYO_DATA/TUIK_DATA", "USERS"})
        std::filesystem::create_directories(folder);
    M.COMPUTER_NAME = "PC1";
    M.USER_KEY = "山田_PC1";
    rt::writePathFile("USER_NAME", M.USER_KEY);
    runStart();
}

void StoredListTest::copyListFixtures(const std::string& fixtureFolder)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(PALVEX_FIXTURES) / fixtureFolder;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            copyFixture(fixtureFolder + "/" + fs::relative(e.path(), root).string(),
                        fs::relative(e.path(), root).string());
    for (const auto& e : fs::directory_iterator("SYO_DATA"))
        if (e.is_regular_file())
            setFileTime(e.path().string(), 2024, 6, 3, 9, 5, 7);
}

void StoredListTest::writeStored(const std::string& fileName, const std::vector<std::pair<int, std::string>>& header,
                                 const std::vector<std::string>& drugs)
{
    std::vector<std::string> lines(46);
    lines[45] = " ";
    for (const auto& [n, text] : header)
        lines[n - 1] = text;
    lines.insert(lines.end(), drugs.begin(), drugs.end());
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    writeSjis("SYO_DATA/" + fileName, text);
}

void StoredListTest::writeLockRecord(const std::string& key, const std::string& path)
{
    rt::writePathFile("USERS/" + key, path);
}

void StoredListTest::setFileTime(const std::string& relative, int y, int mo, int d, int h, int mi, int s)
{
    std::tm tm{};
    tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d, tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s;
    tm.tm_isdst = -1;
    const timespec t{std::mktime(&tm), 0};
    const timespec times[2] = {t, t};
    ASSERT_EQ(utimensat(AT_FDCWD, relative.c_str(), times, 0), 0) << relative;
}

void StoredListTest::expectRowsForUnreadableAndDamagedFiles(const std::function<void()>& open)
{
    const std::string unreadable = "2024_06_09_壊れ.palv";
    std::filesystem::create_symlink("/proc/self/mem", "SYO_DATA/" + unreadable);
    writeStored("2024_06_08_大野　一郎.palv", {{5, "大野　一郎"}, {28, "99999999999999999999"}});
    std::filesystem::remove("DEF_DATA/HOKENNI");
    std::filesystem::create_symlink("/proc/self/mem", "DEF_DATA/HOKENNI");
    open();
    EXPECT_TRUE(listForm().visible());
    const std::vector<std::string> r = rows();
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(fileListRowPath(r[0]), "SYO_DATA/" + unreadable);
    EXPECT_EQ(column(r[0], 1, 4), "1   ");
    EXPECT_EQ(column(r[0], 6, 16), "2024_06_09_壊れ.");
    EXPECT_EQ(fileTimeText("SYO_DATA/" + unreadable).size(), 19u);
    EXPECT_EQ(column(r[0], 23, 19), fileTimeText("SYO_DATA/" + unreadable));
    EXPECT_EQ(column(r[1], 1, 4), "2   ");
    EXPECT_EQ(column(r[1], 6, 16), rt::padRightB("大野　一郎", 16));
    EXPECT_EQ(column(r[1], 86, 16), std::string(16, ' '));
}

std::vector<std::string> StoredListTest::rows()
{
    std::vector<std::string> out;
    rt::Control& list = ctl(list_);
    for (int i = 0; i < list.count(); ++i)
        out.push_back(list.itemText(i));
    return out;
}

std::vector<std::string> StoredListTest::listedNames()
{
    std::vector<std::string> out;
    for (const std::string& row : rows()) {
        const std::string path = fileListRowPath(row);
        out.push_back(path.substr(path.find_last_of('/') + 1));
    }
    return out;
}

std::string StoredListTest::column(const std::string& row, int start, int width)
{
    return rt::fromSjis(rt::toSjis(row).substr(start - 1, width));
}

void StoredListTest::typeIn(rt::Control& field, const std::string& text)
{
    if (!field.hasFocus()) {
        h.focus(field);
        h.runQueue();
    }
    // One key at a time, each change handled before the next key, as a user types.
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
            ++n;
        h.type(field, text.substr(i, n));
        h.runQueue();
        i += n;
    }
}

} // namespace palvex::test
