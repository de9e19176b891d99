// The main window's reset on a fixture clinic: what every control shows afterwards, the files
// the reset creates, the validity notice on the picture, the set-up check and the about form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QWidget>

#include "app/core/about_form.h"
#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/system/clipboard.h"
#include "runtime/system/system.h"
#include "tests/appsupport/app_fixture.h"
#include "tests/support/harness.h"
#include "tests/appsupport/seams.h"

namespace fs = std::filesystem;
using namespace palvex;

namespace {

const fs::path kFixture = fs::path(PALVEX_FIXTURES) / "reset";

// The main window as the start-up leaves it, in a program folder (the current folder) with a
// data root of its own beside it; MAINFORM_START is queued as its first event.
class Reset : public palvex::test::MainformTest {
protected:
    void beforeStartup() override
    {
        program = fs::current_path();
        root = program.parent_path() / (program.filename().string() + "_root");
        fs::create_directories(root / "DEF_DATA");
        fs::create_directories(root / "SYO_DATA" / "TUIK_DATA");
        M.DATA_ROOT = root.string() + "/";
    }

    rt::Date fixedToday() const override { return {2025, 1, 31}; }

    void TearDown() override
    {
        unloadAboutForm();
        MainformTest::TearDown();
        fs::remove_all(root);
    }

    void useFixture()
    {
        fs::copy(kFixture / "program", program, fs::copy_options::recursive);
        fs::copy(kFixture / "data", root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    fs::path program, root;
};

struct Expect {
    rt::Control* Module::*control;
    const char* name;
    std::string text;
};

std::vector<std::string> items(rt::Control& c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c.count(); ++i)
        out.push_back(c.itemText(i));
    return out;
}

TEST_F(Reset, FillsEveryControlFromTheClinicFiles)
{
    useFixture();
    // A prescription on the form, as a user leaves it.
    for (rt::Control* c : {M.EDIT31, M.EDIT71, M.EDIT33, M.EDIT35, M.EDIT28, M.EDIT187, M.EDIT172, M.EDIT186,
                           M.EDIT38, M.EDIT39, M.EDIT62, M.EDIT63, M.EDIT124, M.EDIT138, M.EDIT139, M.EDIT140,
                           M.EDIT141, M.EDIT53, M.EDIT2, M.EDIT9, M.EDIT42, M.EDIT48})
        c->setText("山田");
    for (rt::Control* c : {M.CHECK1, M.CHECK5, M.CHECK6, M.CHECK8, M.CHECK15, M.CHECK19, M.CHECK20, M.CHECK21,
                           M.CHECK24, M.CHECK7})
        c->setChecked(true);
    M.CHECK19->setBold(true);
    M.COMBO1->setListIndex(2);
    M.COMBO2->setListIndex(30);
    M.COMBO6->setListIndex(1);
    M.EDIT66->setText("SYO_DATA\\2026_12_01_山田　一郎.palv");
    M.LIST7->setItemText(0, "  レ");
    M.CHANGE_COUNT = 7;

    runStart();

    const Expect filled[] = {
        // payer, recipient and insurer numbers in full width; a leading blank stays, the
        // eighth recipient digit has no box
        {&Module::EDIT2, "EDIT2", "１"}, {&Module::EDIT5, "EDIT5", "４"}, {&Module::EDIT9, "EDIT9", "８"},
        {&Module::EDIT11, "EDIT11", "　"}, {&Module::EDIT12, "EDIT12", "２"}, {&Module::EDIT17, "EDIT17", "７"},
        {&Module::EDIT19, "EDIT19", "０"}, {&Module::EDIT20, "EDIT20", "６"}, {&Module::EDIT26, "EDIT26", "２"},
        // address lines without the blank one, each with CR LF
        {&Module::EDIT42, "EDIT42", "東京都千代田区千代田１－１\r\nパルベックス医院\r\n"},
        {&Module::EDIT44, "EDIT44", "03-1234-5678"},
        // code boxes as stored
        {&Module::EDIT110, "EDIT110", "1"}, {&Module::EDIT112, "EDIT112", "3"}, {&Module::EDIT114, "EDIT114", "1"},
        {&Module::EDIT115, "EDIT115", "2"}, {&Module::EDIT121, "EDIT121", "8"},
        // the default doctor's licence number (second non-blank doctor, second record)
        {&Module::EDIT48, "EDIT48", "第６７８９０号"},
        {&Module::EDIT58, "EDIT58", "4"},
        {&Module::EDIT50, "EDIT50", "令和07年01月31日"},
        {&Module::EDIT59, "EDIT59", "令和07年02月03日"},
        // emptied
        {&Module::EDIT31, "EDIT31", ""}, {&Module::EDIT71, "EDIT71", ""}, {&Module::EDIT33, "EDIT33", ""},
        {&Module::EDIT35, "EDIT35", ""}, {&Module::EDIT28, "EDIT28", ""}, {&Module::EDIT187, "EDIT187", ""},
        {&Module::EDIT172, "EDIT172", ""}, {&Module::EDIT186, "EDIT186", ""}, {&Module::EDIT38, "EDIT38", ""},
        {&Module::EDIT39, "EDIT39", ""}, {&Module::EDIT62, "EDIT62", ""}, {&Module::EDIT63, "EDIT63", ""},
        {&Module::EDIT124, "EDIT124", ""}, {&Module::EDIT138, "EDIT138", ""}, {&Module::EDIT139, "EDIT139", ""},
        {&Module::EDIT140, "EDIT140", ""}, {&Module::EDIT141, "EDIT141", ""}, {&Module::EDIT53, "EDIT53", ""},
        // kept: the open file's name
        {&Module::EDIT66, "EDIT66", "SYO_DATA\\2026_12_01_山田　一郎.palv"},
    };
    for (const Expect& e : filled)
        EXPECT_EQ((M.*e.control)->text(), e.text) << e.name;

    for (rt::Control* c : {M.CHECK1, M.CHECK5, M.CHECK6, M.CHECK8, M.CHECK15, M.CHECK19, M.CHECK20, M.CHECK21,
                           M.CHECK24, M.CHECK7, M.CHECK18})
        EXPECT_FALSE(c->checked()) << c->name();
    EXPECT_TRUE(M.CHECK17->checked());   // FKEY_CHE "1"
    EXPECT_TRUE(M.RADIO2->checked());    // INSATU_RAD "0": A5
    EXPECT_EQ(M.PRINT_SIZE, "0");
    EXPECT_EQ(M.FKEY_OPTION, "1");
    EXPECT_EQ(M.OMIT_LAST_DATE, "0");
    EXPECT_EQ(M.AUTO_ISSUE_DATE, 0);

    EXPECT_EQ(M.COMBO1->listIndex(), -1);
    for (rt::Control* c : {M.COMBO2, M.COMBO3, M.COMBO4, M.COMBO6, M.COMBO10, M.COMBO13})
        EXPECT_EQ(c->listIndex(), 0) << c->name();
    EXPECT_EQ(M.COMBO2->count(), 101);   // the year list keeps its items

    // Lists: a blank first entry, blank items skipped, the default index + 1 chosen.
    EXPECT_EQ(items(*M.COMBO5), (std::vector<std::string>{" ", "内科", "外科", "小児科"}));
    EXPECT_EQ(M.COMBO5->listIndex(), 2);
    EXPECT_EQ(items(*M.COMBO7), (std::vector<std::string>{" ", "山田　太郎", "鈴木　花子"}));
    EXPECT_EQ(M.COMBO7->listIndex(), 2);
    EXPECT_EQ(M.DEPT_COUNT, 3);
    EXPECT_EQ(M.DEPT_NAMES[2], " 外科　");
    EXPECT_EQ(M.DEPT_ITEMS[2], "外科");
    EXPECT_EQ(M.DEPT_LINES[2], "");
    EXPECT_EQ(M.DEPT_LINES[4], "小児科");
    EXPECT_EQ(M.DOCTOR_COUNT, 2);
    EXPECT_EQ(M.NARCOTIC_LICENCE_NOS[1], "第１２３４５号");

    // The stored prescriptions, without the hidden file and the companion folder.
    EXPECT_EQ(items(*M.LIST2), (std::vector<std::string>{"2026_11_30_鈴木　花子(10_05_09).palv",
                                                          "2026_12_01_山田　一郎.palv"}));
    EXPECT_EQ(M.LIST7->itemText(0), "  レ");
    EXPECT_EQ(M.LIST15->widget()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(M.CHANGE_COUNT, 0);
    EXPECT_TRUE(M.MAINFORM->enabled());
    EXPECT_TRUE(M.MAINFORM->visible());
    EXPECT_TRUE(h.dialogs.shown.empty());
}

TEST_F(Reset, MissingFilesAreCreatedEmptyAndListsKeepTheirEntries)
{
    M.COMBO5->addItem(" ");
    M.COMBO5->addItem("眼科");
    M.COMBO5->setListIndex(1);
    M.EDIT42->setText("前の住所\r\n");
    M.EDIT2->setText("９");
    M.EDIT58->setText("7");
    M.EDIT59->setText("令和07年02月06日");

    runStart();

    for (const char* name : {"KOUHI_B", "JUKYU_B", "HOKEN_B", "DENWA_B", "TODOUHU_B", "TENSUU_B", "IRYOUKIKAN_B",
                             "KIKAN_B", "KIKAN_CHE"}) {
        ASSERT_TRUE(fs::exists(root / "DEF_DATA" / name)) << name;
        EXPECT_EQ(fs::file_size(root / "DEF_DATA" / name), 0u) << name;
    }
    for (const char* name : {"HIDZ_CHE", "FKEY_CHE", "INSATU_RAD"}) {
        ASSERT_TRUE(fs::exists(program / name)) << name;
        EXPECT_EQ(fs::file_size(program / name), 0u) << name;
        EXPECT_FALSE(fs::exists(root / "DEF_DATA" / name)) << name;
    }
    for (const char* name : {"SYOZI_B", "SINRYOU", "SINRYOU_DF", "HOKENNI", "HOKENNI_DF", "MAYAKU_BB"})
        EXPECT_FALSE(fs::exists(root / "DEF_DATA" / name)) << name;

    EXPECT_EQ(items(*M.COMBO5), (std::vector<std::string>{" ", "眼科"}));
    EXPECT_EQ(M.COMBO5->listIndex(), 1);
    EXPECT_EQ(M.EDIT42->text(), "前の住所\r\n");
    EXPECT_EQ(M.EDIT2->text(), "");
    EXPECT_EQ(M.EDIT58->text(), "");
    EXPECT_EQ(M.EDIT59->text(), "");
    EXPECT_EQ(M.EDIT50->text(), "令和07年01月31日");
    EXPECT_TRUE(M.RADIO1->checked());
    EXPECT_EQ(M.LIST2->count(), 0);
    EXPECT_EQ(M.CHANGE_COUNT, 0);

    // The next reset finds the empty files and gives the same.
    MAINFORM_START();
    EXPECT_EQ(fs::file_size(root / "DEF_DATA" / "KOUHI_B"), 0u);
    EXPECT_EQ(M.EDIT2->text(), "");
}

// An unreadable master file is skipped without a message and the rest of the reset runs.
TEST_F(Reset, AFileThatCannotBeReadIsSkipped)
{
    useFixture();
    {
        std::ofstream short_(root / "DEF_DATA" / "KOUHI_B", std::ios::binary | std::ios::trunc);
        short_ << "1234";   // less than one record
    }
    runStart();
    EXPECT_EQ(M.EDIT2->text(), "");
    EXPECT_EQ(M.EDIT11->text(), "　");
    EXPECT_EQ(M.EDIT59->text(), "令和07年02月03日");
    EXPECT_EQ(M.COMBO7->listIndex(), 2);
    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_TRUE(h.errors.empty());
    EXPECT_TRUE(M.MAINFORM->enabled());
}

// Glyph edges are smoothed, so colours are told apart by their kind, not their exact value.
bool isBlue(QRgb p) { return qBlue(p) > 180 && qRed(p) < 110 && qGreen(p) < 110; }
bool isGrey(QRgb p)
{
    return qRed(p) < 170 && std::abs(qRed(p) - qGreen(p)) < 16 && std::abs(qGreen(p) - qBlue(p)) < 16;
}
bool isRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }

// Whether any pixel of the box (edges included) is of that kind.
template <class Kind>
bool any(const QImage& img, int x1, int y1, int x2, int y2, Kind kind)
{
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (kind(img.pixel(x, y)))
                return true;
    return false;
}

TEST_F(Reset, PaintsTheValidityNoticeWithTheDaysInBlue)
{
    useFixture();
    {
        std::ofstream days(root / "DEF_DATA" / "KIKAN_B", std::ios::binary | std::ios::trunc);
        days << std::string("30").append(48, ' ') << std::string(206, '\0');
    }
    rt::Picture& p = mainform->picture();
    p.box(155, 280, 297, 307, rt::Rgb{255, 0, 0});   // the frame of a reset issue date
    p.setForeColour(rt::Rgb{0, 0, 255});
    p.fillBox(700, 300, 720, 305);                    // something under the notice
    runStart();

    const QImage img = h.picture(*mainform);
    // "30" takes 12 pixels from x 464 on the second line; grey text follows at once.
    EXPECT_TRUE(any(img, 464, 297, 475, 309, isBlue));
    EXPECT_FALSE(any(img, 464, 297, 475, 309, isGrey));
    EXPECT_FALSE(any(img, 476, 282, 728, 309, isBlue));
    EXPECT_TRUE(any(img, 476, 297, 490, 309, isGrey));
    EXPECT_FALSE(any(img, 460, 282, 728, 296, isBlue));
    EXPECT_TRUE(any(img, 464, 284, 480, 296, isGrey));
    // The option is off: its frame around the issue date is gone.
    EXPECT_FALSE(any(img, 155, 280, 297, 307, isRed));
}

TEST_F(Reset, AutoIssueDateOptionKeepsTheIssueDateFrame)
{
    useFixture();
    {
        std::ofstream opt(program / "HIDZ_CHE", std::ios::binary | std::ios::trunc);
        opt << std::string("1").append(49, ' ') << std::string(206, '\0');
    }
    mainform->picture().box(155, 280, 297, 307, rt::Rgb{255, 0, 0});
    runStart();
    EXPECT_TRUE(M.CHECK18->checked());
    EXPECT_EQ(M.AUTO_ISSUE_DATE, 1);
    const QImage img = h.picture(*mainform);
    EXPECT_TRUE(isRed(img.pixel(200, 280)));
    EXPECT_EQ(img.pixel(890, 600) & 0xffffff, qRgb(185, 251, 249) & 0xffffff);   // the pressed look
}

// With the last valid date omitted the days stay as read, and the date of the prescription
// shown before is not carried into the blank one.
TEST_F(Reset, OmittedLastDateLeavesNoEarlierDate)
{
    useFixture();
    {
        std::ofstream opt(root / "DEF_DATA" / "KIKAN_CHE", std::ios::binary | std::ios::trunc);
        opt << std::string("1").append(49, ' ') << std::string(206, '\0');
    }
    M.EDIT59->setText("令和06年11月04日");
    runStart();
    EXPECT_TRUE(M.CHECK7->checked());
    EXPECT_EQ(M.OMIT_LAST_DATE, "1");
    EXPECT_EQ(M.EDIT58->text(), "4");
    EXPECT_EQ(M.EDIT59->text(), "");
    EXPECT_EQ(M.CHANGE_COUNT, 0);
}

TEST_F(Reset, SetUpRunsOnlyWhenALibraryIsMissing)
{
    useFixture();
    rt::setClipboardText("前の内容");
    runStart();
    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_EQ(rt::clipboardText(), "前の内容");

    setSupportLibraries({"libQt6Core.so.6", "libPalvexMissing.so.1"});
    h.answer(rt::IDOK);
    MAINFORM_START();
    setSupportLibraries({"libQt6Core.so.6", "libQt6Gui.so.6", "libQt6Widgets.so.6", "libQt6PrintSupport.so.6"});
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "システムの初期設定");
    EXPECT_EQ(h.dialogs.shown[0].text,
              "本プログラムを良好に稼動するためにシステムの初期設定を\r\n行います。\r\n"
              "(この操作は１度実施すれば次回から必要ありません) ");
    EXPECT_EQ(h.dialogs.shown[0].style, rt::MB_OK | rt::MB_ICONINFORMATION);
    EXPECT_EQ(rt::clipboardText(), "PVXSETUP1");
    // The set-up program is not there: its start is skipped and the window ends enabled.
    EXPECT_TRUE(M.MAINFORM->enabled());
    EXPECT_TRUE(M.MAINFORM->visible());
}

TEST_F(Reset, AboutFormOpensFromButton25AndClosesBackToTheMainWindow)
{
    useFixture();
    runStart();
    M.COMPUTER_NAME = " CLINIC-PC ";
    M.LOGON_USER = "staff";

    h.click(*M.BUTTON25);
    h.runQueue();
    rt::Form* about = aboutForm();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->visible());
    EXPECT_FALSE(M.MAINFORM->enabled());
    EXPECT_EQ(about->control("BUTTON24").text(), "キャンセル");
    EXPECT_EQ(about->control("BUTTON22").text(), "Readme.txt");

    // The title and the PC line are painted where they belong, over the form's own colour.
    const QImage img = h.picture(*about);
    EXPECT_TRUE(any(img, 19, 20, 200, 50, isGrey));
    EXPECT_TRUE(any(img, 25, 425, 200, 439, isGrey));
    EXPECT_FALSE(any(img, 25, 300, 300, 360, isGrey));

    // Presses on the edges of the mail link are outside it.
    for (auto [x, y] : {std::pair{24, 100}, {30, 92}, {30, 108}})
        rt::postEvent("FORM4", "MOUSEDOWN", rt::EventArgs{x, y, 1});
    h.runQueue();
    EXPECT_TRUE(aboutFormLoaded());

    // A reset while the about form is up leaves the main window disabled.
    MAINFORM_START();
    EXPECT_FALSE(M.MAINFORM->enabled());

    h.click(about->control("BUTTON24"));
    h.runQueue();
    EXPECT_FALSE(aboutFormLoaded());
    EXPECT_TRUE(M.MAINFORM->enabled());
    EXPECT_EQ(h.pauses.back(), 200);

    // Opened again, it is painted afresh.
    h.click(*M.BUTTON25);
    h.runQueue();
    ASSERT_TRUE(aboutFormLoaded());
    EXPECT_TRUE(any(h.picture(*aboutForm()), 19, 20, 200, 50, isGrey));
    EXPECT_FALSE(M.MAINFORM->enabled());

    // Closed by the desktop although it has no close box: the main window comes back.
    h.requestClose(*aboutForm());
    h.runQueue();
    EXPECT_FALSE(aboutFormLoaded());
    EXPECT_TRUE(M.MAINFORM->enabled());
}

// The mail line comes from the build's contact address: without one there is no line to read
// and no link to press.
TEST_F(Reset, AboutFormShowsTheMailLineOnlyWithAnAddress)
{
    useFixture();
    runStart();
    for (const char* address : {"", "  ", "support@example.jp"}) {
        SCOPED_TRACE(address);
        M.CONTACT_MAIL_ADDRESS = address;
        h.click(*M.BUTTON25);
        h.runQueue();
        rt::Form* about = aboutForm();
        ASSERT_NE(about, nullptr);
        const bool shown = *address && *address != ' ';
        EXPECT_EQ(any(h.picture(*about), 24, 92, 200, 106, isBlue), shown);
        // A press on the address's place follows the link (which closes the form) only when
        // there is one.
        rt::postEvent("FORM4", "MOUSEDOWN", rt::EventArgs{60, 100, 1});
        h.runQueue();
        EXPECT_EQ(aboutFormLoaded(), !shown);
        if (aboutFormLoaded()) {
            h.click(aboutForm()->control("BUTTON24"));
            h.runQueue();
        }
        ASSERT_FALSE(aboutFormLoaded());
        M.MAINFORM->setEnabled(true);
    }
}

TEST(AboutMail, SubjectAndBodyAreEncoded)
{
    resetModule();
    M.CONTACT_MAIL_ADDRESS = " support@example.jp ";
    M.OS_NAME = "Debian GNU/Linux 12";
    EXPECT_EQ(aboutMailUrl(),
              "mailto:support@example.jp?Subject=Palvex%20ver.1.13"
              "&body=%EF%BC%AF%EF%BC%B3%20%EF%BC%9A%20%20Debian%20GNU%2FLinux%2012");
}

} // namespace
