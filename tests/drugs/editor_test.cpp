// The drug-set editor and the edit flag that keeps a second editor out.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/drugs/drug_fixture.h"

using namespace palvex;
using namespace palvex::test;

namespace {

constexpr const char* kBusy =
    "薬剤セットの設定は、現在他のユーザーが設定中です。     \r\n\r\n後程設定を行って下さい。";

// The tests drive the editor through EDIT96, the set's name, and EDIT98, its drug lines. BUTTON53
// registers, BUTTON52 goes back without storing and BUTTON114 clears the set.
class DrugEditor : public DrugTest {
protected:
    rt::Form& openEditor(const std::string& setButton)
    {
        openMenu();
        clickOnMenu(setButton);
        rt::Form* editor = drugEditorForm();
        EXPECT_TRUE(editor && editor->visible()) << setButton;
        return *editor;
    }
    // Looks the form up on each call, so it may be used only while the editor is open.
    rt::Control& editorBox(const char* name) { return drugEditorForm()->control(name); }
    void doubleClickMenu(int x, int y)
    {
        // The position is relative to the menu form, not to a control on it.
        QTest::mouseDClick(drugMenuForm()->widget(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        h.runQueue();
    }
};

TEST_F(DrugEditor, RegisterStoresTheSetByteForByteAndReleasesTheFlag)
{
    rt::Form& editor = openEditor("BUTTON48");   // set 7
    EXPECT_EQ(M.DRUG_SET_NO, 7);
    EXPECT_EQ(flag(), flagBytes("1", kMe));
    EXPECT_EQ(editorBox("EDIT96").text(), "薬剤セット  ７");
    EXPECT_EQ(editorBox("EDIT98").text(), "");

    editorBox("EDIT96").setText("　 胃薬セット ");
    // The input shows what is trimmed: the name loses half- and full-width blanks at both ends, a
    // drug line only those at its end, and the empty lines at the bottom disappear. The two blanks
    // before the first drug must survive.
    editorBox("EDIT98").setText("  ファモチジン錠２０ｍｇ　 \r\n酸化マグネシウム,\"330mg\" 　\r\n\r\n  ");
    h.click(editor.control("BUTTON53"));
    h.runQueue();

    EXPECT_EQ(bytes("DEF_DATA/SET_7"),
              rt::toSjis("胃薬セット\r\n  ファモチジン錠２０ｍｇ\r\n酸化マグネシウム,\"330mg\"\r\n"));
    // Releasing rewrites the flag with "0" and no owner; the file itself stays.
    EXPECT_EQ(flag(), flagBytes("0"));
    EXPECT_EQ(drugEditorForm(), nullptr);
    rt::Form* menu = drugMenuForm();
    ASSERT_TRUE(menu && menu->visible()) << "the menu comes back read afresh";
    // Each set has two buttons on the menu: BUTTON48 opened set 7 for editing, BUTTON38 applies it
    // and carries its name.
    EXPECT_EQ(menu->control("BUTTON38").text(), "胃薬セット");
    EXPECT_TRUE(bold(menu->control("BUTTON38")));
    EXPECT_FALSE(M.MAINFORM->enabled());
}

TEST_F(DrugEditor, StoredSetIsShownAndBadInputIsRefusedWithoutStoring)
{
    copyFixture("drugs/SET_3", "DEF_DATA/SET_3");
    const std::string stored = bytes("DEF_DATA/SET_3");
    rt::Form& editor = openEditor("BUTTON44");
    EXPECT_EQ(editorBox("EDIT96").text(), "定期処方 高血圧");
    EXPECT_EQ(editorBox("EDIT98").text(), "アムロジピン錠５ｍｇ　１錠\r\n  【分1】 1日1回 朝食後　28日分\r\n\r\n"
                                          "酸化マグネシウム錠３３０ｍｇ,\"頓用\"");

    h.answer(rt::IDOK);
    // Applying this set works, as the apply tests show, but registering it unchanged is refused
    // because of the blank line it was stored with.
    h.click(editor.control("BUTTON53"));   // the stored set has a blank line between drug lines
    h.runQueue();
    EXPECT_EQ(lastBoxTitle(h), "空欄の行");
    EXPECT_EQ(lastBoxText(h), "空欄の行があります。行間を空けないで入力して下さい。　");

    // The name contains 薬剤セット, the wording of the default names. The blank line is still in the
    // text, yet the last box is about the name, and the refused name is emptied.
    editorBox("EDIT96").setText("薬剤セット 改");
    h.answer(rt::IDOK);
    h.click(editor.control("BUTTON53"));
    h.runQueue();
    EXPECT_EQ(lastBoxTitle(h), "BAD NAME");
    EXPECT_EQ(lastBoxText(h), "このセット名は使用できません。     ");
    EXPECT_EQ(editorBox("EDIT96").text(), "");

    // Neither refusal may touch the file or give up the flag, since the user is still editing.
    EXPECT_EQ(bytes("DEF_DATA/SET_3"), stored);
    EXPECT_EQ(flag(), flagBytes("1", kMe));
    EXPECT_TRUE(editor.visible());

    h.answer(rt::IDNO);
    h.click(editor.control("BUTTON114"));
    h.runQueue();
    EXPECT_EQ(lastBoxTitle(h), "クリア");
    EXPECT_EQ(h.dialogs.shown.back().buttons(), rt::MB_YESNO);
    EXPECT_EQ(bytes("DEF_DATA/SET_3"), stored);

    h.answer(rt::IDYES);
    h.click(editor.control("BUTTON114"));
    h.runQueue();
    // Clearing does not delete the file but leaves a lone line break, that is, an empty name. The
    // menu then falls back to the default name for the set.
    EXPECT_EQ(bytes("DEF_DATA/SET_3"), "\r\n");
    EXPECT_EQ(flag(), flagBytes("0"));
    ASSERT_NE(drugMenuForm(), nullptr);
    EXPECT_EQ(drugMenuForm()->control("BUTTON34").text(), "薬剤セット ３");
}

// The set's file cannot be written (a folder stands in its place): the typed set stays.
TEST_F(DrugEditor, ASetThatCannotBeStoredKeepsItsEditorOpen)
{
    rt::Form& editor = openEditor("BUTTON48");
    // Made after the editor has opened, so that opening finds simply no set and the failure comes
    // from the write.
    QDir().mkpath("DEF_DATA/SET_7");
    editorBox("EDIT96").setText("胃薬セット");
    editorBox("EDIT98").setText("ファモチジン錠２０ｍｇ");
    h.answer(rt::IDOK);
    h.click(editor.control("BUTTON53"));
    h.runQueue();
    EXPECT_EQ(lastBoxTitle(h), "SORRY  !");
    EXPECT_NE(lastBoxText(h).find("DEF_DATA/SET_7」に書き込めませんでした。"), std::string::npos) << lastBoxText(h);
    ASSERT_EQ(drugEditorForm(), &editor);
    EXPECT_EQ(editorBox("EDIT98").text(), "ファモチジン錠２０ｍｇ");
    // The flag stays taken: the editor is still open with unsaved text, and a second editor must
    // be kept out.
    EXPECT_EQ(flag(), flagBytes("1", kMe));
}

// A set that could not be read when its editor opened (an I/O error: the name leads to
// /proc/self/mem) is not overwritten by the register, even once it reads again.
TEST_F(DrugEditor, ASetThatCouldNotBeReadIsNotOverwritten)
{
    // The link can be opened, but reading from its start fails because nothing is mapped at
    // address 0. Taking away read permission would not do, as it does not stop a test run as root.
    std::filesystem::create_symlink("/proc/self/mem", "DEF_DATA/SET_7");
    rt::Form& editor = openEditor("BUTTON48");
    EXPECT_EQ(editorBox("EDIT98").text(), "");
    // Removes the link, not its target. With a readable file in its place, the refusal below has
    // to come from what the editor noted when it opened, not from a new attempt to read.
    std::filesystem::remove("DEF_DATA/SET_7");
    writeSjis("DEF_DATA/SET_7", "胃薬セット\r\nファモチジン錠２０ｍｇ\r\n");
    const std::string before = bytes("DEF_DATA/SET_7");
    editorBox("EDIT96").setText("胃薬セット");
    editorBox("EDIT98").setText("ムコスタ錠１００ｍｇ");
    h.answer(rt::IDOK);
    h.click(editor.control("BUTTON53"));
    h.runQueue();
    EXPECT_EQ(bytes("DEF_DATA/SET_7"), before);
    EXPECT_EQ(lastBoxTitle(h), "SORRY  !");
    EXPECT_NE(lastBoxText(h).find("DEF_DATA/SET_7」を読み込めませんでした。"), std::string::npos) << lastBoxText(h);
    ASSERT_EQ(drugEditorForm(), &editor);
    EXPECT_EQ(editorBox("EDIT98").text(), "ムコスタ錠１００ｍｇ");
}

TEST_F(DrugEditor, ALineWiderThanTheBoxIsStoredAsItsWrappedParts)
{
    rt::Form& editor = openEditor("BUTTON42");
    std::string longLine;
    // Twelve times 14 full-width characters make 168 characters without a break.
    for (int i = 0; i < 12; ++i)
        longLine += "酸化マグネシウム錠３３０ｍｇ";
    rt::Control& box = editor.control("EDIT98");
    box.setText(longLine);
    ASSERT_GT(box.lineCount(), 1) << "the line is meant to wrap";
    // The expected text is built from the lines the box reports, because where it wraps depends on
    // the font and width. Each part is trimmed at its end, as the register does.
    std::string shown;
    for (int i = 0; i < box.lineCount(); ++i)
        shown += rt::trimRightBlanks(box.line(i)) + "\r\n";
    editorBox("EDIT96").setText("整腸剤");
    h.click(editor.control("BUTTON53"));
    h.runQueue();
    EXPECT_EQ(bytes("DEF_DATA/SET_1"), rt::toSjis("整腸剤\r\n" + shown));
}

TEST_F(DrugEditor, EnterInTheNameBoxTrimsTheNameAndMovesOn)
{
    rt::Form& editor = openEditor("BUTTON42");
    rt::Control& name = editor.control("EDIT96");
    // Empties the default name first, so that the typed text is all the box holds.
    name.setText("");
    h.type(name, " 整腸剤\n");
    h.runQueue();
    EXPECT_EQ(name.text(), "整腸剤");
    EXPECT_TRUE(editor.control("EDIT98").hasFocus());
    // Back into the name, selected as it comes, and Enter alone: the name stays.
    h.focus(name);
    h.runQueue();
    // The three characters of the name are selected, so an Enter handled as ordinary input would
    // replace them with a line break.
    ASSERT_EQ(name.selLength(), 3);
    h.key(name, Qt::Key_Return);
    h.runQueue();
    EXPECT_EQ(name.text(), "整腸剤");
    EXPECT_TRUE(editor.control("EDIT98").hasFocus());
}

TEST_F(DrugEditor, BackStoresNothingAndShowsTheMenuAsItWas)
{
    rt::Form& editor = openEditor("BUTTON42");
    editorBox("EDIT96").setText("整腸剤");
    editorBox("EDIT98").setText("ビフィズス菌製剤");
    h.click(editor.control("BUTTON52"));
    h.runQueue();
    // Set 1 had no file before, so going back must not create one, not even an empty one.
    EXPECT_FALSE(rt::fileExists("DEF_DATA/SET_1"));
    EXPECT_EQ(flag(), flagBytes("0"));
    EXPECT_EQ(drugEditorForm(), nullptr);
    ASSERT_NE(drugMenuForm(), nullptr);
    EXPECT_TRUE(drugMenuForm()->visible());
    EXPECT_EQ(drugMenuForm()->control("BUTTON32").text(), "薬剤セット １");
}

TEST_F(DrugEditor, FlagValuesThatRefuseOrAdmitTheEditor)
{
    struct Case {
        const char* field;
        std::string owner;
        bool refused;
    };
    // The editor is refused when the field reads as a number above 0, so "0.5" refuses and "-1"
    // admits. Text that is no half-width number, such as "abc" or the full-width "１", counts as
    // not taken. The owner plays no part: this terminal's own key and an empty one are refused
    // like another's.
    const Case cases[] = {
        {"1", kOther, true},  {"2", kOther, true},  {"0.5", kOther, true},
        {"1", kMe, true},     // left behind by this terminal's own stop
        {"1", "", true},      // a flag that names nobody
        {"0", kOther, false}, {"", "", false},      {"-1", kOther, false},
        {"abc", kOther, false}, {"１", kOther, false},
    };
    openMenu();
    for (const Case& c : cases) {
        const std::string before = flagBytes(c.field, c.owner);
        writeBytes("DEF_DATA/YAKU_FOM", before);
        h.dialogs.shown.clear();
        if (c.refused)
            h.answer(rt::IDOK);
        clickOnMenu("BUTTON74");   // set 11
        if (c.refused) {
            EXPECT_EQ(lastBoxText(h), kBusy) << c.field;
            EXPECT_EQ(lastBoxTitle(h), "SORRY  !");
            EXPECT_EQ(drugEditorForm(), nullptr) << c.field;
            EXPECT_TRUE(drugMenuForm()->visible());
            // A refused editor must leave the flag byte for byte, or the one who holds it would
            // lose it.
            EXPECT_EQ(flag(), before);
        } else {
            EXPECT_TRUE(h.dialogs.shown.empty()) << c.field;
            ASSERT_NE(drugEditorForm(), nullptr) << c.field;
            EXPECT_EQ(M.DRUG_SET_NO, 11);
            EXPECT_EQ(flag(), flagBytes("1", kMe));
            // Goes back to the menu, from which the next case clicks again.
            h.click(drugEditorForm()->control("BUTTON52"));
            h.runQueue();
        }
    }
}

TEST_F(DrugEditor, NoFlagFileOpensTheEditorAndCreatesTheFlag)
{
    // Makes sure that the flag checked below was created by the editor and not left by the setup.
    ASSERT_FALSE(rt::fileExists("DEF_DATA/YAKU_FOM"));
    openEditor("BUTTON113");   // set 30
    EXPECT_EQ(M.DRUG_SET_NO, 30);
    EXPECT_EQ(flag(), flagBytes("1", kMe));
}

TEST_F(DrugEditor, AStaleFlagIsClearedOnlyByADoubleClickOnTheTitle)
{
    writeBytes("DEF_DATA/YAKU_FOM", flagBytes("1", kOther));
    openMenu();
    // Two misses around the title: (165, 20) is too far right and (100, 35) too low, while (100,
    // 20) below hits it.
    for (auto [x, y] : {std::pair{165, 20}, {100, 35}}) {
        doubleClickMenu(x, y);
        EXPECT_EQ(flag(), flagBytes("1", kOther)) << x << "," << y;
    }
    doubleClickMenu(100, 20);
    // The title clears the flag without regard to its owner, here the other user. This is the way
    // out when a terminal stopped without releasing it.
    EXPECT_EQ(flag(), flagBytes("0"));
    clickOnMenu("BUTTON42");
    EXPECT_NE(drugEditorForm(), nullptr);
    EXPECT_EQ(flag(), flagBytes("1", kMe));
}

// Another terminal opens its editor between this terminal's SET click and its editor's start.
TEST_F(DrugEditor, AFlagTakenMeanwhileKeepsThisEditorClosed)
{
    rt::Form& menu = openMenu();
    // Clicked directly, because clickOnMenu() would empty the whole queue and leave no gap between
    // the click and the editor's start.
    h.click(menu.control("BUTTON43"));
    ASSERT_TRUE(rt::runNextEvent());   // the SET button only; the editor's start still waits
    EXPECT_EQ(M.DRUG_SET_NO, 2);
    writeBytes("DEF_DATA/YAKU_FOM", flagBytes("1", kOther));
    h.answer(rt::IDOK);
    // The waiting start now finds the other user's flag and gives up, so the flag is checked when
    // the editor starts and not just at the click.
    h.runQueue();

    EXPECT_EQ(lastBoxText(h), kBusy);
    EXPECT_EQ(drugEditorForm(), nullptr);
    EXPECT_TRUE(menu.visible());
    EXPECT_EQ(flag(), flagBytes("1", kOther));
}

// The other terminal cleared this one's flag by its title and opened its own editor.
TEST_F(DrugEditor, LeavingTheEditorKeepsAnotherUsersFlag)
{
    copyFixture("drugs/SET_3", "DEF_DATA/SET_3");
    for (const char* leave : {"BUTTON52", "BUTTON53"}) {
        // The previous round ends with the other user's flag in place, which would keep the editor
        // from opening.
        writeBytes("DEF_DATA/YAKU_FOM", flagBytes("0"));
        rt::Form& editor = openEditor("BUTTON44");
        // A single line takes the place of the stored text, whose blank line would make BUTTON53
        // refuse and the editor stay open.
        editor.control("EDIT98").setText("アムロジピン錠５ｍｇ　１錠");
        writeBytes("DEF_DATA/YAKU_FOM", flagBytes("1", kOther));
        h.click(editor.control(leave));
        h.runQueue();
        EXPECT_EQ(drugEditorForm(), nullptr) << leave;
        // Both ways out give the flag back only while it still carries this user's key. Writing
        // "0" here would let a third editor in beside the other user's.
        EXPECT_EQ(flag(), flagBytes("1", kOther)) << leave;
        clickOnMenu("BUTTON31");
    }
}

} // namespace
