// What a killed writer leaves in DEF_DATA: the start removes this host's temporary files of
// lists, licences and drug sets whose writer has ended, and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "app/core/module.h"
#include "app/master/drug_files.h"
#include "app/master/licence_file.h"
#include "app/master/master_sets.h"
#include "runtime/files/file_set.h"
#include "runtime/files/list_file.h"
#include "runtime/files/text_file.h"
#include "tests/master/master_fixture.h"
#include "tests/support/seams.h"

namespace palvex::test {
namespace {

namespace fs = std::filesystem;

class MasterSetsTest : public MasterTest {};

// The write run in a child killed at its first write of a temporary file; true when it died so.
bool killedWriting(const std::function<void()>& write)
{
    const pid_t child = ::fork();
    if (child == 0) {
        rt::setAfterWriteForTests([](const std::string& path) {
            if (path.find("/.") != std::string::npos)
                ::raise(SIGKILL);
        });
        try {
            write();
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

std::set<std::string> dotNames()
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator("DEF_DATA"))
        if (e.path().filename().string().front() == '.')
            names.insert(e.path().filename().string());
    return names;
}

TEST_F(MasterSetsTest, KilledWritersTemporariesOfListsLicencesAndDrugSetsGoAtStart)
{
    rt::writeListFile(dataPath("DEF_DATA\\SINRYOU"), {"内科"});
    std::ofstream(licencePath(), std::ios::binary) << std::string(600, '\0');
    ASSERT_TRUE(killedWriting([] { rt::writeListFile(dataPath("DEF_DATA\\SINRYOU"), {"内科", "外科"}); }));
    ASSERT_TRUE(killedWriting([] { rt::writeFileBytesReplacing(licencePath(), std::string(1200, '\0')); }));
    ASSERT_TRUE(killedWriting([] { writeDrugSet(1, "胃薬", {"Rp1　胃薬"}); }));
    const std::set<std::string> killed = dotNames();
    ASSERT_EQ(killed.size(), 3u);
    for (const char* kind : {".SINRYOU-", ".MAYAKU_BB-", ".SET_1-"})
        EXPECT_EQ(std::count_if(killed.begin(), killed.end(), [&](const std::string& n) { return n.rfind(kind, 0) == 0; }), 1)
            << kind;

    // This process's own, another host's, and one whose writer a name of an earlier version
    // does not tell: kept.
    const std::set<std::string> kept = {rt::ownTempPrefix(".SINRYOU") + "a.tmp",
                                        ".SINRYOU-" + rt::hostTag() + "x-1_1_0-b.tmp", ".HOKENNI-0123456789abcdef.tmp"};
    for (const std::string& name : kept)
        std::ofstream("DEF_DATA/" + name, std::ios::binary) << "kept";

    removeStaleMasterFiles();
    EXPECT_EQ(dotNames(), kept);
    EXPECT_EQ(rt::readListFile(dataPath("DEF_DATA\\SINRYOU")), std::vector<std::string>{"内科"});
}

} // namespace
} // namespace palvex::test
