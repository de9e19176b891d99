// A link planted in the data root at a name the program writes in place, leading out of the
// root: the act is refused or told, and nothing outside the root changes or comes to be.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <QTemporaryDir>

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/master/clinic_master.h"
#include "app/store/browser.h"
#include "app/store/file_list_row.h"
#include "purge/cleanup_marker.h"
#include "purge/purge.h"
#include "runtime/files/list_file.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/forms.h"
#include "runtime/system/clipboard.h"
#include "runtime/text/text.h"
#include "tests/appsupport/seams.h"
#include "tests/network/network_fixture.h"
#include "tests/support/seams.h"

#include <QListWidget>
#include <QTest>

namespace palvex::test {
namespace {

namespace fs = std::filesystem;

const std::string kName = "2024_06_03_山田　太郎.palv";
const std::string kStem = "2024_06_03_山田　太郎";
const std::string kUserKey = "佐藤_PC-7";
// What stands outside the root before the act: a file of the user's own, as long as a licence
// record, which the licence form would take for one.
const std::string kVictimBytes = rt::toSjis(rt::padRightB("佐藤の大切な書類", 598) + "\r\n");

class LinkTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        withStoredPrescriptions();
        fs::create_directories("USERS");
        M.USER_KEY = kUserKey;
        rt::writePathFile("USER_NAME", M.USER_KEY);
        setPurgeStarter([] { purge::PURGE_START(); });
        ASSERT_TRUE(outside_.isValid());
        writeOutside("victim", kVictimBytes);
    }
    void TearDown() override
    {
        setPurgeStarter({});
        if (loadedForm5())
            BUTTON27_ON();
        unloadClinicMasterForms();
        NetworkTest::TearDown();
    }

    std::string outsidePath(const std::string& name) const { return outside_.filePath(QString::fromStdString(name)).toStdString(); }
    void writeOutside(const std::string& name, const std::string& data)
    {
        std::ofstream(outsidePath(name), std::ios::binary) << data;
    }
    // Every file outside the root with its bytes.
    std::map<std::string, std::string> outsideFiles() const
    {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(outside_.path().toStdString()))
            files[e.path().filename().string()] = bytes(e.path().string());
        return files;
    }

    rt::Form& openForm5()
    {
        rt::postEvent("BUTTON26", "ON");
        h.runQueue();
        return *loadedForm5();
    }
    int rowOf(const std::string& name)
    {
        rt::Control& list = loadedForm5()->control("LIST3");
        for (int i = 0; i < list.count(); ++i)
            if (fileListRowPath(list.itemText(i)) == "SYO_DATA/" + name)
                return i;
        return -1;
    }
    void pickRow(const std::string& name)
    {
        h.clickRow(loadedForm5()->control("LIST3"), rowOf(name));
        h.runQueue();
    }
    void press(rt::Control& button)
    {
        h.click(button);
        h.runQueue();
    }
    // Every box answered with its first button, so that whatever the act tells ends i
    void answerAll()
    {
        for (int i = 0; i < 8; ++i)
            h.answer(rt::IDOK);
    }

    QTemporaryDir outside_;

public:
    // The acts, as the user does them.
    void changeStatus();
    void openPrescription();
    void defaultOn();
    void openLicenceForm();
    void deletePrescription();
    void purgeStarts();
};

struct Case {
    const char* what;
    const char* planted;   // in the data root
    bool dangling;         // a link to a file not there yet, else to the user's file
    void (LinkTest::*act)();
};

void LinkTest::changeStatus()
{
    openForm5();
    pickRow(kName);
    press(loadedForm5()->control("RADIO14"));
    answerAll();
    press(loadedForm5()->control("BUTTON145"));
}

void LinkTest::openPrescription()
{
    openForm5();
    pickRow(kName);
    h.answer(rt::IDYES);
    answerAll();
    auto* l = qobject_cast<QListWidget*>(loadedForm5()->control("LIST3").widget());
    const QRect r = l->visualItemRect(l->item(rowOf(kName)));
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    h.runQueue();
}

void LinkTest::defaultOn()
{
    rt::writeListFile("DEF_DATA/HOKENNI", {"鈴木　一郎", "佐藤　花子"});
    MAINFORM_START();
    press(*M.BUTTON9);
    rt::Control& list = form2()->control("LIST1");
    h.clickRow(list, 0);
    h.runQueue();
    answerAll();
    press(form2()->control("BUTTON13"));
    if (form2())
        press(form2()->control("BUTTON61"));
}

void LinkTest::openLicenceForm()
{
    answerAll();
    press(*M.BUTTON10);
    if (form14())
        press(form14()->control("BUTTON147"));
}

void LinkTest::deletePrescription()
{
    openForm5();
    pickRow(kName);
    h.answer(rt::IDYES);
    answerAll();
    press(loadedForm5()->control("BUTTON29"));
}

void LinkTest::purgeStarts()
{
    rt::setClipboardText(CLEANUP_MARKER);
    answerAll();
    purge::PURGE_START();
}

const Case kCases[] = {
    {"status change", "SYO_DATA/TUIK_DATA/2024_06_03_山田　太郎.talv", false, &LinkTest::changeStatus},
    {"refill companion made on opening", "SYO_DATA/TUIK_DATA/2024_06_03_山田　太郎.salv", true, &LinkTest::openPrescription},
    {"lock record on opening", "USERS/佐藤_PC-7", false, &LinkTest::openPrescription},
    {"lock record made on opening", "USERS/佐藤_PC-7", true, &LinkTest::openPrescription},
    {"doctor default", "DEF_DATA/HOKENNI_DF", false, &LinkTest::defaultOn},
    {"licence file", "DEF_DATA/MAYAKU_BB", false, &LinkTest::openLicenceForm},
    {"licence file made", "DEF_DATA/MAYAKU_BB", true, &LinkTest::openLicenceForm},
    {"deletion list", "DEF_DATA/DELETE_1", false, &LinkTest::deletePrescription},
    {"deletion list made", "DEF_DATA/DELETE_1", true, &LinkTest::deletePrescription},
    {"clean-up's data-root file", "DDRR.DRI", true, &LinkTest::purgeStarts},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class EveryWriteInPlace : public LinkTest, public ::testing::WithParamInterface<Case> {};

TEST_P(EveryWriteInPlace, LeavesWhatIsOutsideTheRootAlone)
{
    const Case& c = GetParam();
    fs::remove(c.planted);
    fs::create_symlink(outsidePath(c.dangling ? "made" : "victim"), c.planted);
    const auto before = outsideFiles();
    try {
        (this->*c.act)();
    } catch (const rt::ProgramEnded&) {
        // A refusal told as the program's end is a refusal too.
    }
    EXPECT_EQ(outsideFiles(), before);
    EXPECT_TRUE(fs::is_symlink(c.planted) || !fs::exists(fs::symlink_status(c.planted)) ||
                fs::is_regular_file(fs::symlink_status(c.planted)));
}

INSTANTIATE_TEST_SUITE_P(Links, EveryWriteInPlace, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (char ch : std::string(info.param.what))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

} // namespace
} // namespace palvex::test
