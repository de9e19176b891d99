#include "tests/network/network_fixture.h"

#include <filesystem>

#include "app/core/module.h"
#include "app/store/browser.h"
#include "app/store/network_delete.h"
#include "runtime/text/text.h"
#include "tests/appsupport/seams.h"

namespace palvex::test {

void NetworkTest::SetUp()
{
    MainformTest::SetUp();
    registerNetworkDeleteProcedures();
    M.COMPUTER_NAME = "PC-7";
    setFolderDialog([this] { return chosenFolder; });
    runStart();
}

void NetworkTest::TearDown()
{
    form12_.reset();
    setFolderDialog({});
    MainformTest::TearDown();
}

void NetworkTest::withStoredPrescriptions()
{
    namespace fs = std::filesystem;
    registerBrowserProcedures();
    const fs::path fixtures = fs::path(PALVEX_FIXTURES) / "browser";
    for (const auto& e : fs::recursive_directory_iterator(fixtures))
        if (e.is_regular_file())
            copyFixture("browser/" + fs::relative(e.path(), fixtures).string(), fs::relative(e.path(), fixtures).string());
}

rt::Form& NetworkTest::openForm12()
{
    form12_ = h.build(form12Def());
    h.runQueue();
    return *form12_;
}

std::string NetworkTest::pathRecord(const std::string& utf8)
{
    std::string record = rt::toSjis(utf8);
    record.resize(1900, ' ');
    record.append(100, '\0');
    return record;
}

std::string NetworkTest::makeRoot(const std::string& relative, bool defData, bool syoData)
{
    namespace fs = std::filesystem;
    const std::string root = folder() + "/" + relative;
    fs::create_directories(root);
    if (defData)
        fs::create_directories(root + "/DEF_DATA");
    if (syoData)
        fs::create_directories(root + "/SYO_DATA");
    return root;
}

} // namespace palvex::test
