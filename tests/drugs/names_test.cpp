// The drug-name list: the names read from IPPANMEI.csv, the kana index, the name pasted into
// the drug text, and the export question.
#include <QClipboard>
#include <QDesktopServices>
#include <QMimeData>
#include <algorithm>
#include <gtest/gtest.h>

#include "runtime/system/clipboard.h"
#include "tests/drugs/drug_fixture.h"
#include "tests/drugs/url_catcher.h"
#include "tests/support/seams.h"

using namespace palvex;
using namespace palvex::test;

namespace {

using Names = std::vector<std::string>;

// Opens the drug-name list from the main window and checks what it shows and what it hands back.
// withNames installs a modal driver and presses BUTTON117; the test's own steps then run inside
// the open form, and each set of steps has to end with the form closed. Rows and flags needed
// later are copied to locals while the form is still there, and effects on the main window,
// clipboard and files are checked afterwards. Names from the fixture file are compared sorted, so
// their order in the list is not tested.
const Names kFixtureNames = {
    "アムロジピン錠５ｍｇ", "ガバペンチン錠２００ｍｇ, 徐放", "ポビドンヨード:外用液",
    "【般】ロキソプロフェンＮａ錠６０ｍｇ", "ンドセタミド散", "アセトアミノフェン錠２００ｍｇ",
    "ヴィルダグリプチン錠", "ｱｽﾋﾟﾘﾝ", "abc", "def", "ぶどう糖", "ユビデカレノン錠",
};

// Works on a copy and keeps duplicates, so a marker that should appear twice but appears once
// still fails the comparison.
Names sorted(Names v)
{
    std::sort(v.begin(), v.end());
    return v;
}

class DrugNames : public DrugTest {
protected:
    // Opens the list from the main window; `act` runs once the list has started.
    void withNames(std::function<void(rt::Form&)> act)
    {
        // Set before the click, because the click opens the form and the driver runs while it is
        // up.
        rt::setModalDriver([this, act](rt::Form& f) {
            rt::runEvents();
            EXPECT_FALSE(M.MAINFORM->enabled());
            act(f);
        });
        h.click(*M.BUTTON117);
        h.runQueue();
    }
    // Events are run after the click so that the list and the button fonts are up to date when the
    // caller reads them.
    void clickIndex(rt::Form& f, const std::string& button)
    {
        h.click(f.control(button));
        rt::runEvents();
    }
    void close(rt::Form& f) { h.click(f.control("BUTTON118")); }
    void doubleClickRow(rt::Form& f, const std::string& name)
    {
        auto* list = qobject_cast<QListWidget*>(f.control("LIST9").widget());
        // The name must stand on exactly one row; otherwise it would be unclear which row is
        // meant.
        const auto found = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        // visualItemRect gives viewport coordinates, which is why the mouse events go to the
        // viewport and not to the list widget.
        const QPoint at = list->visualItemRect(found.first()).center();
        // As the window system delivers it: a click, then the double-click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Asks for formats rather than text: a clipboard holding an empty string still offers a format
    // and does not count as empty.
    static bool clipboardEmpty()
    {
        const QMimeData* d = QApplication::clipboard()->mimeData();
        return !d || d->formats().isEmpty();
    }
};

TEST_F(DrugNames, OpeningListsEveryNameOfTheFileButTheMarkers)
{
    copyFixture("drugs/IPPANMEI.csv", "DEF_DATA/IPPANMEI.csv");
    Names shown;
    withNames([&](rt::Form& f) {
        shown = items(f.control("LIST9"));
        rt::Control& all = f.control("BUTTON130");
        // The list opens with BUTTON130 as the marked button, in bold at 28 pixels, and the others
        // plain at 24.
        EXPECT_EQ(fontPixels(all), 28);
        EXPECT_TRUE(bold(all));
        for (int n = 119; n <= 129; ++n) {
            rt::Control& b = f.control("BUTTON" + std::to_string(n));
            EXPECT_EQ(fontPixels(b), 24) << b.name();
            EXPECT_FALSE(bold(b)) << b.name();
        }
        close(f);
    });
    EXPECT_EQ(sorted(shown), sorted(kFixtureNames));
    EXPECT_TRUE(M.MAINFORM->enabled());
    EXPECT_EQ(M.CHANGE_COUNT, 0);
}

TEST_F(DrugNames, KanaButtonsListTheNamesOfTheirRow)
{
    copyFixture("drugs/IPPANMEI.csv", "DEF_DATA/IPPANMEI.csv");
    // Ten entries of the file that are not drug names, three of them occurring twice. They are
    // left out on opening but do appear under BUTTON119 and BUTTON130.
    const Names markers = {"ＮＥ", "ＭＴ", "ＲＥ", "１", "２", "３", "４", "ＮＥ", "ＭＴ", "ＲＥ"};
    // BUTTON119 takes what no kana row claims: ヴ, half-width ｱ and hiragana ぶ are not counted to a
    // row, though voiced ガ and ポ are. That makes 6 names and 10 markers, 16 rows.
    Names rest = {"【般】ロキソプロフェンＮａ錠６０ｍｇ", "ヴィルダグリプチン錠", "ｱｽﾋﾟﾘﾝ", "abc", "def", "ぶどう糖"};
    rest.insert(rest.end(), markers.begin(), markers.end());
    Names all = kFixtureNames;
    all.insert(all.end(), markers.begin(), markers.end());
    struct Case {
        const char* button;
        Names names;
    };
    // The order matters for BUTTON124: it follows a button that listed a name, so its empty result
    // shows that the old rows are cleared.
    const Case cases[] = {
        {"BUTTON120", {"アムロジピン錠５ｍｇ", "アセトアミノフェン錠２００ｍｇ"}},
        {"BUTTON121", {"ガバペンチン錠２００ｍｇ, 徐放"}},
        {"BUTTON124", {}},
        {"BUTTON125", {"ポビドンヨード:外用液"}},
        {"BUTTON127", {"ユビデカレノン錠"}},
        {"BUTTON129", {"ンドセタミド散"}},
        {"BUTTON119", rest},
        {"BUTTON130", all},
    };
    withNames([&](rt::Form& f) {
        for (const Case& c : cases) {
            clickIndex(f, c.button);
            EXPECT_EQ(sorted(items(f.control("LIST9"))), sorted(c.names)) << c.button;
            for (int n = 119; n <= 130; ++n) {
                rt::Control& b = f.control("BUTTON" + std::to_string(n));
                const bool marked = b.name() == c.button;
                EXPECT_EQ(bold(b), marked) << c.button << " " << b.name();
                // The pressed button grows to 32 pixels, except BUTTON130, which is 28 when
                // marked. Each press must also return the previously marked button to plain 24.
                EXPECT_EQ(fontPixels(b), !marked ? 24 : n == 130 ? 28 : 32) << c.button << " " << b.name();
            }
        }
        close(f);
    });
}

TEST_F(DrugNames, ALoneLineFeedStaysInsideTheName)
{
    // Only the comma and CR LF part names here, so this file holds two names and not three.
    writeSjis("DEF_DATA/IPPANMEI.csv", "アルファ錠\nベータ錠,ガンマ錠\r\n");
    Names shown;
    withNames([&](rt::Form& f) {
        shown = items(f.control("LIST9"));
        close(f);
    });
    EXPECT_EQ(sorted(shown), sorted({"アルファ錠\nベータ錠", "ガンマ錠"}));
}

TEST_F(DrugNames, OpeningShowsTheFirst9000NamesAndTheIndexUpTo10000)
{
    std::string file;
    // 10500 names exceed both limits. All begin with ア, so BUTTON120 matches as many as BUTTON130
    // and both stop at 10000. The numbers show that the first names in file order are kept: row
    // 8999, counted from 0, is name 9000.
    for (int i = 1; i <= 10500; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%05d", i);
        file += "ア" + std::string(name) + "\r\n";
    }
    writeSjis("DEF_DATA/IPPANMEI.csv", file);
    withNames([&](rt::Form& f) {
        rt::Control& list = f.control("LIST9");
        EXPECT_EQ(list.count(), 9000);
        EXPECT_EQ(list.itemText(8999), "ア09000");
        for (const char* button : {"BUTTON120", "BUTTON130"}) {
            clickIndex(f, button);
            EXPECT_EQ(list.count(), 10000) << button;
            EXPECT_EQ(list.itemText(9999), "ア10000") << button;
        }
        close(f);
    });
}

TEST_F(DrugNames, ADoubleClickPastesTheNameAtTheCaret)
{
    copyFixture("drugs/IPPANMEI.csv", "DEF_DATA/IPPANMEI.csv");
    M.EDIT53->setText("朝食後\r\n夕食後");
    M.EDIT53->setSel(5, 2);   // 夕食, CR LF counting two
    // Old clipboard text, to show that the name is what gets pasted and that neither text is left
    // on the clipboard afterwards.
    rt::setClipboardText("前から残っていた文");
    withNames([&](rt::Form& f) {
        // No close here: a double-click on a name closes the list by itself.
        doubleClickRow(f, "ガバペンチン錠２００ｍｇ, 徐放");
    });

    // The two selected characters are replaced by the name, and the 後 behind them stays.
    EXPECT_EQ(M.EDIT53->text(), "朝食後\r\nガバペンチン錠２００ｍｇ, 徐放後");
    EXPECT_EQ(M.CHANGE_COUNT, 2) << "the drug text's own change and the list's";
    EXPECT_TRUE(clipboardEmpty());
    EXPECT_TRUE(M.MAINFORM->enabled());
    EXPECT_EQ(M.MAINFORM->widget()->focusWidget(), M.EDIT53->widget());
}

// No name file is written, so the list is empty and the clicks at (20, 20) hit no row.
TEST_F(DrugNames, ADoubleClickWithoutANameLeavesTheListOpen)
{
    M.EDIT53->setText("朝食後");
    bool stillOpen = false;
    withNames([&](rt::Form& f) {
        auto* list = qobject_cast<QListWidget*>(f.control("LIST9").widget());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        rt::runEvents();
        stillOpen = !f.closed();
        close(f);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(M.EDIT53->text(), "朝食後");
    EXPECT_EQ(M.CHANGE_COUNT, 0);
}

TEST_F(DrugNames, ExportOpensTheFileOnlyAfterYes)
{
    copyFixture("drugs/IPPANMEI.csv", "DEF_DATA/IPPANMEI.csv");
    const std::string before = bytes("DEF_DATA/IPPANMEI.csv");
    UrlCatcher catcher;
    // File addresses now go to the catcher, which records them. It is a local object, so the
    // handler is removed again before the test ends.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    bool openAfterNo = false;
    // Answers are used in the order given: No for the first press of BUTTON131, Yes for the
    // second.
    h.answer(rt::IDNO);
    h.answer(rt::IDYES);
    withNames([&](rt::Form& f) {
        h.click(f.control("BUTTON131"));
        rt::runEvents();
        // After No the list must still be open with nothing handed to the desktop; after Yes it
        // closes without BUTTON118.
        openAfterNo = !f.closed();
        EXPECT_TRUE(catcher.opened.empty());
        h.click(f.control("BUTTON131"));
    });
    QDesktopServices::unsetUrlHandler("file");

    EXPECT_TRUE(openAfterNo);
    ASSERT_EQ(h.dialogs.shown.size(), 2u);
    EXPECT_EQ(h.dialogs.shown[0].title, "Export to Excel");
    EXPECT_EQ(h.dialogs.shown[0].buttons(), rt::MB_YESNO);
    // rfind with position 0 can match only at the start, so this tests how the message begins.
    EXPECT_EQ(h.dialogs.shown[0].text.rfind("ＥＸＣＥＬにこのデータ", 0), 0u);
    ASSERT_EQ(catcher.opened.size(), 1u);
    EXPECT_EQ(catcher.opened[0].toLocalFile().toStdString(), folder() + "/DEF_DATA/IPPANMEI.csv");
    EXPECT_EQ(bytes("DEF_DATA/IPPANMEI.csv"), before);
    EXPECT_TRUE(M.MAINFORM->enabled());
}

} // namespace
