// A doctor deleted in the doctor list: every other doctor keeps his own narcotic licence in the
// main window, on the printed sheet and in the stored prescription.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTest>

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/master/clinic_master.h"
#include "app/print/single_print.h"
#include "runtime/files/list_file.h"
#include "runtime/files/record_file.h"
#include "runtime/files/text_file.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"
#include "tests/pdfsupport/pdf.h"
#include "tests/save/save_fixture.h"
#include "tests/support/seams.h"

namespace palvex::test {
namespace {

class LicencePairing : public SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        pdfPath = QDir(QString::fromStdString(folder())).filePath("rx.pdf").toStdString();
        dialog = std::make_unique<rt::PdfPrintDialog>(pdfPath);
        rt::setPrintDialogProvider(dialog.get());
    }
    void TearDown() override
    {
        rt::setPrintDialogProvider(nullptr);
        unloadClinicMasterForms();
        SaveTest::TearDown();
    }

    void press(rt::Control& button)
    {
        h.click(button);
        h.runQueue();
    }

    // The doctor list editor's row r double-clicked: its deletion, once confirmed.
    void deleteDoctorRow(int r)
    {
        rt::Control& list = form2()->control("LIST1");
        h.clickRow(list, r);
        h.runQueue();
        h.answer(rt::IDYES);
        auto* l = qobject_cast<QListWidget*>(list.widget());
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, l->visualItemRect(l->item(r)).center());
        h.runQueue();
    }

    // The words of the printed sheet.
    std::vector<std::string> printedWords()
    {
        QFile::remove(QString::fromStdString(pdfPath));
        INSATU_A4();
        h.runQueue();
        std::vector<std::string> words;
        for (const pdf::Page& page : pdf::read(pdfPath))
            for (const pdf::Word& w : page.words)
                words.push_back(w.text);
        return words;
    }

    std::string pdfPath;
    std::unique_ptr<rt::PdfPrintDialog> dialog;
};

std::string licenceRecord(const std::string& name, const std::string& licence)
{
    std::string r = rt::freshRecord(600);
    rt::putField(r, {0, 100}, name);
    rt::putField(r, {100, 100}, licence);
    return r;
}

bool holds(const std::vector<std::string>& words, const std::string& text)
{
    return std::find(words.begin(), words.end(), text) != words.end();
}

TEST_F(LicencePairing, ADeletedDoctorsLicenceGoesWithHim)
{
    rt::writeListFile("DEF_DATA/HOKENNI", {"山田　太郎", "鈴木　花子", "佐藤　一郎"});
    rt::writeListDefault("DEF_DATA/HOKENNI", 0);
    writeBytes("DEF_DATA/MAYAKU_BB", licenceRecord("山田　太郎", "第１２３４５号") + licenceRecord("鈴木　花子", "") +
                                         licenceRecord("佐藤　一郎", "第５５５号"));
    MAINFORM_START();
    ASSERT_EQ(M.COMBO7->listIndex(), 1);
    ASSERT_EQ(M.EDIT48->text(), "第１２３４５号");

    press(*M.BUTTON9);   // 保険医師名
    ASSERT_NE(form2(), nullptr);
    deleteDoctorRow(0);
    press(form2()->control("BUTTON5"));   // OK
    ASSERT_EQ(form2(), nullptr);
    ASSERT_EQ(M.COMBO7->count(), 3);
    // The default went with 山田: the blank entry, and no licence beside it.
    EXPECT_EQ(M.COMBO7->listIndex(), 0);
    EXPECT_EQ(M.EDIT48->text(), "");

    const struct {
        int pick;
        const char* doctor;
        const char* licence;
    } cases[] = {{1, "鈴木　花子", ""}, {2, "佐藤　一郎", "第５５５号"}, {1, "鈴木　花子", ""}};
    int saved = 0;   // each saved under a name of its own
    for (const auto& c : cases) {
        SCOPED_TRACE(c.doctor);
        h.pick(*M.COMBO7, c.pick);
        h.runQueue();
        ASSERT_EQ(M.COMBO7->itemText(c.pick), c.doctor);
        EXPECT_EQ(M.EDIT48->text(), c.licence);

        const std::string patient = "患者　" + rt::toWide(std::to_string(++saved));
        fillMinimal(patient);
        const auto words = printedWords();
        ASSERT_TRUE(holds(words, "麻薬施用者免許番号："));
        EXPECT_FALSE(holds(words, "第１２３４５号"));
        EXPECT_EQ(holds(words, "第５５５号"), std::string(c.licence) == "第５５５号");

        presses = {"BUTTON142"};
        h.answer(rt::IDYES);
        save();
        const std::string stored = "SYO_DATA/2024_06_03_" + patient + ".palv";
        const auto lines = rt::sjisLines(bytes(stored));
        ASSERT_GE(lines.size(), 29u);
        EXPECT_EQ(rt::fromSjis(lines[28]), c.licence);
    }
}

// Another terminal deleted the last doctor and added one: his number has no licence record yet.
// The next reset pairs the new doctor with none, not with the licence the deleted one had.
TEST_F(LicencePairing, ADoctorWithoutARecordTakesNoEarlierLicence)
{
    rt::writeListFile("DEF_DATA/HOKENNI", {"山田　太郎", "鈴木　花子", "佐藤　一郎"});
    writeBytes("DEF_DATA/MAYAKU_BB", licenceRecord("山田　太郎", "第１号") + licenceRecord("鈴木　花子", "第２号") +
                                         licenceRecord("佐藤　一郎", "第３号"));
    MAINFORM_START();
    h.pick(*M.COMBO7, 3);
    h.runQueue();
    ASSERT_EQ(M.EDIT48->text(), "第３号");

    rt::writeListFile("DEF_DATA/HOKENNI", {"山田　太郎", "鈴木　花子", "高橋　三郎"});
    writeBytes("DEF_DATA/MAYAKU_BB", licenceRecord("山田　太郎", "第１号") + licenceRecord("鈴木　花子", "第２号"));
    MAINFORM_START();
    for (const auto& [pick, licence] : {std::pair{3, ""}, std::pair{2, "第２号"}}) {
        h.pick(*M.COMBO7, pick);
        h.runQueue();
        EXPECT_EQ(M.EDIT48->text(), licence) << M.COMBO7->itemText(pick);
    }
    ASSERT_EQ(M.COMBO7->itemText(3), "高橋　三郎");
}

} // namespace
} // namespace palvex::test
