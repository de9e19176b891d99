// The institution form FORM3 and the narcotic licence form FORM14.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QListWidget>

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/master/clinic_master.h"
#include "runtime/files/folder.h"
#include "runtime/files/list_file.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"
#include "tests/master/master_fixture.h"

namespace palvex::test {
namespace {

// ---- FORM3 --------------------------------------------------------------------------------

class InstitutionFormTest : public MasterTest {
protected:
    // Looks the form up on each call, so it works only while FORM3 is open: after OK or cancel
    // form3() is null.
    rt::Control& c(const char* name) { return form3()->control(name); }
};

// The expected SYOZI_B image: ten fields of 100 bytes, then 1000 zero bytes, 2000 in total. Fields
// beyond the given list are written as empty text, not as zero bytes.
std::string institutionBytes(const std::vector<std::string>& fields)
{
    std::string bytes;
    for (int k = 0; k < 10; ++k)
        bytes += MasterTest::field(k < int(fields.size()) ? fields[k] : "", 100);
    return bytes + std::string(1000, '\0');
}

TEST_F(InstitutionFormTest, TenLinesRoundTrip)
{
    press(*M.BUTTON7);
    ASSERT_NE(form3(), nullptr);
    EXPECT_FALSE(M.MAINFORM->enabled());
    EXPECT_EQ(c("EDIT56").text(), "");
    EXPECT_FALSE(rt::fileExists("DEF_DATA/SYOZI_B"));   // not before OK

    // Twelve lines for ten fields. Line k goes to field k, so the empty second line and the blank
    // fourth keep their places as empty fields; the third loses its leading blanks, and lines
    // eleven and twelve are dropped.
    c("EDIT56").setText("東京都千代田区\r\n\r\n  神田一丁目１番\r\n　　\r\nパルベクス医院\r\n"
                        "院長　山田太郎\r\n電話０３\r\n八行目\r\n九行目\r\n十行目\r\n十一行目\r\n十二行目");
    press(c("BUTTON11"));
    EXPECT_EQ(form3(), nullptr);
    EXPECT_TRUE(M.MAINFORM->enabled());
    EXPECT_EQ(M.CHANGE_COUNT, 1);
    EXPECT_EQ(bytes("DEF_DATA/SYOZI_B"),
              institutionBytes({"東京都千代田区", "", "神田一丁目１番", "", "パルベクス医院", "院長　山田太郎", "電話０３",
                                "八行目", "九行目", "十行目"}));
    // The display closes the gaps that the file keeps: eight texts remain of the ten fields, and
    // the last one also ends in a line break.
    const std::string shown =
        "東京都千代田区\r\n神田一丁目１番\r\nパルベクス医院\r\n院長　山田太郎\r\n電話０３\r\n八行目\r\n九行目\r\n十行目\r\n";
    EXPECT_EQ(M.EDIT42->text(), shown);

    // Emptied so that the text compared next must have come from the file through the start.
    M.EDIT42->setText("");
    MAINFORM_START();
    EXPECT_EQ(M.EDIT42->text(), shown);

    press(*M.BUTTON7);
    EXPECT_EQ(c("EDIT56").text(), shown);
}

// Both ways out without OK must drop the typed text, enable the main window again and leave the
// file, EDIT42 and the change count alone.
TEST_F(InstitutionFormTest, CancelAndCloseBoxStoreNothing)
{
    writeBytes("DEF_DATA/SYOZI_B", institutionBytes({"大阪市北区", "北診療所"}));
    MAINFORM_START();
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        press(*M.BUTTON7);
        EXPECT_EQ(c("EDIT56").text(), "大阪市北区\r\n北診療所\r\n");
        c("EDIT56").setText("書き換え");
        if (closeBox) {
            // The close box is a request, so the queue is run before the form is expected to be
            // gone.
            h.requestClose(*form3());
            h.runQueue();
        } else {
            press(c("BUTTON12"));
        }
        EXPECT_EQ(form3(), nullptr);
        EXPECT_TRUE(M.MAINFORM->enabled());
        EXPECT_EQ(bytes("DEF_DATA/SYOZI_B"), institutionBytes({"大阪市北区", "北診療所"}));
        EXPECT_EQ(M.EDIT42->text(), "大阪市北区\r\n北診療所\r\n");
        EXPECT_EQ(M.CHANGE_COUNT, 0);
    }
}

// ---- FORM14 -------------------------------------------------------------------------------

class LicenceFormTest : public MasterTest {
protected:
    // Valid only while FORM14 is open, as form14() is null once it has closed.
    rt::Control& c(const char* name) { return form14()->control(name); }
    void open() { press(*M.BUTTON10); }
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        for (int i = 0; i < c("LIST14").count(); ++i)
            out.push_back(c("LIST14").itemText(i));
        return out;
    }
    // Runs the queue after the click, so that the boxes hold the picked doctor's data when the
    // test reads them.
    void pick(int row)
    {
        h.clickRow(c("LIST14"), row);
        h.runQueue();
    }
};

// A 600-byte record: the four 100-byte fields (nullopt: zero bytes), then zero bytes.
std::string record(const std::string& name, std::optional<std::string> licence = std::nullopt,
                   std::optional<std::string> expiry = std::nullopt, std::optional<std::string> spare = std::nullopt)
{
    std::string r = MasterTest::field(name, 100);
    // No value and an empty string differ here: the first leaves 100 zero bytes, the second a
    // field written with empty text. The tests use this to tell a record that was just created
    // from one that OK has rewritten.
    for (const auto& f : {licence, expiry, spare})
        r += f ? MasterTest::field(*f, 100) : std::string(100, '\0');
    return r + std::string(200, '\0');
}

// A row as the list shows it: one blank, the name in 22 bytes, three blanks, the licence in 24,
// three blanks, the expiry. The licence therefore starts at byte 26 and the expiry at byte 53,
// counted from zero.
std::string licenceRow(const std::string& name, const std::string& licence, const std::string& expiry)
{
    return " " + rt::padRightB(name, 22) + "   " + rt::padRightB(licence, 24) + "   " + expiry;
}

// There is no MAYAKU_BB at first. Opening makes one record for each doctor in HOKENNI, register
// fills the picked record at once, and OK rewrites the records and counts the change.
TEST_F(LicenceFormTest, FirstOpeningRegisterAndOk)
{
    rt::writeListFile("DEF_DATA/HOKENNI", {"鈴木　一郎", "  佐藤　花子", "田中　次郎"});
    // Counted from zero, so "1" is the second doctor, whose licence must reach EDIT48 at the end.
    writeBytes("DEF_DATA/HOKENNI_DF", defaultBytes("1"));
    open();
    ASSERT_NE(form14(), nullptr);
    EXPECT_FALSE(M.MAINFORM->enabled());
    EXPECT_EQ(bytes("DEF_DATA/MAYAKU_BB"), record("鈴木　一郎") + record("佐藤　花子") + record("田中　次郎"));
    EXPECT_EQ(rows(), (std::vector<std::string>{licenceRow("鈴木　一郎", "", ""), licenceRow("佐藤　花子", "", ""),
                                                 licenceRow("田中　次郎", "", "")}));

    pick(1);
    // The name is shown behind one blank, as in the row, and an expiry not yet given comes as a
    // single blank rather than as empty text.
    EXPECT_EQ(c("EDIT169").text(), " 佐藤　花子");
    EXPECT_EQ(c("EDIT168").text(), "");
    EXPECT_EQ(c("EDIT170").text(), " ");

    c("EDIT168").setText(" 第１２３４５号 ");
    c("EDIT170").setText("令和９年３月３１日");
    press(c("BUTTON148"));
    EXPECT_EQ(bytes("DEF_DATA/MAYAKU_BB"),
              record("鈴木　一郎") + record("佐藤　花子", "第１２３４５号", "令和９年３月３１日") + record("田中　次郎"));
    // This array counts from one, the list from zero: row 1 is entry 2.
    EXPECT_EQ(M.NARCOTIC_LICENCE_NOS[2], "第１２３４５号");
    EXPECT_EQ(rows()[1], licenceRow("佐藤　花子", "第１２３４５号", "令和９年３月３１日"));
    EXPECT_EQ(c("EDIT168").text(), "");
    // Register writes the file but is not counted as a change; that waits for OK.
    EXPECT_EQ(M.CHANGE_COUNT, 0);

    press(c("BUTTON146"));
    EXPECT_EQ(form14(), nullptr);
    EXPECT_TRUE(M.MAINFORM->enabled());
    EXPECT_EQ(M.CHANGE_COUNT, 1);
    // OK turns the zero bytes of the four fields into empty text, also for the doctors that were
    // not edited. The last 200 bytes stay zero.
    EXPECT_EQ(bytes("DEF_DATA/MAYAKU_BB"), record("鈴木　一郎", "", "", "") +
                                               record("佐藤　花子", "第１２３４５号", "令和９年３月３１日", "") +
                                               record("田中　次郎", "", "", ""));

    MAINFORM_START();   // the default doctor is the second
    EXPECT_EQ(M.EDIT48->text(), "第１２３４５号");
}

// With no doctor list, opening writes 100 empty records of 600 bytes, 60000 in total, and shows no
// row. Register and OK then neither write nor close the form, which leaves cancel as the way out.
TEST_F(LicenceFormTest, WithoutDoctorsHundredBlankRecordsAndOnlyCancelCloses)
{
    open();
    std::string blank;
    for (int n = 0; n < 100; ++n)
        blank += record("", "", "", "");
    EXPECT_EQ(bytes("DEF_DATA/MAYAKU_BB"), blank);
    EXPECT_TRUE(rows().empty());
    press(c("BUTTON148"));
    press(c("BUTTON146"));
    ASSERT_NE(form14(), nullptr);
    EXPECT_EQ(bytes("DEF_DATA/MAYAKU_BB"), blank);
    press(c("BUTTON147"));
    EXPECT_EQ(form14(), nullptr);
    EXPECT_TRUE(M.MAINFORM->enabled());
    EXPECT_EQ(M.CHANGE_COUNT, 0);
}

// Records belong to doctors by position, not by name: 旧名 in the first place becomes 一郎 and keeps
// A-1, R9 and the fourth field. The two doctors past the old end get new records with zero bytes
// after the name.
TEST_F(LicenceFormTest, GrownListKeepsRecordsAndAppendsNames)
{
    writeBytes("DEF_DATA/MAYAKU_BB", record("旧名", "A-1", "R9", "x") + record("二", "B-2", "R8", "") + record("三", "", "", ""));
    rt::writeListFile("DEF_DATA/HOKENNI", {"一郎", "二郎", "三郎", "四郎", "五郎"});
    open();
    EXPECT_EQ(bytes("DEF_DATA/MAYAKU_BB"), record("一郎", "A-1", "R9", "x") + record("二郎", "B-2", "R8", "") +
                                               record("三郎", "", "", "") + record("四郎") + record("五郎"));
    EXPECT_EQ(rows().size(), 5u);
    EXPECT_EQ(rows()[0], licenceRow("一郎", "A-1", "R9"));
}

// A refused register still empties the licence box, while the expiry stays as typed.
TEST_F(LicenceFormTest, RegisterWithoutAPickIsRefused)
{
    rt::writeListFile("DEF_DATA/HOKENNI", {"鈴木　一郎"});
    open();
    const std::string before = bytes("DEF_DATA/MAYAKU_BB");
    c("EDIT168").setText("123");
    c("EDIT170").setText("R9");
    h.answer(rt::IDOK);
    press(c("BUTTON148"));
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "NOT SELECT !");
    EXPECT_EQ(h.dialogs.shown[0].text, "担当医師名が選択されていません。　　　   ");
    EXPECT_EQ(c("EDIT168").text(), "");
    EXPECT_EQ(c("EDIT170").text(), "R9");
    EXPECT_EQ(bytes("DEF_DATA/MAYAKU_BB"), before);
}

// The list with the focus, as the form gives it on opening, has no row picked: register then
// says so and writes nothing, and cancel leaves the file as it was.
TEST_F(LicenceFormTest, TheFocusAlonePicksNoRow)
{
    rt::writeListFile("DEF_DATA/HOKENNI", {"山田　太郎", "鈴木　花子"});
    writeBytes("DEF_DATA/MAYAKU_BB", record("山田　太郎", "第１２３４５号", "令和９年３月３１日") + record("鈴木　花子"));
    open();
    const std::string before = bytes("DEF_DATA/MAYAKU_BB");
    // The Qt widget itself is needed here, because the focus reason and the current index are Qt's
    // own.
    auto* list = qobject_cast<QListWidget*>(c("LIST14").widget());
    list->setFocus(Qt::ActiveWindowFocusReason);   // as the window hands it on opening
    h.runQueue();
    ASSERT_TRUE(list->hasFocus());
    // Three separate checks, because a Qt item view can make its first row current on taking the
    // focus without selecting it. The current index must be invalid too, not just the selection
    // empty.
    EXPECT_EQ(c("LIST14").listIndex(), -1);
    EXPECT_FALSE(list->currentIndex().isValid());
    EXPECT_TRUE(list->selectedItems().isEmpty());

    h.answer(rt::IDOK);
    press(c("BUTTON148"));
    ASSERT_EQ(boxTitles(), std::vector<std::string>{"NOT SELECT !"});
    EXPECT_EQ(h.dialogs.shown[0].text, "担当医師名が選択されていません。　　　   ");
    press(c("BUTTON147"));
    EXPECT_EQ(form14(), nullptr);
    EXPECT_EQ(bytes("DEF_DATA/MAYAKU_BB"), before);

    // A pick by the keyboard is a pick: Down takes the first row.
    open();
    // The form was opened afresh, so no row is picked until the key arrives.
    c("LIST14").widget()->setFocus(Qt::TabFocusReason);
    h.runQueue();
    h.key(c("LIST14"), Qt::Key_Down);
    h.runQueue();
    EXPECT_EQ(c("LIST14").listIndex(), 0);
    EXPECT_EQ(c("EDIT169").text(), " 山田　太郎");
}

// What OK keeps of a licence number or an expiry is what the row shows, 24 bytes: the register
// refuses a longer one by its box and limit and writes nothing; 24 bytes go in and stay through OK.
TEST_F(LicenceFormTest, RegisterRefusesWhatOkWouldCut)
{
    rt::writeListFile("DEF_DATA/HOKENNI", {"鈴木　一郎", "佐藤　花子"});
    writeBytes("DEF_DATA/MAYAKU_BB", record("鈴木　一郎", "第１号", "令和８年", "") + record("佐藤　花子"));
    open();
    const std::string before = bytes("DEF_DATA/MAYAKU_BB");
    struct Case {
        const char* licence;
        const char* expiry;
        const char* box;   // the box named, nullptr: registered
    };
    // The limit is 24 bytes, measured after trimming: the last pair is 26 bytes each as typed and
    // 24 and 22 once trimmed, so it passes. In the third case both texts are too long and the
    // licence is the one named, as it is checked first. The accepted case has to come last, since
    // the others compare the file with its state on opening.
    const Case cases[] = {
        {"第１２３４５６７８９０１２３４号", "令和９年", "麻薬施用者免許番号"},                   // 32 bytes
        {"第１号", "令和９年３月３１日まで有効です", "有効期限"},                                 // 30 bytes
        {"第１２３４５６７８９０１２３４号", "令和９年３月３１日まで有効期限あり", "麻薬施用者免許番号"},
        {" ABCDEFGHIJ１２３４５６７ ", "　令和９年３月３１日まで　", nullptr},                  // 24 bytes each, trimmed
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.licence);
        h.dialogs.shown.clear();
        // Picking the row loads the stored values, so the refused text of the case before does not
        // carry over.
        pick(0);
        c("EDIT168").setText(k.licence);
        c("EDIT170").setText(k.expiry);
        if (k.box)
            h.answer(rt::IDOK);
        press(c("BUTTON148"));
        // The accepted case ends here; its file contents and the absence of a message are checked
        // after the loop.
        if (!k.box)
            continue;
        ASSERT_EQ(boxTitles(), std::vector<std::string>{"長すぎる入力"});
        EXPECT_EQ(h.dialogs.shown[0].text, std::string("「") + k.box + "」が長すぎます。   \r\n\r\n"
                                                                   "全角12文字（半角24文字）以内で入力して下さい。   ");
        // The message belongs to FORM14, not to the main window behind it.
        EXPECT_EQ(h.dialogs.shown[0].owner, form14());
        EXPECT_EQ(bytes("DEF_DATA/MAYAKU_BB"), before);
        EXPECT_EQ(c("EDIT168").text(), k.licence);   // the typed text stays to be shortened
        EXPECT_EQ(c("LIST14").listIndex(), 0);
        // The focus is checked after the queue has run, when the closed message box no longer
        // holds it.
        h.runQueue();
        EXPECT_TRUE(c(std::string(k.box) == "有効期限" ? "EDIT170" : "EDIT168").hasFocus());
        // Entry 1 is the doctor in row 0: a refused number must not reach the program's memory
        // either.
        EXPECT_EQ(M.NARCOTIC_LICENCE_NOS[1], "");
    }
    EXPECT_TRUE(boxTitles().empty());
    const std::string kept = record("鈴木　一郎", "ABCDEFGHIJ１２３４５６７", "令和９年３月３１日まで", "");
    EXPECT_EQ(bytes("DEF_DATA/MAYAKU_BB"), kept + record("佐藤　花子"));
    // OK leaves the 24-byte number whole; the second record changes just from zero bytes to empty
    // fields.
    press(c("BUTTON146"));
    EXPECT_EQ(bytes("DEF_DATA/MAYAKU_BB"), kept + record("佐藤　花子", "", "", ""));
}

// A longer licence number written elsewhere is still cut to what its row shows by OK.
TEST_F(LicenceFormTest, OkCutsALongLicenceWrittenElsewhere)
{
    rt::writeListFile("DEF_DATA/HOKENNI", {"鈴木　一郎"});
    const std::string longNo = "ABCDEFGHIJ１２３４５６７８９０";   // 30 bytes
    // Written straight to the file, because register would refuse a number of this length. Ten
    // letters and seven wide digits make 24 bytes, so the cut falls between two characters and
    // drops ８９０, without a message.
    writeBytes("DEF_DATA/MAYAKU_BB", record("鈴木　一郎", longNo, ""));
    open();
    press(c("BUTTON146"));
    EXPECT_EQ(bytes("DEF_DATA/MAYAKU_BB"), record("鈴木　一郎", "ABCDEFGHIJ１２３４５６７", "", ""));
    EXPECT_TRUE(boxTitles().empty());
}

TEST_F(LicenceFormTest, EnterMovesBetweenTheTwoBoxes)
{
    rt::writeListFile("DEF_DATA/HOKENNI", {"鈴木　一郎"});
    open();
    pick(0);
    // Enter trims the text, which is why the blank after 12 is gone, and then moves the focus on.
    h.type(c("EDIT168"), "12 \n");
    h.runQueue();
    EXPECT_EQ(c("EDIT168").text(), "12");
    EXPECT_TRUE(c("EDIT170").hasFocus());
    // Back and forth with Enter alone, each box's text selected as it comes: both stay.
    c("EDIT170").setText("令和08年03月31日");
    h.focus(c("EDIT168"));
    h.runQueue();
    for (const char* box : {"EDIT168", "EDIT170"}) {
        ASSERT_TRUE(c(box).hasFocus()) << box;
        // The selection is what gives this check its force: an Enter taken as typed text would
        // replace the selected text and empty the box.
        ASSERT_GT(c(box).selLength(), 0) << box;
        h.key(c(box), Qt::Key_Return);
        h.runQueue();
    }
    EXPECT_EQ(c("EDIT168").text(), "12");
    EXPECT_EQ(c("EDIT170").text(), "令和08年03月31日");
    // Two Enters lead from EDIT168 to EDIT170 and back again.
    EXPECT_TRUE(c("EDIT168").hasFocus());
}

// A doctor list or a licence file that could not be read costs no licence number: the file is
// named, MAYAKU_BB keeps its bytes, the list stays empty, register and OK write nothing and the
// program goes on. A doctor list that reads and holds no doctor still clears records 1-100.
TEST_F(LicenceFormTest, AFileThatCouldNotBeReadLeavesTheLicenceFileAsItIs)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        // A function, because the cases need different things in place: a folder, a symbolic link
        // or copied files.
        std::function<void()> arrange;
        const char* named;   // the file the message names; nullptr: read, no message
    };
    // On Linux, /proc/self/mem opens but a read from its start fails, which gives an I/O error
    // without a faulty disk. The last case is the counterpart: the list reads well and holds two
    // blank items, so the records may be cleared.
    const Case cases[] = {
        {"a folder in place of the doctor list", [] { fs::create_directory("DEF_DATA/HOKENNI"); }, "DEF_DATA/HOKENNI"},
        {"an I/O error reading the doctor list", [] { fs::create_symlink("/proc/self/mem", "DEF_DATA/HOKENNI"); },
         "DEF_DATA/HOKENNI"},
        {"a licence file whose last record is cut short",
         [this] {
             copyFixture("reset/data/DEF_DATA/HOKENNI", "DEF_DATA/HOKENNI");
             copyFixture("master/MAYAKU_BB_cut", "DEF_DATA/MAYAKU_BB");
         },
         "DEF_DATA/MAYAKU_BB"},
        {"a folder in place of the licence file",
         [this] {
             copyFixture("reset/data/DEF_DATA/HOKENNI", "DEF_DATA/HOKENNI");
             // The file copied before the case was arranged has to go first, since a folder cannot
             // be made under a name in use.
             fs::remove("DEF_DATA/MAYAKU_BB");
             fs::create_directory("DEF_DATA/MAYAKU_BB");
         },
         "DEF_DATA/MAYAKU_BB"},
        {"a readable doctor list without a doctor", [this] { writeBytes("DEF_DATA/HOKENNI", rt::toSjis("\"\"\r\n\"　\"\r\n")); },
         nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Built from nothing for each case, so that a folder or link left by the one before cannot
        // stay. Removing the tree deletes the link itself, not what it points to.
        fs::remove_all("DEF_DATA");
        fs::create_directory("DEF_DATA");
        // Comes before arrange, so there are licence records to lose; a case may then replace the
        // file.
        copyFixture("reset/data/DEF_DATA/MAYAKU_BB", "DEF_DATA/MAYAKU_BB");
        k.arrange();
        // For a folder both sides of the later comparisons are empty strings, which then say that
        // no regular file has taken its place.
        const std::string before = fs::is_regular_file("DEF_DATA/MAYAKU_BB") ? bytes("DEF_DATA/MAYAKU_BB") : "";
        h.dialogs.shown.clear();
        // Answers the boxes that were not scripted with OK, so that register and OK may show
        // messages here without the test fixing how many.
        h.dialogs.unscripted = [](const rt::test::ShownBox&) { return int(rt::IDOK); };
        open();
        ASSERT_NE(form14(), nullptr);
        EXPECT_TRUE(rows().empty());
        if (!k.named) {
            std::string blank;
            for (int n = 0; n < 100; ++n)
                blank += record("", "", "", "");
            EXPECT_EQ(bytes("DEF_DATA/MAYAKU_BB"), blank);
            EXPECT_TRUE(boxTitles().empty());
            press(c("BUTTON147"));
            continue;
        }
        // Checked before register and OK are pressed: opening alone gives exactly one message.
        ASSERT_EQ(boxTitles(), std::vector<std::string>{"SORRY  !"});
        EXPECT_EQ(h.dialogs.shown[0].text, "「" + std::string(k.named) + "」を読み込めませんでした。   \r\n\r\n" +
                                               "ファイルの内容が失われないよう、書き込みを中止しました。   ");
        c("EDIT168").setText("第１２３号");
        press(c("BUTTON148"));
        press(c("BUTTON146"));
        ASSERT_NE(form14(), nullptr);
        EXPECT_EQ(fs::is_regular_file("DEF_DATA/MAYAKU_BB") ? bytes("DEF_DATA/MAYAKU_BB") : "", before);
        press(c("BUTTON147"));
        EXPECT_EQ(form14(), nullptr);
        EXPECT_TRUE(M.MAINFORM->enabled());
        // Compared again after cancel, as closing the form must not write either.
        EXPECT_EQ(fs::is_regular_file("DEF_DATA/MAYAKU_BB") ? bytes("DEF_DATA/MAYAKU_BB") : "", before);
    }
}

// A character the licence file cannot hold is named with its box, as every register does: the
// file and the boxes stay as they were and the focus is on that box. CP932's own signs are kept.
TEST_F(LicenceFormTest, RegisterRefusesACharacterTheFileCannotHold)
{
    copyFixture("reset/data/DEF_DATA/HOKENNI", "DEF_DATA/HOKENNI");
    copyFixture("reset/data/DEF_DATA/MAYAKU_BB", "DEF_DATA/MAYAKU_BB");
    open();
    const std::string before = bytes("DEF_DATA/MAYAKU_BB");
    pick(1);
    // Signs from CP932's extensions, typed into the other box: they must pass, so that the refusal
    // names the expiry alone.
    h.type(c("EDIT168"), "第①髙㈱号");
    c("EDIT170").setText("");
    h.paste(c("EDIT170"), "令和９年😀３月");   // typed keys cannot carry the pair; a paste can
    h.runQueue();
    h.answer(rt::IDOK);
    press(c("BUTTON148"));

    ASSERT_EQ(boxTitles(), std::vector<std::string>{"保存できない文字"});
    // The character is named whole, although it takes two UTF-16 units.
    EXPECT_EQ(h.dialogs.shown[0].text, "「有効期限」の「😀」は、ファイルに保存できない文字です。   \r\n\r\n"
                                       "別の文字に直してから、もう一度実行して下さい。   ");
    EXPECT_EQ(bytes("DEF_DATA/MAYAKU_BB"), before);
    EXPECT_EQ(c("EDIT168").text(), "第①髙㈱号");
    EXPECT_EQ(c("EDIT170").text(), "令和９年😀３月");
    h.runQueue();
    EXPECT_TRUE(c("EDIT170").hasFocus());

    c("EDIT170").setText("令和９年３月");
    press(c("BUTTON148"));
    // The second doctor's record starts at byte 600; its first three fields are name, licence and
    // expiry.
    EXPECT_EQ(bytes("DEF_DATA/MAYAKU_BB").substr(600, 300),
              field("鈴木　花子", 100) + field("第①髙㈱号", 100) + field("令和９年３月", 100));
    // Five characters of two bytes each, written out as literal bytes, so the conversion itself is
    // checked and not just one converted text against another.
    EXPECT_EQ(rt::toSjis("第①髙㈱号"), "\x91\xe6\x87\x40\xfb\xfc\x87\x8a\x8d\x86");
}

// ---- Opening ------------------------------------------------------------------------------

TEST_F(MasterTest, EachFormButtonCautionsOnceThenOpensItsFormOverADisabledMainWindow)
{
    // The form is kept as a function, not a pointer, because it does not exist until the button
    // has been pressed.
    struct Case {
        const char* button;
        rt::Form* (*form)();
    };
    // BUTTON4 and BUTTON9 share FORM2, so it must also open properly a second time after being
    // unloaded.
    for (const Case& c : {Case{"BUTTON4", form2}, Case{"BUTTON9", form2}, Case{"BUTTON7", form3},
                          Case{"BUTTON10", form14}}) {
        SCOPED_TRACE(c.button);
        // Two patient boxes are filled, and one caution is still the expected number.
        M.EDIT33->setText("山田　太郎");
        M.EDIT35->setText("45");
        h.dialogs.shown.clear();
        h.answer(rt::IDOK);
        press(mainform->control(c.button));
        EXPECT_EQ(boxTitles(), std::vector<std::string>{"caution!"});
        ASSERT_NE(c.form(), nullptr);
        EXPECT_TRUE(c.form()->visible());
        EXPECT_FALSE(M.MAINFORM->enabled());
        EXPECT_TRUE(M.MAINFORM->visible());
        // Unloading goes round the forms' own OK and cancel, so the main window is enabled by hand
        // before the next button is pressed.
        unloadClinicMasterForms();
        M.MAINFORM->setEnabled(true);
    }
}

} // namespace
} // namespace palvex::test
