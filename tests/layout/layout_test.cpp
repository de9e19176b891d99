// The program folder as scripts/layout.sh lays it out (run.sh calls it): the three programs and
// the shipped readme.txt, which the main window's "readme.txt" and FORM4's "Readme.txt" open.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <vector>

#include "app/core/about_form.h"
#include "app/core/module.h"
#include "tests/appsupport/app_fixture.h"
#include "tests/support/fake_opener.h"

namespace palvex::test {
namespace {

class ProgramFolder : public MainformTest {
protected:
    void layOut()
    {
        QProcess p;
        p.start("bash", {PALVEX_SOURCE_DIR "/scripts/layout.sh", PALVEX_BIN_DIR, QString::fromStdString(folder())});
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    // Both readme buttons, the main window's and FORM4's, pressed in turn; after each, whether
    // the main window was minimised (it is shown again before the next).
    std::vector<bool> pressBothReadmeButtons()
    {
        std::vector<bool> minimised;
        M.MAINFORM->restore();
        h.click(*M.BUTTON72);
        h.runQueue();
        minimised.push_back(M.MAINFORM->minimised());
        M.MAINFORM->restore();
        h.click(*M.BUTTON25);
        h.runQueue();
        EXPECT_NE(aboutForm(), nullptr);
        if (aboutForm())
            h.click(aboutForm()->control("BUTTON22"));
        h.runQueue();
        minimised.push_back(M.MAINFORM->minimised());
        return minimised;
    }
};

TEST_F(ProgramFolder, LayoutLeavesTheProgramsAndTheReadme)
{
    layOut();
    for (const char* program : {"PALVEX", "PALVEX_02", "PURGEX"}) {
        const QFileInfo f(QString::fromStdString(folder() + "/" + program));
        EXPECT_TRUE(f.isFile() && f.isExecutable()) << program;
    }
    const std::string readme = bytes("readme.txt");
    EXPECT_EQ(readme, bytes(PALVEX_SOURCE_DIR "/docs/readme.txt"));
    // Plain UTF-8 text, as the desktop's text viewers read it.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(QByteArray::fromStdString(readme));
    EXPECT_FALSE(utf8.hasError());
    EXPECT_TRUE(text.contains(QString::fromUtf8("「Network」")));

    // Laid out again over an older copy: the shipped text replaces it.
    writeBytes("readme.txt", "old");
    layOut();
    EXPECT_EQ(bytes("readme.txt"), readme);
}

TEST_F(ProgramFolder, BothReadmeButtonsOpenTheLaidOutFile)
{
    layOut();
    runStart();
    rt::test::FakeOpener opener(0);
    EXPECT_EQ(pressBothReadmeButtons(), (std::vector<bool>{true, true})) << "the viewer is left in front";

    EXPECT_TRUE(h.dialogs.shown.empty());
    const std::string readme = QFileInfo(QString::fromStdString(folder() + "/readme.txt")).canonicalFilePath().toStdString();
    const auto opened = opener.opened();
    ASSERT_EQ(opened.size(), 2u);
    for (const std::string& path : opened)
        EXPECT_EQ(QFileInfo(QString::fromStdString(path)).canonicalFilePath().toStdString(), readme);
}

// An opener that is not there, or that finds no program for the file (xdg-open exits 4): both
// buttons say so, with the same box, and the main window stays on the screen.
TEST_F(ProgramFolder, BothReadmeButtonsSayWhenTheDesktopCannotOpenIt)
{
    layOut();
    runStart();
    for (int code : {4, 2, rt::test::FakeOpener::kMissing}) {
        SCOPED_TRACE(code);
        h.dialogs.shown.clear();
        rt::test::FakeOpener opener(code);
        h.answer(rt::IDOK);
        h.answer(rt::IDOK);
        EXPECT_EQ(pressBothReadmeButtons(), (std::vector<bool>{false, false}));

        ASSERT_EQ(h.dialogs.shown.size(), 2u);
        for (const auto& box : h.dialogs.shown) {
            EXPECT_EQ(box.text, "readme.txt を開けませんでした。");
            EXPECT_EQ(box.title, "sorry  !");
        }
        EXPECT_EQ(opener.opened().size(), code == rt::test::FakeOpener::kMissing ? 0u : 2u);
        EXPECT_FALSE(aboutFormLoaded());
        EXPECT_TRUE(M.MAINFORM->enabled());
    }
}

} // namespace
} // namespace palvex::test
