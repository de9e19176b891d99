#include "tests/browser/browser_fixture.h"

#include <QListWidget>
#include <QTest>
#include <ctime>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>

#include "app/core/module.h"
#include "app/store/browser.h"
#include "app/store/file_list_row.h"
#include "app/store/load.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/text/text.h"

namespace palvex::test {

void BrowserTest::SetUp()
{
    MainformTest::SetUp();
    registerBrowserProcedures();
    registerLoadProcedures();
    for (const char* folder : {"DEF_DATA", "SYO_DATA", "SYO_DATA/TUIK_DATA", "USERS"})
        std::filesystem::create_directories(folder);
    M.COMPUTER_NAME = "PC1";
    M.USER_KEY = "山田_PC1";
    rt::writePathFile("USER_NAME", M.USER_KEY);
    runStart();
}

void BrowserTest::TearDown()
{
    BUTTON27_ON();   // FORM5 goes with the test's folder
    MainformTest::TearDown();
}

void BrowserTest::copyBrowserFixtures()
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(PALVEX_FIXTURES) / "browser";
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            copyFixture("browser/" + fs::relative(e.path(), root).string(), fs::relative(e.path(), root).string());
    for (const auto& e : fs::directory_iterator("SYO_DATA"))
        if (e.is_regular_file())
            setFileTime(e.path().string(), 2024, 6, 3, 9, 5, 7);
}

void BrowserTest::writeStored(const std::string& fileName, const std::vector<std::pair<int, std::string>>& header,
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

void BrowserTest::writeLockRecord(const std::string& key, const std::string& path)
{
    rt::writePathFile("USERS/" + key, path);
}

void BrowserTest::setFileTime(const std::string& relative, int y, int mo, int d, int h, int mi, int s)
{
    std::tm tm{};
    tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d, tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s;
    tm.tm_isdst = -1;
    const timespec t{std::mktime(&tm), 0};
    const timespec times[2] = {t, t};
    ASSERT_EQ(utimensat(AT_FDCWD, relative.c_str(), times, 0), 0) << relative;
}

rt::Form& BrowserTest::openForm5()
{
    rt::postEvent("BUTTON26", "ON");
    h.runQueue();
    return form5();
}

rt::Form& BrowserTest::form5()
{
    rt::Form* f = loadedForm5();
    if (!f)
        throw std::runtime_error("FORM5 is not loaded");
    return *f;
}

std::vector<std::string> BrowserTest::rows()
{
    std::vector<std::string> out;
    rt::Control& list = ctl("LIST3");
    for (int i = 0; i < list.count(); ++i)
        out.push_back(list.itemText(i));
    return out;
}

std::vector<std::string> BrowserTest::listedNames()
{
    std::vector<std::string> out;
    for (const std::string& row : rows()) {
        const std::string path = fileListRowPath(row);
        out.push_back(path.substr(path.find_last_of('/') + 1));
    }
    return out;
}

std::string BrowserTest::column(const std::string& row, int start, int width)
{
    return rt::fromSjis(rt::toSjis(row).substr(start - 1, width));
}

void BrowserTest::typeIn(rt::Control& box, const std::string& text)
{
    if (!box.hasFocus()) {
        h.focus(box);
        h.runQueue();
    }
    // One key at a time, each change handled before the next key, as a user types.
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
            ++n;
        h.type(box, text.substr(i, n));
        h.runQueue();
        i += n;
    }
}

void BrowserTest::doubleClickRow(int row)
{
    auto* l = qobject_cast<QListWidget*>(ctl("LIST3").widget());
    const QRect r = l->visualItemRect(l->item(row));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QApplication::processEvents();
}

} // namespace palvex::test
