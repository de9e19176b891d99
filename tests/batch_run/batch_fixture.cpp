#include "tests/batch_run/batch_fixture.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/core/module.h"
#include "app/print/form8.h"
#include "app/store/file_list_row.h"
#include "app/store/form5.h"
#include "runtime/files/list_file.h"
#include "runtime/files/single_record.h"
#include "runtime/files/text_file.h"
#include "runtime/forms/forms.h"
#include "tests/support/seams.h"

namespace palvex::test {

namespace fs = std::filesystem;

void BatchRunTest::beforeStartup()
{
    fs::create_directories("DEF_DATA");
    rt::writeListFile("DEF_DATA/SINRYOU", {"内科", "外科", "小児科"});
    rt::writeListFile("DEF_DATA/HOKENNI", {"鈴木　一郎", "佐藤　花子"});
}

void BatchRunTest::SetUp()
{
    MainformTest::SetUp();
    runStart();
    M.COMPUTER_NAME = "PC1";
    rt::writePathFile("USER_NAME", "山田花子_PC1");
    fs::create_directories("SYO_DATA/TUIK_DATA");
    fs::create_directories("USERS");
    printTo("job.pdf");
}

void BatchRunTest::TearDown()
{
    rt::setPrintDialogProvider(nullptr);
    if (rt::Form* f = loadedForm8())
        f->close();
    if (rt::Form* f = loadedForm5())
        f->close();
    MainformTest::TearDown();
}

void BatchRunTest::givenComplete(const std::string& stem, const std::vector<std::string>& companions)
{
    copyFixture("save/complete.palv", storedFile(stem));
    for (const std::string& ext : companions)
        copyFixture("save/complete" + ext, "SYO_DATA/TUIK_DATA/" + stem + ext);
}

std::vector<std::string> BatchRunTest::completeLines()
{
    return rt::readLines(std::string(PALVEX_FIXTURES) + "/save/complete.palv");
}

void BatchRunTest::givenStored(const std::string& stem, const std::vector<std::pair<int, std::string>>& lines,
                               const std::vector<std::string>& drugs)
{
    givenComplete(stem);
    std::vector<std::string> all = completeLines();
    all.resize(46);
    for (const auto& [n, text] : lines)
        all[n - 1] = text;
    all.insert(all.end(), drugs.begin(), drugs.end());
    rt::writeLines(storedFile(stem), all);
}

void BatchRunTest::choosePaper(rt::Paper paper)
{
    h.click(paper == rt::Paper::A4 ? *M.RADIO1 : *M.RADIO2);
    h.runQueue();
}

void BatchRunTest::openForm8()
{
    h.click(*M.BUTTON54);
    h.runQueue();
    ASSERT_NE(loadedForm8(), nullptr);
}

rt::Form& BatchRunTest::form8()
{
    return *loadedForm8();
}

void BatchRunTest::select(const std::vector<std::string>& stems)
{
    rt::Control& list = form8().control("LIST6");
    for (const std::string& stem : stems) {
        bool found = false;
        for (int i = 0; i < list.count(); ++i)
            if (fileListRowPath(list.itemText(i)) == storedFile(stem)) {
                list.setSelected(i, true);
                found = true;
            }
        ASSERT_TRUE(found) << stem << " is not listed";
    }
}

std::vector<int> BatchRunTest::selectedRows()
{
    rt::Control& list = form8().control("LIST6");
    std::vector<int> rows;
    for (int i = 0; i < list.count(); ++i)
        if (list.selected(i))
            rows.push_back(i);
    return rows;
}

void BatchRunTest::printTo(const std::string& name)
{
    printed = QDir(QString::fromStdString(folder())).filePath(QString::fromStdString(name)).toStdString();
    rt::setPrintDialogProvider(nullptr);
    dialog = std::make_unique<rt::PdfPrintDialog>(printed, kMargin);
    rt::setPrintDialogProvider(dialog.get());
}

void BatchRunTest::pressPrint()
{
    h.click(form8().control("BUTTON56"));
    h.runQueue();
}

void BatchRunTest::printSingle(const std::string& stem)
{
    h.click(*M.BUTTON26);
    h.runQueue();
    ASSERT_NE(loadedForm5(), nullptr);
    rt::Control& list = loadedForm5()->control("LIST3");
    for (int i = 0; i < list.count(); ++i)
        if (fileListRowPath(list.itemText(i)) == storedFile(stem))
            list.setListIndex(i);
    ASSERT_GE(list.listIndex(), 0) << stem << " is not listed";
    h.click(loadedForm5()->control("BUTTON60"));
    h.runQueue();
    ASSERT_EQ(loadedForm5(), nullptr);
    h.click(*M.BUTTON19);
    h.runQueue();
}

void BatchRunTest::printBatch(const std::string& stem)
{
    h.answer(rt::IDYES);
    openForm8();
    h.dialogs.shown.clear();
    select({stem});
    pressPrint();
}

std::vector<std::string> placedWords(const pdf::Page& page)
{
    std::vector<std::string> words;
    for (const pdf::Word& w : page.words)
        words.push_back(w.text + " @" + std::to_string(std::lround(w.x) - BatchRunTest::kMargin) + "," +
                        std::to_string(std::lround(w.y) - BatchRunTest::kMargin));
    std::sort(words.begin(), words.end());
    return words;
}

std::vector<std::string> missingFrom(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    std::vector<std::string> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

} // namespace palvex::test
