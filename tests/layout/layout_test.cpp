// The program folder as scripts/layout.sh lays it out (run.sh calls it): the three programs and
// the shipped readme.txt, which the main window's "readme.txt" and FORM4's "Readme.txt" open.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

#include "app/core/about_form.h"
#include "app/core/module.h"
#include "tests/appsupport/app_fixture.h"
#include "tests/drugs/url_catcher.h"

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

    // The one file the desktop was asked to open, which must be the laid-out readme.txt.
    void expectReadmeOpened(const UrlCatcher& catcher, const char* by)
    {
        SCOPED_TRACE(by);
        ASSERT_EQ(catcher.opened.size(), 1u);
        const QUrl url = catcher.opened[0];
        ASSERT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        const QFileInfo opened(url.toLocalFile());
        EXPECT_TRUE(opened.isFile()) << opened.filePath().toStdString();
        EXPECT_EQ(opened.canonicalFilePath(), QFileInfo(QString::fromStdString(folder() + "/readme.txt")).canonicalFilePath());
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
    UrlCatcher fromMain, fromAbout;
    QDesktopServices::setUrlHandler("file", &fromMain, "open");
    h.click(*M.BUTTON72);
    h.runQueue();

    QDesktopServices::setUrlHandler("file", &fromAbout, "open");
    h.click(*M.BUTTON25);
    h.runQueue();
    rt::Form* about = aboutForm();
    ASSERT_NE(about, nullptr);
    h.click(about->control("BUTTON22"));
    h.runQueue();
    QDesktopServices::unsetUrlHandler("file");

    EXPECT_TRUE(h.dialogs.shown.empty());
    expectReadmeOpened(fromMain, "readme.txt");
    expectReadmeOpened(fromAbout, "Readme.txt");
}

// A desktop that cannot open the file (no xdg-open; here the headless platform opens
// nothing): both buttons say so, with the same box.
TEST_F(ProgramFolder, BothReadmeButtonsSayWhenTheDesktopCannotOpenIt)
{
    layOut();
    runStart();
    h.answer(rt::IDOK);
    h.answer(rt::IDOK);
    h.click(*M.BUTTON72);
    h.runQueue();
    h.click(*M.BUTTON25);
    h.runQueue();
    ASSERT_NE(aboutForm(), nullptr);
    h.click(aboutForm()->control("BUTTON22"));
    h.runQueue();

    ASSERT_EQ(h.dialogs.shown.size(), 2u);
    for (const auto& box : h.dialogs.shown) {
        EXPECT_EQ(box.text, "readme.txt を開けませんでした。");
        EXPECT_EQ(box.title, "sorry  !");
    }
    EXPECT_FALSE(aboutFormLoaded());
    EXPECT_TRUE(M.MAINFORM->enabled());
}

} // namespace
} // namespace palvex::test
