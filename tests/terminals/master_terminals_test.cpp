// Two terminals on the clinic masters at once, each a program of its own on one data root: the
// default buttons act on the item picked, FORM14's OK keeps another terminal's registration,
// a deleted doctor takes his licence with him, and a list write cut off by a kill leaves the
// old list whole.
#include <QListWidget>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/master/clinic_master.h"
#include "app/master/clinic_reset.h"
#include "app/master/master_sets.h"
#include "runtime/files/list_file.h"
#include "runtime/files/record_file.h"
#include "runtime/files/single_record.h"
#include "runtime/files/text_file.h"
#include "runtime/text/text.h"
#include "tests/support/seams.h"
#include "tests/terminals/terminal_fixture.h"

// The program's moves of files in DEF_DATA: a terminal armed to stop at its n-th (n past the
// last: at the removal that follows them) tells the other terminal and waits there to be killed.
namespace {
int stopAtMove = 0;
int movesSeen = 0;
std::string stopSignal;
std::string resumeSignal;   // given: go on a moment after it is raised, instead of waiting to be killed

void stopHere()
{
    std::ofstream(stopSignal).close();
    if (resumeSignal.empty())
        for (;;)
            ::pause();
    for (int i = 0; i < 6000 && !std::filesystem::exists(resumeSignal); ++i)
        ::usleep(10000);
    ::usleep(200000);   // the other terminal is waiting for the hold by now
}

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" int rename(const char* from, const char* to) noexcept
{
    if (stopAtMove > 0 && std::string(to).find("/DEF_DATA/") != std::string::npos && ++movesSeen == stopAtMove)
        stopHere();
    return real<int (*)(const char*, const char*)>("rename")(from, to);
}

extern "C" int unlink(const char* path) noexcept
{
    if (stopAtMove > 0 && movesSeen == stopAtMove - 1 && std::string(path).find("-set-") != std::string::npos)
        stopHere();
    return real<int (*)(const char*)>("unlink")(path);
}

namespace palvex::test {
namespace {

const Terminal kA{"PCA", "佐藤_PCA"};
const Terminal kB{"PCB", "鈴木_PCB"};
const std::vector<std::string> kFive = {"内科", "外科", "小児科", "眼科", "耳鼻科"};
const std::string kGone = "NOT EXIST!";

class MasterTerminals : public TerminalTest {
protected:
    MasterTerminals() : TerminalTest(kB) {}
    void TearDown() override
    {
        rt::setAfterWriteForTests({});
        unloadClinicMasterForms();
        TerminalTest::TearDown();
    }

    std::string data(const std::string& name) const { return root() + "DEF_DATA/" + name; }
    std::vector<std::string> listed(const std::string& name) const
    {
        return rt::readListFile(data(name)).value_or(std::vector<std::string>{});
    }
    std::string defaultOf(const std::string& list) const { return rt::readDefaultIndexText(data(list + "_DF")); }

    // The licence number of every whole record of MAYAKU_BB.
    std::vector<std::string> licences() const
    {
        const std::string bytes = rt::readFileBytes(data("MAYAKU_BB"));
        std::vector<std::string> out;
        for (size_t at = 0; at + 600 <= bytes.size(); at += 600)
            out.push_back(rt::fieldValue(std::string_view(bytes).substr(at, 600), {100, 100}));
        return out;
    }
    void writeLicences(const std::vector<std::pair<std::string, std::string>>& doctors) const
    {
        std::string bytes;
        for (const auto& [name, licence] : doctors) {
            std::string r = rt::freshRecord(600);
            rt::putField(r, {0, 100}, name);
            rt::putField(r, {100, 100}, licence);
            bytes += r;
        }
        writeBytes(data("MAYAKU_BB"), bytes);
    }

    rt::Control& c2(const char* name) { return form2()->control(name); }
    rt::Control& c14(const char* name) { return form14()->control(name); }
    void press(rt::Control& button)
    {
        h.click(button);
        h.runQueue();
    }
    void pick(rt::Control& list, int row)
    {
        h.clickRow(list, row);
        h.runQueue();
    }
    void doubleClick(int row)
    {
        auto* l = qobject_cast<QListWidget*>(c2("LIST1").widget());
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, l->visualItemRect(l->item(row)).center());
        h.runQueue();
    }
    void openList(rt::Control& button)
    {
        press(button);
        ASSERT_NE(form2(), nullptr);
    }
    void openLicences()
    {
        press(*M.BUTTON10);
        ASSERT_NE(form14(), nullptr);
    }
    void registerLicence(int row, const std::string& licence)
    {
        pick(c14("LIST14"), row);
        c14("EDIT168").setText(licence);
        press(c14("BUTTON148"));
    }
    std::string licenceRow(int row) { return c14("LIST14").itemText(row); }
};

// ---- DEFAULT ON / OFF ---------------------------------------------------------------------

TEST_F(MasterTerminals, ChildOtherDeletesTheFirstDepartmentAndMovesTheDefault)
{
    if (!isOtherTerminal())
        GTEST_SKIP() << "runs only as terminal A of DefaultButtonsActOnThePickedDepartment";
    openList(*M.BUTTON4);
    raise("a-open");
    ASSERT_TRUE(waitFor("b-open"));
    h.answer(rt::IDYES);
    pick(c2("LIST1"), 0);
    doubleClick(0);
    pick(c2("LIST1"), 0);   // 外科
    press(c2("BUTTON13"));
    EXPECT_EQ(defaultOf("SINRYOU"), "0");
    raise("a-done");

    // B has made 耳鼻科 the default since; 外科 still shows the mark here, and its OFF is refused.
    ASSERT_TRUE(waitFor("b-done"));
    ASSERT_NE(c2("LIST1").itemText(0).find("(DEFAULT)"), std::string::npos);
    h.answer(rt::IDOK);
    pick(c2("LIST1"), 0);
    press(c2("BUTTON14"));
    EXPECT_EQ(h.dialogs.titles(), (std::vector<std::string>{"DELETE", kGone}));
    EXPECT_EQ(defaultOf("SINRYOU"), "3");
}

TEST_F(MasterTerminals, DefaultButtonsActOnThePickedDepartment)
{
    if (isOtherTerminal())
        GTEST_SKIP();
    rt::writeListFile(data("SINRYOU"), kFive);
    rt::writeDefaultIndex(data("SINRYOU_DF"), -1);
    startOther(kA, "MasterTerminals.ChildOtherDeletesTheFirstDepartmentAndMovesTheDefault");
    ASSERT_TRUE(waitFor("a-open"));
    openList(*M.BUTTON4);
    ASSERT_EQ(c2("LIST1").count(), 5);
    raise("b-open");
    ASSERT_TRUE(waitFor("a-done"));

    // Row 4 still shows 眼科, which is item 3 now: nothing is marked, and the list is read again.
    h.answer(rt::IDOK);
    pick(c2("LIST1"), 3);
    press(c2("BUTTON13"));
    EXPECT_EQ(h.dialogs.titles(), std::vector<std::string>{kGone});
    EXPECT_EQ(defaultOf("SINRYOU"), "0");
    ASSERT_EQ(c2("LIST1").count(), 4);

    // Picked again where it stands now, 耳鼻科 becomes the default.
    pick(c2("LIST1"), 3);
    press(c2("BUTTON13"));
    EXPECT_EQ(defaultOf("SINRYOU"), "3");
    raise("b-done");
    expectOtherPassed();
    EXPECT_EQ(listed("SINRYOU"), (std::vector<std::string>{"外科", "小児科", "眼科", "耳鼻科"}));
    EXPECT_EQ(defaultOf("SINRYOU"), "3");
}

// ---- Licences ----------------------------------------------------------------------------------

TEST_F(MasterTerminals, ChildOtherDeletesYamadaThenRegistersLicences)
{
    if (!isOtherTerminal())
        GTEST_SKIP() << "runs only as terminal A of LicencesStayWithTheirDoctorsAndOkKeepsOthersWork";
    ASSERT_TRUE(waitFor("b-open"));
    openList(*M.BUTTON9);
    h.answer(rt::IDYES);
    pick(c2("LIST1"), 0);
    doubleClick(0);
    press(c2("BUTTON5"));
    EXPECT_EQ(listed("HOKENNI"), (std::vector<std::string>{"鈴木", "佐藤"}));
    raise("a-deleted");

    ASSERT_TRUE(waitFor("b-open2"));
    openLicences();
    registerLicence(1, "第９９９９号");
    press(c14("BUTTON146"));
    raise("a-ok");

    ASSERT_TRUE(waitFor("b-registered"));
    openLicences();
    registerLicence(0, "第７７７号");
    press(c14("BUTTON146"));
    EXPECT_TRUE(h.dialogs.shown.size() == 1u);   // the deletion's question only
    raise("a-ok2");
}

TEST_F(MasterTerminals, LicencesStayWithTheirDoctorsAndOkKeepsOthersWork)
{
    if (isOtherTerminal())
        GTEST_SKIP();
    rt::writeListFile(data("HOKENNI"), {"山田", "鈴木", "佐藤"});
    writeLicences({{"山田", "第１１１号"}, {"鈴木", "第２２２号"}, {"佐藤", "第３３３号"}});
    startOther(kA, "MasterTerminals.ChildOtherDeletesYamadaThenRegistersLicences");

    // A deletes 山田 while FORM14 here still shows him: his licence went with him.
    openLicences();
    ASSERT_EQ(c14("LIST14").count(), 3);
    raise("b-open");
    ASSERT_TRUE(waitFor("a-deleted"));
    EXPECT_EQ(licences(), (std::vector<std::string>{"第２２２号", "第３３３号"}));

    // Row 2 still shows 鈴木, whose record is now the first: a register there writes nothing.
    h.answer(rt::IDOK);
    registerLicence(1, "第８８８号");
    EXPECT_EQ(h.dialogs.titles(), std::vector<std::string>{kGone});
    EXPECT_EQ(licences(), (std::vector<std::string>{"第２２２号", "第３３３号"}));
    press(c14("BUTTON146"));
    ASSERT_EQ(form14(), nullptr);
    EXPECT_EQ(licences(), (std::vector<std::string>{"第２２２号", "第３３３号"}));

    // Opened again: 鈴木 第２２２号, 佐藤 第３３３号.
    openLicences();
    ASSERT_EQ(c14("LIST14").count(), 2);
    EXPECT_EQ(rt::trimBlanks(licenceRow(0)).rfind("鈴木", 0), 0u);
    EXPECT_NE(licenceRow(0).find("第２２２号"), std::string::npos);
    EXPECT_NE(licenceRow(1).find("第３３３号"), std::string::npos);

    // A registers 佐藤 meanwhile; OK here, unchanged, keeps it.
    raise("b-open2");
    ASSERT_TRUE(waitFor("a-ok"));
    press(c14("BUTTON146"));
    EXPECT_EQ(form14(), nullptr);
    EXPECT_EQ(licences(), (std::vector<std::string>{"第２２２号", "第９９９９号"}));
    EXPECT_EQ(M.NARCOTIC_LICENCE_NOS[2], "第９９９９号");

    // Registered here, then by A: OK tells, keeps A's and stays open; the next OK closes.
    openLicences();
    registerLicence(0, "第５５５号");
    raise("b-registered");
    ASSERT_TRUE(waitFor("a-ok2"));
    h.dialogs.shown.clear();
    h.answer(rt::IDOK);
    press(c14("BUTTON146"));
    ASSERT_EQ(h.dialogs.titles(), std::vector<std::string>{"CHANGED !"});
    EXPECT_NE(h.dialogs.shown[0].text.find("「　鈴木　」"), std::string::npos);
    ASSERT_NE(form14(), nullptr);
    EXPECT_NE(licenceRow(0).find("第７７７号"), std::string::npos);
    EXPECT_EQ(licences(), (std::vector<std::string>{"第７７７号", "第９９９９号"}));
    press(c14("BUTTON146"));
    EXPECT_EQ(form14(), nullptr);
    EXPECT_EQ(licences(), (std::vector<std::string>{"第７７７号", "第９９９９号"}));
    expectOtherPassed();
}

// ---- A deletion killed at a move ---------------------------------------------------------------

const std::vector<std::pair<std::string, std::string>> kDoctors = {
    {"医師一", "第１１１号"}, {"医師二", "第２２２号"}, {"医師三", "第３３３号"}, {"医師四", "第４４４号"}, {"医師五", "第５５５号"}};

// Deletes row `PALVEX_DELETE_ROW` of the list `PALVEX_DELETE_LIST` and stops at move
// `PALVEX_STOP_AT_MOVE`, where the other terminal kills it.
TEST_F(MasterTerminals, ChildDeletesARowAndStopsAtAMove)
{
    if (!isOtherTerminal())
        GTEST_SKIP();
    stopAtMove = std::atoi(std::getenv("PALVEX_STOP_AT_MOVE"));
    stopSignal = signalFile(std::string("a-stopped-") + std::getenv("PALVEX_STOP_AT_MOVE"));
    const bool doctors = std::string(std::getenv("PALVEX_DELETE_LIST")) == "HOKENNI";
    openList(doctors ? *M.BUTTON9 : *M.BUTTON4);
    h.answer(rt::IDYES);
    if (std::getenv("PALVEX_RESUME_ON"))
        resumeSignal = signalFile(std::getenv("PALVEX_RESUME_ON"));
    const int row = std::atoi(std::getenv("PALVEX_DELETE_ROW"));
    pick(c2("LIST1"), row);
    doubleClick(row);
    if (resumeSignal.empty())
        ADD_FAILURE() << "the deletion ended without a stop";
    raise("a-deleted");
}

// Killed at each move of a doctor's deletion (his licence file, the list, the set's end) and of a
// department's: the main window here, before any start, pairs every doctor with his own licence,
// and after a start the files are wholly old (the default kept) or wholly new, nothing left over.
TEST_F(MasterTerminals, ADeletionKilledAtAnyMoveLeavesEveryDoctorHisLicence)
{
    if (isOtherTerminal())
        GTEST_SKIP();
    struct Case {
        const char* list;
        int stopAt;
        bool done;
    };
    for (const Case c : {Case{"HOKENNI", 1, false}, Case{"HOKENNI", 2, true}, Case{"HOKENNI", 3, true},
                         Case{"SINRYOU", 1, false}, Case{"SINRYOU", 2, true}}) {
        SCOPED_TRACE(std::string(c.list) + ", stopped at move " + std::to_string(c.stopAt));
        std::vector<std::string> names;
        for (const auto& [name, licence] : kDoctors)
            names.push_back(name);
        rt::writeListFile(data("HOKENNI"), names);
        writeLicences(kDoctors);
        rt::writeListFile(data("SINRYOU"), kFive);
        rt::writeDefaultIndex(data("HOKENNI_DF"), 2);
        rt::writeDefaultIndex(data("SINRYOU_DF"), 2);
        const std::string stop = std::to_string(c.stopAt) + c.list;
        ::setenv("PALVEX_STOP_AT_MOVE", std::to_string(c.stopAt).c_str(), 1);
        ::setenv("PALVEX_DELETE_LIST", c.list, 1);
        ::setenv("PALVEX_DELETE_ROW", "1", 1);
        std::filesystem::remove(signalFile("a-stopped-" + std::to_string(c.stopAt)));
        startOther(kA, "MasterTerminals.ChildDeletesARowAndStopsAtAMove");
        ASSERT_TRUE(waitFor("a-stopped-" + std::to_string(c.stopAt)));
        killOther();

        // This terminal's main window reads the doctors and their licences.
        std::map<std::string, std::string> licenceOf(kDoctors.begin(), kDoctors.end());
        clinicDefaults();
        const bool doctorGone = c.done && std::string(c.list) == "HOKENNI";
        ASSERT_EQ(M.COMBO7->count(), doctorGone ? 5 : 6);
        for (int k = 1; k < M.COMBO7->count(); ++k)
            EXPECT_EQ(M.NARCOTIC_LICENCE_NOS[k], licenceOf[M.COMBO7->itemText(k)]) << M.COMBO7->itemText(k);

        // A start: the files whole, old or new, and nothing of the set left.
        removeStaleMasterFiles();
        std::vector<std::string> expectedDoctors = names;
        std::vector<std::string> expectedDepts = kFive;
        if (doctorGone)
            expectedDoctors.erase(expectedDoctors.begin() + 1);
        else if (c.done)
            expectedDepts.erase(expectedDepts.begin() + 1);
        EXPECT_EQ(listed("HOKENNI"), expectedDoctors);
        EXPECT_EQ(listed("SINRYOU"), expectedDepts);
        std::vector<std::string> expectedLicences;
        for (const std::string& name : expectedDoctors)
            expectedLicences.push_back(licenceOf[name]);
        EXPECT_EQ(licences(), expectedLicences);
        EXPECT_EQ(defaultOf("HOKENNI"), doctorGone ? "-1" : "2");
        EXPECT_EQ(defaultOf("SINRYOU"), c.done && !doctorGone ? "-1" : "2");
        for (const auto& e : std::filesystem::directory_iterator(root() + "DEF_DATA"))
            EXPECT_NE(e.path().filename().string().front(), '.') << e.path().filename();
    }
}

// The main window reads the doctors while another terminal's deletion of 医師二 stands between
// its licence file's move and its list's, at its reset and at the doctor list's OK: it reads
// both before the deletion or both after it.
TEST_F(MasterTerminals, AReaderBetweenADeletionsMovesPairsEveryDoctorWithHisLicence)
{
    if (isOtherTerminal())
        GTEST_SKIP();
    const struct Reader {
        const char* what;
        std::function<void()> before, read;
    } readers[] = {
        {"the reset", [] {}, [] { clinicDefaults(); }},
        {"the doctor list's OK", [this] { openList(*M.BUTTON9); }, [this] { press(c2("BUTTON5")); }},
    };
    std::vector<std::string> names;
    for (const auto& [name, licence] : kDoctors)
        names.push_back(name);
    const std::map<std::string, std::string> licenceOf(kDoctors.begin(), kDoctors.end());
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.what);
        rt::writeListFile(data("HOKENNI"), names);
        writeLicences(kDoctors);
        MAINFORM_START();
        r.before();
        for (const char* signal : {"a-stopped-2", "a-deleted", "b-reading"})
            std::filesystem::remove(signalFile(signal));
        ::setenv("PALVEX_STOP_AT_MOVE", "2", 1);
        ::setenv("PALVEX_DELETE_LIST", "HOKENNI", 1);
        ::setenv("PALVEX_DELETE_ROW", "1", 1);
        ::setenv("PALVEX_RESUME_ON", "b-reading", 1);
        startOther(kA, "MasterTerminals.ChildDeletesARowAndStopsAtAMove");
        ::unsetenv("PALVEX_RESUME_ON");
        ASSERT_TRUE(waitFor("a-stopped-2"));
        raise("b-reading");
        r.read();
        // Held by the deletion, the read waits for its end: four doctors after the blank entry.
        ASSERT_EQ(M.COMBO7->count(), 5);
        for (int k = 1; k < M.COMBO7->count(); ++k)
            EXPECT_EQ(M.NARCOTIC_LICENCE_NOS[k], licenceOf.at(M.COMBO7->itemText(k))) << M.COMBO7->itemText(k);
        ASSERT_TRUE(waitFor("a-deleted"));
        expectOtherPassed();
        EXPECT_EQ(listed("HOKENNI").size(), 4u);
    }
}

// ---- A list write cut off --------------------------------------------------------------------

TEST_F(MasterTerminals, ChildOtherIsKilledWhileItWritesTheList)
{
    if (!isOtherTerminal())
        GTEST_SKIP() << "runs only as terminal A of AListWriteCutOffLeavesTheListWhole";
    // Stopped right after the first bytes of the list (not its _DF) are written, until killed.
    rt::setAfterWriteForTests([this](const std::string& path) {
        if (path.find("SINRYOU") != std::string::npos && path.find("SINRYOU_DF") == std::string::npos) {
            raise("a-writing");
            for (;;)
                ::pause();
        }
    });
    openList(*M.BUTTON4);
    h.answer(rt::IDYES);
    pick(c2("LIST1"), 0);
    doubleClick(0);
    ADD_FAILURE() << "the list was written without a stop";
}

TEST_F(MasterTerminals, AListWriteCutOffLeavesTheListWhole)
{
    if (isOtherTerminal())
        GTEST_SKIP();
    rt::writeListFile(data("SINRYOU"), kFive);
    startOther(kA, "MasterTerminals.ChildOtherIsKilledWhileItWritesTheList");
    ASSERT_TRUE(waitFor("a-writing"));
    killOther();
    EXPECT_EQ(rt::readFileBytes(data("SINRYOU")), rt::itemLinesBytes({{"内科"}, {"外科"}, {"小児科"}, {"眼科"}, {"耳鼻科"}}));

    // And the next terminal's add follows the five whole items.
    openList(*M.BUTTON4);
    ASSERT_EQ(c2("LIST1").count(), 5);
    c2("EDIT55").setText("皮膚科");
    press(c2("BUTTON6"));
    EXPECT_EQ(listed("SINRYOU"), (std::vector<std::string>{"内科", "外科", "小児科", "眼科", "耳鼻科", "皮膚科"}));
}

} // namespace
} // namespace palvex::test
