// The institution codes typed key by key over the clinic's defaults reach the extras line as
// typed, also where a key repeats the digit the box already holds.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "app/core/module.h"
#include "runtime/files/single_record.h"
#include "tests/save/save_fixture.h"

namespace palvex::test {
namespace {

class TypedCodes : public SaveTest {
protected:
    void beforeStartup() override
    {
        SaveTest::beforeStartup();
        rt::writeSettingFile("DEF_DATA/TODOUHU_B", "13");
        rt::writeSettingFile("DEF_DATA/TENSUU_B", "1");
        rt::writeSettingFile("DEF_DATA/IRYOUKIKAN_B", "2345678");
    }
};

TEST_F(TypedCodes, RetypedDigitsOverEqualDefaultsAreSavedAsTyped)
{
    ASSERT_EQ(M.EDIT110->text() + M.EDIT112->text() + M.EDIT114->text(), "131");
    fillMinimal();
    h.click(*M.EDIT110);
    h.runQueue();
    // Each key's procedure runs before the next key, as with keys a moment apart.
    for (char k : std::string("1312345678")) {
        QTest::keyClick(QApplication::focusWidget(), k);
        h.runQueue();
    }
    EXPECT_EQ(M.CHANGE_COUNT, 10);
    presses = {"BUTTON142"};
    h.answer(rt::IDYES);
    save();

    const std::string extras = bytes("SYO_DATA/TUIK_DATA/2024_06_03_山田　太郎.talv");
    const std::string codes = "\"13\",\"1\",\"2345678\",";
    EXPECT_EQ(extras.substr(0, codes.size()), codes);
}

} // namespace
} // namespace palvex::test
