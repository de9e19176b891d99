// A name written by other Windows software in pairs Windows writes another way (0xEEE0 髙,
// 0xED95 﨑, 0xED40 纊): listed, shown in its box and printed as those characters, found by
// the characters as typed, and saved back with its own bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <QDir>
#include <QImage>
#include <QWidget>

#include "app/core/module.h"
#include "app/store/store.h"
#include "runtime/files/folder.h"
#include "runtime/paint/printer.h"
#include "runtime/text/text.h"
#include "tests/load/load_fixture.h"
#include "tests/pdfsupport/pdf.h"
#include "tests/support/seams.h"

namespace palvex::test {
namespace {

const std::string kStem = "2024_06_03_髙﨑　纊子";   // named by Windows, from the characters
const std::string kOther = "2021_01_01_高崎　一郎";   // the common characters: not found

// The name as the codec read it before: a private stand-in for each pair, drawn as a box.
std::string withStandIns(std::string text)
{
    const std::string mark = "\U000E01EF";
    const std::pair<std::string, std::string> standIns[] = {
        {"髙" + mark, "\U000FEEE0"}, {"﨑" + mark, "\U000FED95"}, {"纊" + mark, "\U000FED40"}};
    for (const auto& [marked, standIn] : standIns)
        for (size_t at; (at = text.find(marked)) != std::string::npos;)
            text.replace(at, marked.size(), standIn);
    return text;
}

QImage look(QWidget* w)
{
    return w->grab().toImage();
}

// What the control draws with its text, with the typed characters instead, and with the old
// stand-ins instead; the control keeps its text.
struct Looks {
    QImage shown, typed, standIns;
};

template <class Get, class Set>
Looks looksOf(QWidget* w, Get get, Set set)
{
    const std::string text = get();
    Looks l;
    l.shown = look(w);
    set(rt::withoutPairMarks(text));
    l.typed = look(w);
    set(withStandIns(text));
    l.standIns = look(w);
    set(text);
    return l;
}

class MarkedName : public LoadTest {
protected:
    void SetUp() override
    {
        LoadTest::SetUp();
        givenStored("glyphs/marked", kStem, {".palv"});
        givenStored("save/complete", kStem, {".talv", ".galv", ".kalv", ".salv"});
        givenLines(kOther, {"", "", "", "", "高崎　一郎"});
    }
};

TEST_F(MarkedName, ListedShownPrintedFoundAndSavedBack)
{
    openForm5();
    rt::Control& list = form5()->control("LIST3");
    ASSERT_EQ(list.count(), 2);
    const std::string row = list.itemText(0);
    ASSERT_EQ(rt::toSjis(rt::midB(row, 6, 10)), "\xEE\xE0\xED\x95\x81\x40\xED\x40\x8E\x71");
    const Looks listed = looksOf(
        list.widget(), [&] { return list.itemText(0); }, [&](const std::string& t) { list.setItemText(0, t); });
    EXPECT_TRUE(listed.shown == listed.typed);
    EXPECT_FALSE(listed.shown == listed.standIns);

    // Searched by the name as typed.
    rt::Control& byName = form5()->control("EDIT78");
    h.focus(byName);
    h.runQueue();
    for (const char* key : {"髙", "﨑", "\n"}) {
        h.type(byName, key);
        h.runQueue();
    }
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.itemText(0), row);

    choose(kStem + ".palv");
    pressOpen();
    ASSERT_TRUE(h.dialogs.shown.empty());
    ASSERT_EQ(rt::toSjis(M.EDIT33->text()), "\xEE\xE0\xED\x95\x81\x40\xED\x40\x8E\x71");
    const Looks boxed = looksOf(
        M.EDIT33->widget(), [&] { return M.EDIT33->text(); }, [&](const std::string& t) { M.EDIT33->setText(t); });
    EXPECT_TRUE(boxed.shown == boxed.typed);
    EXPECT_FALSE(boxed.shown == boxed.standIns);

    const std::string pdfPath = QDir(QString::fromStdString(folder())).filePath("rx.pdf").toStdString();
    rt::PdfPrintDialog dialog(pdfPath, 250);
    rt::setPrintDialogProvider(&dialog);
    h.click(*M.BUTTON19);
    h.runQueue();
    rt::setPrintDialogProvider(nullptr);
    const std::vector<pdf::Page> pages = pdf::read(pdfPath);
    ASSERT_EQ(pages.size(), 1u);
    std::string printed;
    for (const pdf::Word& w : pages[0].words)
        printed += w.text + " ";
    EXPECT_NE(printed.find("髙﨑"), std::string::npos) << printed;
    EXPECT_NE(printed.find("纊子"), std::string::npos) << printed;

    // Saved over its own file: the same bytes, under the same name.
    EXPECT_TRUE(saveOverItsOwnFile());
    EXPECT_EQ(bytes("SYO_DATA/" + kStem + ".palv"), fixtureBytes("glyphs/marked.palv"));
    std::vector<std::string> stored = rt::listFiles("SYO_DATA");
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{kOther + ".palv", kStem + ".palv"}));
}

// The name copied and pasted back within the program saves its own bytes; 髙 taken by one
// Backspace and typed again is the character as typed (0xFBFC), under the same file name.
TEST_F(MarkedName, CopiedPastedAndRetypedNameSavesAsShown)
{
    const std::string own = fixtureBytes("glyphs/marked.palv");
    load(kStem + ".palv");
    ASSERT_TRUE(h.dialogs.shown.empty());
    rt::Control& name = *M.EDIT33;
    const std::string loaded = name.text();
    h.focus(name);
    h.runQueue();
    name.setSel(0, rt::lenChars(loaded));
    h.key(name, Qt::Key_C, Qt::ControlModifier);
    h.key(name, Qt::Key_Delete);
    h.key(name, Qt::Key_V, Qt::ControlModifier);
    h.runQueue();
    EXPECT_EQ(name.text(), loaded);
    EXPECT_TRUE(saveOverItsOwnFile());
    EXPECT_EQ(bytes("SYO_DATA/" + kStem + ".palv"), own);

    load(kStem + ".palv");   // the save closed it
    ASSERT_EQ(name.text(), loaded);
    h.focus(name);
    h.runQueue();
    name.setSel(1, 0);
    h.key(name, Qt::Key_Backspace);
    h.runQueue();
    EXPECT_EQ(name.text(), rt::midB(loaded, 3));   // 﨑　纊子
    rt::test::typeInto(name.widget(), QStringLiteral("髙"));
    h.runQueue();
    EXPECT_TRUE(saveOverItsOwnFile());
    std::string retyped = own;
    retyped.replace(retyped.find("\xEE\xE0"), 2, "\xFB\xFC");
    EXPECT_EQ(bytes("SYO_DATA/" + kStem + ".palv"), retyped);
}

} // namespace
} // namespace palvex::test
