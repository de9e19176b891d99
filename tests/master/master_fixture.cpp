/*
 * Builds the data folder and registers the clinic master procedures before the program start runs,
 * and unloads the master forms before the base teardown. The byte helpers build expected file
 * contents.
 */
#include "tests/master/master_fixture.h"

#include <filesystem>

#include "app/core/module.h"
#include "app/master/clinic_master.h"
#include "runtime/text/text.h"

namespace palvex::test {

void MasterTest::SetUp()
{
    MainformTest::SetUp();
    std::filesystem::create_directories("DEF_DATA");
    registerClinicMasterProcedures();
    runStart();
}

void MasterTest::TearDown()
{
    unloadClinicMasterForms();
    MainformTest::TearDown();
}

void MasterTest::press(rt::Control& button)
{
    h.click(button);
    h.runQueue();
}

std::vector<std::string> MasterTest::boxTitles() const
{
    return h.dialogs.titles();
}

std::string MasterTest::field(const std::string& utf8, int width)
{
    // Converted before sizing, so the width counts Shift_JIS bytes, two for a kanji; longer text
    // is cut at that byte.
    std::string s = rt::toSjis(utf8);
    s.resize(width, ' ');
    return s;
}

std::string MasterTest::settingBytes(const std::string& utf8)
{
    // 50 + 206 = 256 bytes, spaces inside the field and NULs after it.
    return field(utf8, 50) + std::string(206, '\0');
}

std::string MasterTest::defaultBytes(const std::string& text)
{
    return field(text, 100) + std::string(156, '\0');
}

std::string MasterTest::listBytes(const std::vector<std::string>& items)
{
    std::string bytes;
    for (const std::string& item : items)
        bytes += "\"" + rt::toSjis(item) + "\"\r\n";
    return bytes;
}

} // namespace palvex::test
