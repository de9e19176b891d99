#include "tests/load/load_fixture.h"

#include <deque>
#include <filesystem>

#include "app/core/module.h"
#include "app/store/browser.h"
#include "app/store/file_list_row.h"
#include "app/store/load.h"
#include "app/store/store.h"
#include "runtime/files/list_file.h"
#include "runtime/files/single_record.h"
#include "runtime/files/text_file.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"
#include "tests/support/seams.h"

namespace palvex::test {

void LoadTest::beforeStartup()
{
    std::filesystem::create_directories("DEF_DATA");
    rt::writeListFile("DEF_DATA/SINRYOU", {"内科", "外科", "小児科"});
    rt::writeListFile("DEF_DATA/HOKENNI", {"鈴木　一郎", "佐藤　花子"});
}

void LoadTest::SetUp()
{
    MainformTest::SetUp();
    registerLoadProcedures();
    registerStoreProcedures();
    registerBrowserProcedures();
    runStart();
    M.COMPUTER_NAME = "PC1";
    rt::writePathFile("USER_NAME", kKey);
}

void LoadTest::TearDown()
{
    rt::setModalDriver({});
    if (rt::Form* f = form5())
        f->close();
    MainformTest::TearDown();
}

void LoadTest::givenStored(const std::string& fixtureStem, const std::string& stem, const std::vector<std::string>& exts)
{
    for (const std::string& ext : exts)
        copyFixture(fixtureStem + ext, (ext == ".palv" ? "SYO_DATA/" : "SYO_DATA/TUIK_DATA/") + stem + ext);
}

void LoadTest::givenLines(const std::string& stem, const std::vector<std::string>& lines)
{
    rt::writeLines("SYO_DATA/" + stem + ".palv", lines);
}

void LoadTest::openForm5()
{
    BUTTON26_ON();
    h.runQueue();
    ASSERT_NE(form5(), nullptr);
    ASSERT_FALSE(mainform->enabled());
}

void LoadTest::choose(const std::string& fileName)
{
    rt::Control& list = form5()->control("LIST3");
    for (int i = 0; i < list.count(); ++i)
        if (!fileName.empty() && fileListRowPath(list.itemText(i)) == "SYO_DATA/" + fileName) {
            list.setListIndex(i);
            return;
        }
    list.setListIndex(-1);
    ASSERT_TRUE(fileName.empty()) << fileName << " is not listed";
}

void LoadTest::pressOpen()
{
    h.click(form5()->control("BUTTON60"));
    h.runQueue();
}

void LoadTest::load(const std::string& fileName)
{
    openForm5();
    choose(fileName);
    pressOpen();
}

rt::Form* LoadTest::form5()
{
    return loadedForm5();
}

std::vector<std::string> LoadTest::titlesShown() const
{
    std::vector<std::string> titles;
    for (const auto& b : h.dialogs.shown)
        titles.push_back(b.title);
    return titles;
}

std::string LoadTest::freshLockRecord(const std::string& path)
{
    return rt::toSjis(path) + std::string(1900 - rt::lenB(path), ' ') + std::string(100, '\0');
}

bool LoadTest::saveOverItsOwnFile()
{
    std::deque<std::string> presses = {"BUTTON142", "BUTTON133"};
    bool extra = false;
    rt::setModalDriver([&](rt::Form& f) {
        if (presses.empty()) {
            extra = true;
            f.close();
            return;
        }
        h.click(f.control(presses.front()));
        presses.pop_front();
    });
    h.answer(rt::IDYES);
    BUTTON16_ON();
    h.runQueue();
    return presses.empty() && !extra;
}

std::string LoadTest::fixtureBytes(const std::string& relative)
{
    return bytes(std::string(PALVEX_FIXTURES) + "/" + relative);
}

} // namespace palvex::test
