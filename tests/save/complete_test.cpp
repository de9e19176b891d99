// A complete prescription filled into the main window is stored in five files, byte for byte.
#include <gtest/gtest.h>

#include "app/core/module.h"
#include "app/store/save.h"
#include "tests/save/save_fixture.h"

namespace palvex::test {
namespace {

using SaveComplete = SaveTest;

TEST_F(SaveComplete, AllFiveFilesByteForByte)
{
    fillComplete();
    // The long drug line shows as two rows, so it is stored and marked as two.
    ASSERT_EQ(rt::shownLines(*M.EDIT53).size(), 6u);
    presses = {"BUTTON142"};   // 済
    h.answer(rt::IDYES);
    save();

    EXPECT_EQ(formsShown, std::vector<std::string>{"FORM13"});
    const std::string stem = "2024_06_03_山田　太郎";
    EXPECT_EQ(bytes("SYO_DATA/" + stem + ".palv"), fixtureBytes("complete.palv"));
    for (const char* ext : {".talv", ".galv", ".kalv", ".salv"})
        EXPECT_EQ(bytes("SYO_DATA/TUIK_DATA/" + stem + ext), fixtureBytes(std::string("complete") + ext)) << ext;
    EXPECT_EQ(storedNames(), std::vector<std::string>{stem + ".palv"});
}

} // namespace
} // namespace palvex::test
