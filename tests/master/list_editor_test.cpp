// The department and doctor list editor FORM2: register, pick, delete, default marking, OK
// and cancel, with the list file and its _DF file byte for byte after every step.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include <QListWidget>
#include <QTest>

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/master/clinic_master.h"
#include "runtime/files/folder.h"
#include "runtime/files/list_file.h"
#include "runtime/files/record_file.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"
#include "tests/master/master_fixture.h"

namespace palvex::test {
namespace {

const std::string BLANKS41(41, ' ');

std::string row(int k, const std::string& item, bool isDefault = false)
{
    return rt::padRightB(std::to_string(k), 4) + item + (isDefault ? " (DEFAULT)" : BLANKS41);
}

class ListEditorTest : public MasterTest {
protected:
    rt::Control& c(const char* name) { return form2()->control(name); }

    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        for (int i = 0; i < c("LIST1").count(); ++i)
            out.push_back(c("LIST1").itemText(i));
        return out;
    }

    void doubleClickRow(int r)
    {
        auto* l = qobject_cast<QListWidget*>(c("LIST1").widget());
        const QRect rect = l->visualItemRect(l->item(r));
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        h.runQueue();
    }

    void registerText(const std::string& text)
    {
        c("EDIT55").setText(text);
        press(c("BUTTON6"));
    }

    void clickRow(int r)
    {
        h.clickRow(c("LIST1"), r);
        h.runQueue();
    }
};

// One user action on FORM2 and what the files and the list hold afterwards.
struct Step {
    std::string what;
    std::function<void()> act;
    std::optional<std::vector<std::string>> listFile;   // nullopt: no file
    std::string defaultFile;                            // "": an empty file
    std::vector<std::string> rows;
    std::vector<std::string> titles;                    // boxes the step shows
};

TEST_F(ListEditorTest, DepartmentEditingStepByStep)
{
    press(*M.BUTTON4);
    ASSERT_NE(form2(), nullptr);
    EXPECT_FALSE(M.MAINFORM->enabled());
    EXPECT_EQ(M.FORM2_MODE, 1);
    EXPECT_TRUE(rt::fileExists("DEF_DATA/SINRYOU_DF"));   // the first read creates it empty

    const std::vector<Step> steps = {
        {"opened", [] {}, std::nullopt, "", {}, {}},
        {"first item, blanks around it", [this] { registerText("  内科　"); }, std::vector<std::string>{"内科"}, "",
         {row(1, "内科")}, {}},
        {"second", [this] { registerText("外科"); }, std::vector<std::string>{"内科", "外科"}, "",
         {row(1, "内科"), row(2, "外科")}, {}},
        {"third", [this] { registerText("小児科"); }, std::vector<std::string>{"内科", "外科", "小児科"}, "",
         {row(1, "内科"), row(2, "外科"), row(3, "小児科")}, {}},
        {"blank name refused", [this] { h.answer(rt::IDOK); registerText("　 "); },
         std::vector<std::string>{"内科", "外科", "小児科"}, "", {row(1, "内科"), row(2, "外科"), row(3, "小児科")},
         {"NO DATA"}},
        {"default on row 3",
         [this] {
             clickRow(2);
             press(c("BUTTON13"));
         },
         std::vector<std::string>{"内科", "外科", "小児科"}, "2",
         {row(1, "内科"), row(2, "外科"), row(3, "小児科", true)}, {}},
        {"row 2 changed keeps numbers and mark",
         [this] {
             clickRow(1);
             EXPECT_EQ(c("EDIT55").text(), "外科");
             registerText("整形外科");
         },
         std::vector<std::string>{"内科", "整形外科", "小児科"}, "2",
         {row(1, "内科"), row(2, "整形外科"), row(3, "小児科", true)}, {}},
        {"default off on a row that is not the default",
         [this] {
             clickRow(0);
             press(c("BUTTON14"));
         },
         std::vector<std::string>{"内科", "整形外科", "小児科"}, "2",
         {row(1, "内科"), row(2, "整形外科"), row(3, "小児科", true)}, {}},
        {"default moves to row 1",
         [this] {
             clickRow(0);
             press(c("BUTTON13"));
         },
         std::vector<std::string>{"内科", "整形外科", "小児科"}, "0",
         {row(1, "内科", true), row(2, "整形外科"), row(3, "小児科")}, {}},
        {"delete answered No",
         [this] {
             clickRow(1);
             h.answer(rt::IDNO);
             doubleClickRow(1);
         },
         std::vector<std::string>{"内科", "整形外科", "小児科"}, "0",
         {row(1, "内科", true), row(2, "整形外科"), row(3, "小児科")}, {"DELETE"}},
        {"delete row 2 ends the default",
         [this] {
             clickRow(1);
             h.answer(rt::IDYES);
             doubleClickRow(1);
         },
         std::vector<std::string>{"内科", "小児科"}, "-1", {row(1, "内科"), row(2, "小児科")}, {"DELETE"}},
        {"default on row 2 again",
         [this] {
             clickRow(1);
             press(c("BUTTON13"));
         },
         std::vector<std::string>{"内科", "小児科"}, "1", {row(1, "内科"), row(2, "小児科", true)}, {}},
        {"default off on the default row",
         [this] {
             clickRow(1);
             press(c("BUTTON14"));
         },
         std::vector<std::string>{"内科", "小児科"}, "-1", {row(1, "内科"), row(2, "小児科")}, {}},
        {"default on without a row", [this] { h.answer(rt::IDOK); press(c("BUTTON13")); },
         std::vector<std::string>{"内科", "小児科"}, "-1", {row(1, "内科"), row(2, "小児科")}, {"NOT SELECT!"}},
        {"default again for OK",
         [this] {
             clickRow(1);
             press(c("BUTTON13"));
         },
         std::vector<std::string>{"内科", "小児科"}, "1", {row(1, "内科"), row(2, "小児科", true)}, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        h.dialogs.shown.clear();
        s.act();
        if (s.listFile)
            EXPECT_EQ(bytes("DEF_DATA/SINRYOU"), listBytes(*s.listFile));
        else
            EXPECT_FALSE(rt::fileExists("DEF_DATA/SINRYOU"));
        EXPECT_EQ(bytes("DEF_DATA/SINRYOU_DF"), s.defaultFile.empty() ? "" : defaultBytes(s.defaultFile));
        EXPECT_EQ(rows(), s.rows);
        EXPECT_EQ(boxTitles(), s.titles);
        EXPECT_EQ(M.FORM2_EDITING, 0);
        EXPECT_EQ(c("LIST1").listIndex(), -1);
    }

    // OK: the department list on the main window, its default chosen; doctors untouched.
    const int count = M.CHANGE_COUNT;
    const int doctors = M.COMBO7->count();
    press(c("BUTTON5"));
    EXPECT_EQ(form2(), nullptr);
    EXPECT_TRUE(M.MAINFORM->enabled());
    EXPECT_EQ(M.CHANGE_COUNT, count + 1);
    ASSERT_EQ(M.COMBO5->count(), 3);
    EXPECT_EQ(M.COMBO5->itemText(0), " ");
    EXPECT_EQ(M.COMBO5->itemText(2), "小児科");
    EXPECT_EQ(M.COMBO5->listIndex(), 2);
    EXPECT_EQ(M.COMBO7->count(), doctors);
}

TEST_F(ListEditorTest, CancelKeepsWhatWasWrittenButNotTheComboBox)
{
    rt::writeListFile("DEF_DATA/HOKENNI", {"鈴木　一郎"});
    writeBytes("DEF_DATA/HOKENNI_DF", defaultBytes("0"));
    MAINFORM_START();
    ASSERT_EQ(M.COMBO7->count(), 2);

    press(*M.BUTTON9);
    EXPECT_EQ(form2()->control("LIST1").itemText(0), row(1, "鈴木　一郎", true));
    registerText("佐藤　花子");
    press(c("BUTTON61"));
    EXPECT_EQ(form2(), nullptr);
    EXPECT_TRUE(M.MAINFORM->enabled());
    EXPECT_EQ(bytes("DEF_DATA/HOKENNI"), listBytes({"鈴木　一郎", "佐藤　花子"}));
    EXPECT_EQ(M.COMBO7->count(), 2);
    EXPECT_EQ(M.CHANGE_COUNT, 0);
}

TEST_F(ListEditorTest, DeletingTheOnlyItemLeavesOneEmptyItem)
{
    rt::writeListFile("DEF_DATA/SINRYOU", {"内科"});
    press(*M.BUTTON4);
    clickRow(0);
    h.answer(rt::IDYES);
    doubleClickRow(0);
    EXPECT_EQ(bytes("DEF_DATA/SINRYOU"), "\"\"\r\n");
    EXPECT_EQ(bytes("DEF_DATA/SINRYOU_DF"), defaultBytes("-1"));
    EXPECT_TRUE(rows().empty());
    registerText("眼科");
    EXPECT_EQ(bytes("DEF_DATA/SINRYOU"), listBytes({"眼科"}));
    EXPECT_EQ(rows(), std::vector<std::string>{row(1, "眼科")});
}

// A file written elsewhere with a blank line: rows are numbered without the gap and each
// act works on the item its row shows.
TEST_F(ListEditorTest, BlankLinesInAForeignFileDoNotShiftTheRowActedOn)
{
    writeSjis("DEF_DATA/SINRYOU", "\"内科\"\r\n\"\"\r\n\"外科\"\r\n\"眼科\"\r\n");
    press(*M.BUTTON4);
    EXPECT_EQ(rows(), (std::vector<std::string>{row(1, "内科"), row(2, "外科"), row(3, "眼科")}));
    clickRow(1);
    EXPECT_EQ(c("EDIT55").text(), "外科");
    registerText("皮膚科");
    EXPECT_EQ(bytes("DEF_DATA/SINRYOU"), listBytes({"内科", "", "皮膚科", "眼科"}));
    clickRow(2);
    h.answer(rt::IDYES);
    doubleClickRow(2);
    EXPECT_EQ(bytes("DEF_DATA/SINRYOU"), listBytes({"内科", "", "皮膚科"}));
}

// A list written on a Windows terminal with bytes that have no character (an unassigned pair, a
// lead byte cut at the end of an item) keeps every item and their bytes through a register.
TEST_F(ListEditorTest, ForeignBytesKeepEveryItemThroughARegister)
{
    copyFixture("master/SINRYOU_odd_bytes", "DEF_DATA/SINRYOU");
    const std::string before = bytes("DEF_DATA/SINRYOU");
    press(*M.BUTTON4);
    ASSERT_EQ(rows().size(), 3u);
    EXPECT_EQ(rows()[0], row(1, "内科"));
    registerText("眼科");
    EXPECT_EQ(bytes("DEF_DATA/SINRYOU"), before + listBytes({"眼科"}));
    EXPECT_EQ(rows().size(), 4u);
    press(c("BUTTON5"));
    ASSERT_EQ(M.COMBO5->count(), 5);
    EXPECT_EQ(M.COMBO5->itemText(4), "眼科");
}

// A list that cannot be read when the register reads it again (an I/O error: the name leads to
// /proc/self/mem) is not rewritten: the user is told which file and the typed name stays. Once it
// reads again, the register appends to what it holds by then.
TEST_F(ListEditorTest, AListThatCannotBeReadIsNotRewritten)
{
    std::filesystem::create_symlink("/proc/self/mem", "DEF_DATA/SINRYOU");
    press(*M.BUTTON4);
    ASSERT_NE(form2(), nullptr);
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(boxTitles().empty());

    h.answer(rt::IDOK);
    registerText("眼科");
    EXPECT_TRUE(std::filesystem::is_symlink("DEF_DATA/SINRYOU"));
    ASSERT_EQ(boxTitles(), std::vector<std::string>{"SORRY  !"});
    EXPECT_NE(h.dialogs.shown.back().text.find("DEF_DATA/SINRYOU"), std::string::npos) << h.dialogs.shown.back().text;
    EXPECT_EQ(c("EDIT55").text(), "眼科");
    EXPECT_NE(form2(), nullptr);

    std::filesystem::remove("DEF_DATA/SINRYOU");
    writeBytes("DEF_DATA/SINRYOU", listBytes({"内科", "外科", "小児科"}));
    registerText("眼科");
    EXPECT_EQ(bytes("DEF_DATA/SINRYOU"), listBytes({"内科", "外科", "小児科", "眼科"}));
    EXPECT_EQ(rows().size(), 4u);
}

// ---- Another terminal's change between the list shown and the act ---------------------------

const std::vector<std::string> FIVE = {"内科", "外科", "小児科", "眼科＂特殊＂", "耳鼻科"};
const std::string GONE_TEXT = "選択した項目は、他の端末で変更または削除されています。   \r\n\r\n"
                              "一覧を読み直しましたので、もう一度選択して下さい。   ";

std::vector<std::string> without(std::vector<std::string> items, size_t i)
{
    items.erase(items.begin() + long(i));
    return items;
}

// A delete or a change acts on the item whose row the user picked, found again in the file as
// it is now by its number and text; when it is no longer there nothing is written (the default
// neither), the user is told, and the list shows the file as it is.
TEST_F(ListEditorTest, DeleteAndChangeActOnlyOnThePickedItemAsTheFileHoldsItNow)
{
    struct Case {
        const char* what;
        std::vector<std::string> meanwhile;   // what another terminal left in the file
        bool change;                          // a change of row 4 to 皮膚科, else its deletion
        std::vector<std::string> after;       // the file afterwards; empty: as another left it
    };
    const Case cases[] = {
        {"delete, row 1 deleted elsewhere", without(FIVE, 0), false, {}},
        {"delete, row 4 changed elsewhere", {"内科", "外科", "小児科", "眼科", "耳鼻科"}, false, {}},
        {"delete, an item added elsewhere", {"内科", "外科", "小児科", "眼科＂特殊＂", "耳鼻科", "皮膚科"}, false,
         {"内科", "外科", "小児科", "耳鼻科", "皮膚科"}},
        {"delete, unchanged", FIVE, false, without(FIVE, 3)},
        {"change, row 1 deleted elsewhere", without(FIVE, 0), true, {}},
        {"change, an item added elsewhere", {"内科", "外科", "小児科", "眼科＂特殊＂", "耳鼻科", "皮膚科"}, true,
         {"内科", "外科", "小児科", "皮膚科", "耳鼻科", "皮膚科"}},
        {"change, the file gone", {}, true, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        rt::writeListFile("DEF_DATA/SINRYOU", FIVE);
        writeBytes("DEF_DATA/SINRYOU_DF", defaultBytes("1"));
        press(*M.BUTTON4);
        ASSERT_EQ(rows().size(), 5u);
        clickRow(3);
        if (k.meanwhile.empty())
            std::filesystem::remove("DEF_DATA/SINRYOU");
        else
            rt::writeListFile("DEF_DATA/SINRYOU", k.meanwhile);
        const std::string left = rt::fileExists("DEF_DATA/SINRYOU") ? bytes("DEF_DATA/SINRYOU") : "";
        h.dialogs.shown.clear();
        const bool refused = k.after.empty() && !k.meanwhile.empty();
        if (k.change) {
            if (refused)
                h.answer(rt::IDOK);
            registerText("皮膚科");
        } else {
            h.answer(rt::IDYES);
            if (refused)
                h.answer(rt::IDOK);
            doubleClickRow(3);
        }
        if (k.meanwhile.empty()) {
            EXPECT_FALSE(rt::fileExists("DEF_DATA/SINRYOU"));
            EXPECT_TRUE(boxTitles().empty());
        } else if (refused) {
            EXPECT_EQ(bytes("DEF_DATA/SINRYOU"), left);
            EXPECT_EQ(bytes("DEF_DATA/SINRYOU_DF"), defaultBytes("1"));
            ASSERT_EQ(boxTitles().back(), "NOT EXIST!");
            EXPECT_EQ(h.dialogs.shown.back().text, GONE_TEXT);
            EXPECT_EQ(h.dialogs.shown.back().owner, form2());
            std::vector<std::string> shown;
            for (size_t i = 0; i < k.meanwhile.size(); ++i)
                shown.push_back(row(int(i) + 1, k.meanwhile[i], i == 1));
            EXPECT_EQ(rows(), shown);
            if (k.change) {
                EXPECT_EQ(c("EDIT55").text(), "皮膚科");   // typed, kept; a register now adds it
                EXPECT_EQ(M.FORM2_EDITING, 0);
            }
        } else {
            EXPECT_EQ(bytes("DEF_DATA/SINRYOU"), listBytes(k.after));
            EXPECT_EQ(bytes("DEF_DATA/SINRYOU_DF"), defaultBytes(k.change ? "1" : "-1"));
            EXPECT_EQ(rows().size(), k.after.size());
            EXPECT_EQ(boxTitles().size(), k.change ? 0u : 1u);   // the deletion's question
        }
        press(c("BUTTON61"));
    }
}

// An add appends to the list as the file holds it now: another terminal's add stays, and so
// does the number it gave its item.
TEST_F(ListEditorTest, AnAddKeepsAnotherTerminalsAdd)
{
    rt::writeListFile("DEF_DATA/SINRYOU", {"内科", "外科"});
    press(*M.BUTTON4);
    rt::writeListFile("DEF_DATA/SINRYOU", {"内科", "外科", "皮膚科"});
    registerText("耳鼻科");
    EXPECT_EQ(bytes("DEF_DATA/SINRYOU"), listBytes({"内科", "外科", "皮膚科", "耳鼻科"}));
    EXPECT_EQ(rows(), (std::vector<std::string>{row(1, "内科"), row(2, "外科"), row(3, "皮膚科"), row(4, "耳鼻科")}));

    // The list file gone meanwhile: this add makes it anew with its own item only.
    std::filesystem::remove("DEF_DATA/SINRYOU");
    registerText("眼科");
    EXPECT_EQ(bytes("DEF_DATA/SINRYOU"), listBytes({"眼科"}));
}

// A list longer than the system writes (one written elsewhere) loses nothing through an edit:
// every item is shown and kept. From 500 items on an add is refused, naming the limit, and the
// typed name stays.
TEST_F(ListEditorTest, ItemsPastFiveHundredAreKeptAndAFullListRefusesAnAdd)
{
    const std::string depts[] = {"内科", "外科", "小児科", "眼科", "耳鼻科"};
    std::vector<std::string> items;
    for (int i = 0; i < 520; ++i)
        items.push_back(depts[i % 5] + rt::toWide(std::to_string(i + 1)));
    rt::writeListFile("DEF_DATA/SINRYOU", items);
    press(*M.BUTTON4);
    ASSERT_EQ(rows().size(), 520u);
    EXPECT_EQ(rows()[519], row(520, items[519]));

    h.answer(rt::IDYES);
    clickRow(0);
    doubleClickRow(0);
    items.erase(items.begin());
    EXPECT_EQ(bytes("DEF_DATA/SINRYOU"), listBytes(items));
    ASSERT_EQ(rows().size(), 519u);

    clickRow(509);
    registerText("皮膚科");
    items[509] = "皮膚科";
    EXPECT_EQ(bytes("DEF_DATA/SINRYOU"), listBytes(items));

    struct Case {
        size_t before;   // items in the file
        bool refused;
    };
    for (const Case k : {Case{519, true}, Case{499, false}, Case{500, true}}) {
        SCOPED_TRACE(k.before);
        items.resize(k.before);
        rt::writeListFile("DEF_DATA/SINRYOU", items);
        h.dialogs.shown.clear();
        if (k.refused)
            h.answer(rt::IDOK);
        registerText("形成外科");
        if (!k.refused) {
            items.push_back("形成外科");
            EXPECT_EQ(bytes("DEF_DATA/SINRYOU"), listBytes(items));
            EXPECT_TRUE(boxTitles().empty());
            continue;
        }
        EXPECT_EQ(bytes("DEF_DATA/SINRYOU"), listBytes(items));
        ASSERT_EQ(boxTitles(), std::vector<std::string>{"LIST FULL!"});
        EXPECT_EQ(h.dialogs.shown[0].text, "登録できる項目は500件までです。これ以上は登録できません。   \r\n\r\n"
                                           "不要な項目を削除してから登録して下さい。   ");
        EXPECT_EQ(c("EDIT55").text(), "形成外科");
    }
}

// The licence file follows the doctor list: a doctor added starts without a licence, even where
// a deleted doctor's record was left at his number; a doctor deleted takes his record along.
TEST_F(ListEditorTest, LicenceRecordsFollowTheirDoctors)
{
    const auto writeRecords = [](const std::vector<std::pair<std::string, std::string>>& doctors) {
        std::string bytes;
        for (const auto& [name, licence] : doctors) {
            std::string r = rt::freshRecord(600);
            rt::putField(r, {0, 100}, name);
            rt::putField(r, {100, 100}, licence);
            bytes += r;
        }
        writeBytes("DEF_DATA/MAYAKU_BB", bytes);
    };
    const auto records = [this] {
        const std::string b = bytes("DEF_DATA/MAYAKU_BB");
        std::vector<std::string> out;
        for (size_t at = 0; at + 600 <= b.size(); at += 600)
            out.push_back(rt::fieldValue(b.substr(at, 600), {0, 100}) + "/" + rt::fieldValue(b.substr(at, 600), {100, 100}));
        return out;
    };
    rt::writeListFile("DEF_DATA/HOKENNI", {"鈴木", "佐藤"});
    writeRecords({{"鈴木", "第２２２号"}, {"佐藤", "第３３３号"}, {"田中", "第４４４号"}});
    press(*M.BUTTON9);
    registerText("高橋");
    EXPECT_EQ(records(), (std::vector<std::string>{"鈴木/第２２２号", "佐藤/第３３３号", "高橋/"}));
    h.answer(rt::IDYES);
    clickRow(0);
    doubleClickRow(0);
    EXPECT_EQ(bytes("DEF_DATA/HOKENNI"), listBytes({"佐藤", "高橋"}));
    EXPECT_EQ(records(), (std::vector<std::string>{"佐藤/第３３３号", "高橋/"}));

    // The department list leaves the licences alone.
    press(c("BUTTON61"));
    rt::writeListFile("DEF_DATA/SINRYOU", {"内科", "外科"});
    press(*M.BUTTON4);
    h.answer(rt::IDYES);
    clickRow(0);
    doubleClickRow(0);
    EXPECT_EQ(records(), (std::vector<std::string>{"佐藤/第３３３号", "高橋/"}));
}

// While another terminal holds the list file for its change, a register waits for it; one held
// past the wait is told as a file that could not be written, and nothing is lost.
TEST_F(ListEditorTest, ARegisterWaitsForAnotherTerminalsHoldOfTheList)
{
    rt::writeListFile("DEF_DATA/SINRYOU", {"内科"});
    press(*M.BUTTON4);

    auto other = std::make_unique<rt::FileLock>("DEF_DATA/SINRYOU");
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        rt::writeListFile("DEF_DATA/SINRYOU", {"内科", "皮膚科"});
        other.reset();
    });
    registerText("耳鼻科");
    letGo.join();
    EXPECT_TRUE(boxTitles().empty());
    EXPECT_EQ(bytes("DEF_DATA/SINRYOU"), listBytes({"内科", "皮膚科", "耳鼻科"}));

    const rt::FileLock held("DEF_DATA/SINRYOU");
    h.answer(rt::IDOK);
    registerText("眼科");
    ASSERT_EQ(boxTitles(), std::vector<std::string>{"SORRY  !"});
    EXPECT_NE(h.dialogs.shown.back().text.find("DEF_DATA/SINRYOU"), std::string::npos);
    EXPECT_EQ(bytes("DEF_DATA/SINRYOU"), listBytes({"内科", "皮膚科", "耳鼻科"}));
    EXPECT_EQ(c("EDIT55").text(), "眼科");
}

// A name the list file cannot hold is named with its box; nothing is written and the name stays.
TEST_F(ListEditorTest, ANameWithACharacterTheFileCannotHoldIsRefused)
{
    rt::writeListFile("DEF_DATA/HOKENNI", {"鈴木　一郎"});
    press(*M.BUTTON9);
    h.answer(rt::IDOK);
    registerText("José 山田");
    EXPECT_EQ(bytes("DEF_DATA/HOKENNI"), listBytes({"鈴木　一郎"}));
    ASSERT_EQ(boxTitles(), std::vector<std::string>{"保存できない文字"});
    EXPECT_EQ(h.dialogs.shown.back().text.substr(0, h.dialogs.shown.back().text.find("\r\n")),
              "「保険医師名」の「é」は、ファイルに保存できない文字です。   ");
    EXPECT_EQ(c("EDIT55").text(), "José 山田");
    h.runQueue();
    EXPECT_TRUE(c("EDIT55").hasFocus());
}

// A double quote or a line break in a name would split the stored item and shift the numbers
// of every later doctor.
TEST_F(ListEditorTest, QuotesAndLineBreaksCannotSplitAStoredItem)
{
    rt::writeListFile("DEF_DATA/HOKENNI", {"鈴木　一郎"});
    press(*M.BUTTON9);
    registerText("山田\"太郎\"");
    registerText("田中\r\n次郎");
    EXPECT_EQ(bytes("DEF_DATA/HOKENNI"), listBytes({"鈴木　一郎", "山田＂太郎＂", "田中次郎"}));
    press(c("BUTTON5"));
    ASSERT_EQ(M.COMBO7->count(), 4);
    EXPECT_EQ(M.COMBO7->itemText(3), "田中次郎");
}

TEST_F(ListEditorTest, EnterInTheNameBoxMovesToRegisterWithoutRegistering)
{
    press(*M.BUTTON4);
    h.type(c("EDIT55"), " 内科\n");
    h.runQueue();
    EXPECT_EQ(c("EDIT55").text(), "内科");
    EXPECT_TRUE(c("BUTTON6").hasFocus());
    EXPECT_FALSE(rt::fileExists("DEF_DATA/SINRYOU"));
    // Back into the box, its name selected, and Enter alone: the name stays.
    h.focus(c("EDIT55"));
    h.runQueue();
    ASSERT_EQ(c("EDIT55").selLength(), 2);
    h.key(c("EDIT55"), Qt::Key_Return);
    h.runQueue();
    EXPECT_EQ(c("EDIT55").text(), "内科");
    EXPECT_TRUE(c("BUTTON6").hasFocus());
}

TEST_F(ListEditorTest, CautionBeforeTheEditorOpens)
{
    M.EDIT31->setText("0012");
    h.answer(rt::IDOK);
    press(*M.BUTTON9);
    EXPECT_EQ(boxTitles(), std::vector<std::string>{"caution!"});
    ASSERT_NE(form2(), nullptr);
    EXPECT_EQ(M.FORM2_MODE, 2);
}

} // namespace
} // namespace palvex::test
