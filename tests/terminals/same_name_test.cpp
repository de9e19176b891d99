// Two terminals storing the same new patient name at the same moment, round after round: the
// one that finds the name taken is shown FORM11 and stores a second file, so both
// prescriptions are kept, each with its own companions.
#include <gtest/gtest.h>

#include <QThread>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "app/core/module.h"
#include "app/store/store.h"
#include "app/store/stored_file.h"
#include "runtime/files/folder.h"
#include "runtime/files/text_file.h"
#include "tests/appsupport/seams.h"
#include "tests/terminals/terminal_fixture.h"

namespace palvex::test {
namespace {

namespace fs = std::filesystem;

const Terminal kA{"PCA", "佐藤_PCA"};
const Terminal kB{"PCB", "鈴木_PCB"};
constexpr int kRounds = 20;

std::string round2(int round) { return (round < 10 ? "0" : "") + std::to_string(round); }
std::string patient(int round) { return "SAME" + round2(round); }
std::string drugs(const std::string& who, int round) { return "Rp1　" + who + "の処方 " + round2(round); }

class SameName : public TerminalTest {
protected:
    SameName() : TerminalTest(kB) {}

    // Waits for a signal file, looking every millisecond; its text.
    std::string awaitSignal(const std::string& name) const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(signalFile(name)) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::string text;
        for (int i = 0; i < 100 && text.empty(); ++i) {
            try {
                text = rt::readFileBytes(signalFile(name));
            } catch (...) {
            }
            if (text.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return text;
    }

    // Fills the form and presses 保存. The two saves meet where each has found the name
    // free, before either claims it: both go on to claim it, and one must find it taken then.
    // Whether FORM11 came.
    bool storeAtOnce(const std::string& who, const std::string& status, int round)
    {
        M.EDIT33->setText(patient(round));
        M.EDIT50->setText("令和06年06月03日");
        M.EDIT53->setText(drugs(who, round));
        const std::string mine = std::string(isOtherTerminal() ? "a" : "b") + "-free-" + round2(round);
        const std::string theirs = std::string(isOtherTerminal() ? "b" : "a") + "-free-" + round2(round);
        bool met = false;
        setNameFoundFree([&](const std::string& path) {
            if (rt::fileNameOf(path) != "2024_06_03_" + patient(round) + ".palv")
                return;   // the second file of the one told
            rt::writeFileBytes(signalFile(mine) + ".part", who);
            fs::rename(signalFile(mine) + ".part", signalFile(mine));
            met = !awaitSignal(theirs).empty();
        });

        formsShown.clear();
        h.dialogs.shown.clear();
        h.answer(rt::IDYES);
        presses = {status, "BUTTON134"};
        BUTTON16_ON();
        h.runQueue();
        presses.clear();
        setNameFoundFree({});
        EXPECT_TRUE(met) << "the two saves did not both find the name free";
        // Stored either way: the form is cleared for the next prescription.
        EXPECT_EQ(M.CHANGE_COUNT, 0);
        EXPECT_EQ(M.EDIT33->text(), "");
        return std::count(formsShown.begin(), formsShown.end(), "FORM11") > 0;
    }

    // The stored prescriptions of the round: drug line and status of each, by file name.
    std::map<std::string, std::pair<std::string, std::string>> storedOf(int round) const
    {
        std::map<std::string, std::pair<std::string, std::string>> found;
        for (const auto& e : fs::directory_iterator(root() + "SYO_DATA")) {
            const std::string name = e.path().filename().string();
            if (name.rfind("2024_06_03_" + patient(round), 0) != 0)
                continue;
            const std::vector<std::string> lines = storedLinesOf(name);
            const std::optional<ExtrasItems> extras = readExtras(companionPaths(e.path().string()).extras);
            found[name] = {lines.size() > 46 ? lines[46] : "", extras ? (*extras)[extras_item::STATUS - 1] : "none"};
        }
        return found;
    }
};

TEST_F(SameName, ChildTerminalAStoresEachRound)
{
    if (!isOtherTerminal())
        GTEST_SKIP() << "runs only as terminal A of BothPrescriptionsAreKeptEveryRound";
    for (int round = 1; round <= kRounds; ++round) {
        const bool told = storeAtOnce("Ａ", "BUTTON142", round);
        rt::writeFileBytes(signalFile("a-done-" + round2(round)) + ".part", told ? "told" : "stored");
        fs::rename(signalFile("a-done-" + round2(round)) + ".part", signalFile("a-done-" + round2(round)));
    }
}

TEST_F(SameName, BothPrescriptionsAreKeptEveryRound)
{
    if (isOtherTerminal())
        GTEST_SKIP();
    startOther(kA, "SameName.ChildTerminalAStoresEachRound");
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const bool bTold = storeAtOnce("Ｂ", "BUTTON144", round);
        const bool aTold = awaitSignal("a-done-" + round2(round)) == "told";

        // One terminal got the name, the other was told and stored a second file.
        EXPECT_NE(aTold, bTold);
        const auto stored = storedOf(round);
        std::map<std::string, std::string> statusOf;   // drug line -> status of its companions
        for (const auto& [name, drugAndStatus] : stored)
            statusOf[drugAndStatus.first] = drugAndStatus.second;
        EXPECT_EQ(stored.size(), 2u);
        EXPECT_EQ(statusOf, (std::map<std::string, std::string>{{drugs("Ａ", round), "1"}, {drugs("Ｂ", round), "2"}}));
    }
    expectOtherPassed();

    // Every prescription with its four companions, and nothing else in either folder.
    const std::string folder = root() + "SYO_DATA/";
    size_t prescriptions = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.is_directory())
            continue;
        ++prescriptions;
        const CompanionPaths c = companionPaths(e.path().string());
        for (const std::string& p : {c.extras, c.noChange, c.patientWish, c.refill})
            EXPECT_TRUE(fs::is_regular_file(p)) << p;
        EXPECT_EQ(e.path().extension(), ".palv") << e.path();
    }
    EXPECT_EQ(prescriptions, 2u * kRounds);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder + "TUIK_DATA"), fs::directory_iterator()),
              static_cast<long>(4 * prescriptions));
}

} // namespace
} // namespace palvex::test
