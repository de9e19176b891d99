/*
 * Moves the whole process into a temporary folder for each test and back afterwards, so the file
 * helpers' relative paths land there only between SetUp and TearDown. The module is reset at both
 * ends, so one test's state does not reach the next.
 */
#include "tests/appsupport/app_fixture.h"

#include <QDir>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/core/mainform_def.h"
#include "app/core/module.h"
#include "app/core/startup.h"
#include "app/program.h"
#include "runtime/text/text.h"
#include "tests/support/seams.h"

namespace palvex::test {

void MainformTest::SetUp()
{
    rt::test::app();
    ASSERT_TRUE(dir_.isValid());
    oldCwd_ = QDir::currentPath().toStdString();
    ASSERT_EQ(chdir(folder().c_str()), 0);
    rt::pinToday(fixedToday());
    resetModule();
    beforeStartup();
    registerAllProcedures();
    mainform = h.build(mainformDef(), false);
    bindMainformControls(*mainform);
    PREPARE_MAINFORM();
}

void MainformTest::TearDown()
{
    rt::clearEvents();
    mainform.reset();
    resetModule();
    rt::pinToday(std::nullopt);
    if (chdir(oldCwd_.c_str()) != 0)
        ADD_FAILURE() << "cannot return to " << oldCwd_;
}

std::string MainformTest::bytes(const std::string& relative)
{
    // A file that cannot be opened gives an empty string, just like an empty file.
    std::ifstream in(relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void MainformTest::writeBytes(const std::string& relative, const std::string& data)
{
    // For "a/b/c.txt" this creates "a/b" first, since ofstream makes no folders; a bare name skips
    // it.
    if (auto slash = relative.rfind('/'); slash != std::string::npos)
        QDir().mkpath(QString::fromStdString(relative.substr(0, slash)));
    std::ofstream out(relative, std::ios::binary | std::ios::trunc);
    out << data;
}

void MainformTest::writeSjis(const std::string& relative, const std::string& utf8)
{
    // Text CP932 cannot hold throws here, before the file is opened and truncated.
    writeBytes(relative, rt::toSjis(utf8));
}

void MainformTest::copyFixture(const std::string& fixture, const std::string& relative)
{
    std::ifstream in(std::string(PALVEX_FIXTURES) + "/" + fixture, std::ios::binary);
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(in.good()) << fixture;
    std::ostringstream s;
    s << in.rdbuf();
    writeBytes(relative, s.str());
}

} // namespace palvex::test
