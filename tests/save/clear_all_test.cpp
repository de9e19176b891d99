// Clear all at the end of a save: the lock record, the mark columns, the open file's name and
// the blank form.
#include <gtest/gtest.h>

#include "app/core/module.h"
#include "app/store/store.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/files/text_file.h"
#include "runtime/text/text.h"
#include "tests/save/save_fixture.h"

namespace palvex::test {
namespace {

const std::string kOpened = "2024_06_03_山田　太郎.palv";
const std::string kLock = "USERS/職員_PC1";

class ClearAll : public SaveTest {
protected:
    // This terminal's lock record naming the open prescription, with bytes of its own after the field.
    void givenLockRecord()
    {
        M.USER_KEY = " 職員_PC1 ";
        rt::writePathFile(kLock, folder() + "/SYO_DATA/" + kOpened);
        std::string record = rt::readFileBytes(kLock);
        record.replace(1900, 100, std::string(100, '#'));
        rt::writeFileBytes(kLock, record);
    }
    static void expectBlankMarkColumns()
    {
        for (rt::Control* list : {M.LIST7, M.LIST15}) {
            ASSERT_EQ(list->count(), 1000) << list->name();
            for (int i = 0; i < 1000; ++i) {
                ASSERT_EQ(list->itemText(i), "  □") << list->name() << " row " << i;
                ASSERT_FALSE(list->selected(i)) << list->name() << " row " << i;
            }
        }
    }
};

TEST_F(ClearAll, CompletedSaveReleasesTheLockRecordAndBlanksTheMarks)
{
    givenLockRecord();
    rt::writeFileBytes("SYO_DATA/" + kOpened, rt::toSjis("旧\r\n"));
    M.LIST2->addItem(kOpened);
    fillComplete();
    M.EDIT66->setText(kOpened);
    h.answer(rt::IDYES);
    presses = {"BUTTON142", "BUTTON133"};

    save();

    const std::string record = rt::readFileBytes(kLock);
    ASSERT_EQ(record.size(), 2000u);
    EXPECT_EQ(record.substr(0, 1900), std::string(1900, ' '));
    EXPECT_EQ(record.substr(1900), std::string(100, '#'));
    expectBlankMarkColumns();
    EXPECT_EQ(M.EDIT66->text(), "");
    EXPECT_EQ(M.CHANGE_COUNT, 0);
    EXPECT_EQ(M.LIST2->count(), 1);
    EXPECT_EQ(M.LIST2->itemText(0), kOpened);
}

TEST_F(ClearAll, LockRecordIsTouchedOnlyForAnOpenPrescription)
{
    givenLockRecord();
    const std::string before = rt::readFileBytes(kLock);
    M.EDIT66->setText("　");
    ZENBU_KESU();
    EXPECT_EQ(rt::readFileBytes(kLock), before);

    // An open prescription but no record file: nothing is created.
    rt::removeFile(kLock);
    M.EDIT66->setText(kOpened);
    ZENBU_KESU();
    EXPECT_FALSE(rt::fileExists(kLock));
    EXPECT_EQ(M.EDIT66->text(), "");
}

} // namespace
} // namespace palvex::test
