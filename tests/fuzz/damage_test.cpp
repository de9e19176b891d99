// The fuzz machinery itself: a seed gives the same damage again, and a change of any kind in
// the tree is seen.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "tests/fuzz/damage.h"

namespace palvex::fuzz {
namespace {

TEST(FuzzDamage, OneSeedGivesTheSameDamage)
{
    const std::string text = "\"山田　太郎\",\"45\"\r\n" + std::string(200, 'x');
    for (std::uint64_t n = 0; n < 50; ++n) {
        Rng a(caseSeed(7, 1, n)), b(caseSeed(7, 1, n));
        std::string logA, logB;
        EXPECT_EQ(damaged(text, a, logA), damaged(text, b, logB));
        EXPECT_EQ(logA, logB);
        EXPECT_FALSE(logA.empty());
    }
    EXPECT_NE(caseSeed(7, 1, 0), caseSeed(7, 2, 0));
    EXPECT_NE(caseSeed(7, 1, 0), caseSeed(7, 1, 1));
}

TEST(FuzzDamage, EveryChangeInTheTreeIsSeen)
{
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    fs::create_directories(root + "/SYO_DATA");
    std::ofstream(root + "/SYO_DATA/a.palv") << "a";
    std::ofstream(root + "/SYO_DATA/b.palv") << "b";
    const Tree before = treeOf(root);
    std::ofstream(root + "/SYO_DATA/a.palv") << "A";
    fs::remove(root + "/SYO_DATA/b.palv");
    std::ofstream(root + "/new") << "";
    EXPECT_EQ(differences(before, treeOf(root)),
              (std::vector<std::string>{"changed SYO_DATA/a.palv", "removed SYO_DATA/b.palv", "added new (empty)"}));
    EXPECT_TRUE(differences(before, before).empty());
}

} // namespace
} // namespace palvex::fuzz
