// Applying a drug set to the drug text, with and without the confirmation form.
#include <gtest/gtest.h>

#include "tests/drugs/drug_fixture.h"
#include "tests/support/seams.h"

using namespace palvex;
using namespace palvex::test;

namespace {

// The lines of the SET_3 fixture after its name. The blank line, the leading blanks and the quotes
// are there to show that applying a set alters none of them.
constexpr const char* kSet3Lines =
    "アムロジピン錠５ｍｇ　１錠\r\n  【分1】 1日1回 朝食後　28日分\r\n\r\n酸化マグネシウム錠３３０ｍｇ,\"頓用\"";
constexpr const char* kNotSet = "この薬剤セットはまだ設定されていません。  ";

// Starts each test with set 3 on disk, ten old lines in EDIT53 and rows 0 and 2 marked in both
// lists, so that a replaced text and cleared marks can be told from untouched ones.
class DrugApply : public DrugTest {
protected:
    void SetUp() override
    {
        DrugTest::SetUp();
        copyFixture("drugs/SET_3", "DEF_DATA/SET_3");
        std::string old;
        for (int i = 1; i <= 10; ++i)
            old += (i > 1 ? "\r\n" : "") + std::string("前回の薬 ") + std::to_string(i);
        M.EDIT53->setText(old);
        // Read back from the control, so later comparisons hold even if it stores the text in
        // another form.
        previous = M.EDIT53->text();
        for (rt::Control* list : {M.LIST7, M.LIST15})
            for (int row : {0, 2})
                list->setSelected(row, true);
    }
    void setOption(const char* value)
    {
        // A record of 256 bytes: the value padded with blanks to 50, then zeros. "1" becomes one
        // character, 49 blanks and 206 zero bytes. A value longer than 50 bytes would make the
        // padding length wrap around.
        std::string record(256, '\0');
        record.replace(0, 50, std::string(value) + std::string(50 - std::string(value).size(), ' '));
        writeBytes("DAIAG_HYOUJI_CHE", record);
    }
    // FORM9 as the user sees it once it has started, then the answer clicked.
    void answerForm9(const char* button)
    {
        // Set this before the click that opens the form, because the driver runs while that click
        // is still being handled. The events run first so that the form's start can fill its
        // boxes, and the texts are copied before the answer, which may close it.
        rt::setModalDriver([this, button](rt::Form& f) {
            ++form9Shown;
            EXPECT_EQ(f.name(), "FORM9");
            rt::runEvents();
            form9Name = f.control("EDIT160").text();
            form9Lines = f.control("EDIT159").text();
            EXPECT_FALSE(drugMenuForm()->enabled());
            h.click(f.control(button));
        });
    }
    bool marksUntouched()
    {
        // A spot check: rows marked by SetUp() are still marked, and row 1, which was not, has not
        // become so.
        return M.LIST7->selected(0) && M.LIST7->selected(2) && M.LIST15->selected(2) && !M.LIST7->selected(1);
    }
    static bool marksBlank(rt::Control& list)
    {
        // A reset list has exactly 1000 rows, each unselected and showing the empty box.
        if (list.count() != 1000)
            return false;
        for (int i = 0; i < list.count(); ++i)
            if (list.selected(i) || list.itemText(i) != "  □")
                return false;
        return true;
    }

    std::string previous;
    int form9Shown = 0;
    std::string form9Name, form9Lines;
};

TEST_F(DrugApply, ConfirmedSetReplacesTheDrugTextAndClearsEveryMark)
{
    answerForm9("BUTTON115");
    openMenu();
    clickOnMenu("BUTTON34");   // set 3

    EXPECT_EQ(form9Shown, 1);
    EXPECT_EQ(form9Name, "定期処方 高血圧");
    EXPECT_EQ(form9Lines, kSet3Lines);
    EXPECT_EQ(M.EDIT53->text(), kSet3Lines);
    // settle() left the counter at 0, so new text and cleared marks together count as one change.
    EXPECT_EQ(M.CHANGE_COUNT, 1);
    EXPECT_TRUE(marksBlank(*M.LIST7));
    EXPECT_TRUE(marksBlank(*M.LIST15));
    EXPECT_EQ(drugMenuForm(), nullptr);
    EXPECT_TRUE(M.MAINFORM->enabled());
}

TEST_F(DrugApply, NoOnTheConfirmationChangesNothing)
{
    answerForm9("BUTTON116");
    rt::Form& menu = openMenu();
    clickOnMenu("BUTTON34");

    EXPECT_EQ(form9Shown, 1);
    EXPECT_EQ(M.EDIT53->text(), previous);
    EXPECT_TRUE(marksUntouched());
    EXPECT_EQ(M.CHANGE_COUNT, 0);
    // The address is compared to show that the same menu survived, not a new one opened in its
    // place. The main window stays disabled as long as the menu is up.
    ASSERT_EQ(drugMenuForm(), &menu);
    EXPECT_TRUE(menu.visible());
    EXPECT_TRUE(menu.enabled());
    EXPECT_FALSE(M.MAINFORM->enabled());
}

TEST_F(DrugApply, ClosingTheConfirmationWithoutAnAnswerIsNo)
{
    M.FORM9_ANSWER = "1";   // left from an earlier set
    // This driver closes the form without touching a button. The old "1" must not be taken for
    // this form's answer.
    rt::setModalDriver([this](rt::Form& f) {
        rt::runEvents();
        h.requestClose(f);
    });
    openMenu();
    clickOnMenu("BUTTON34");
    EXPECT_EQ(M.EDIT53->text(), previous);
    EXPECT_EQ(M.CHANGE_COUNT, 0);
}

TEST_F(DrugApply, OptionOnAppliesAtOnceWithoutTheConfirmation)
{
    setOption("1");
    writeSjis("DEF_DATA/SET_11", "頓用\r\nロキソプロフェンＮａ錠６０ｍｇ　１錠\r\n  疼痛時　10回分\r\n");
    // The form is closed after the failure is recorded, as the modal loop would otherwise wait for
    // an answer that nobody gives.
    rt::setModalDriver([](rt::Form& f) { ADD_FAILURE() << f.name() << " shown with the option on"; f.close(); });
    openMenu();
    clickOnMenu("BUTTON73");   // set 11

    // The name line and the final line break are gone; the two drug lines remain.
    EXPECT_EQ(M.EDIT53->text(), "ロキソプロフェンＮａ錠６０ｍｇ　１錠\r\n  疼痛時　10回分");
    EXPECT_EQ(M.CHANGE_COUNT, 1);
    EXPECT_TRUE(marksBlank(*M.LIST7));
    EXPECT_EQ(drugMenuForm(), nullptr);
}

TEST_F(DrugApply, ASetWithoutDrugLinesKeepsTheDrugTextButClearsTheMarks)
{
    setOption("1");
    // A name line with nothing after it: the set is valid, so it is applied, but there is no text
    // to put in place of the old one. The change still counts once.
    writeSjis("DEF_DATA/SET_5", "名前だけ\r\n");
    openMenu();
    clickOnMenu("BUTTON36");
    EXPECT_EQ(M.EDIT53->text(), previous);
    EXPECT_EQ(M.CHANGE_COUNT, 1);
    EXPECT_TRUE(marksBlank(*M.LIST15));
    EXPECT_EQ(drugMenuForm(), nullptr);
}

TEST_F(DrugApply, UnsetSetsAreRefused)
{
    QDir().mkpath("DEF_DATA/SET_9");
    struct Case {
        const char* button;
        const char* file;        // nullptr: no set file
        const char* content;
        const char* title;
    };
    // A missing file and a folder under the set's name are both reported as not found. The other
    // files exist but have no usable name: empty, blanks of half and full width, or a name
    // containing 薬剤セット, whether at its start as in set 21 or later as in set 4.
    const Case cases[] = {
        {"BUTTON38", nullptr, nullptr, "FILE NOT FOUND"},            // set 7
        {"BUTTON40", nullptr, nullptr, "FILE NOT FOUND"},            // set 9, a folder
        {"BUTTON32", "DEF_DATA/SET_1", "", "SET NAME NOT FOUND"},
        {"BUTTON33", "DEF_DATA/SET_2", " 　 \r\nアムロジピン錠５ｍｇ\r\n", "SET NAME NOT FOUND"},
        {"BUTTON94", "DEF_DATA/SET_21", "薬剤セット ２１\r\nアムロジピン錠５ｍｇ\r\n", "SET NAME NOT FOUND"},
        {"BUTTON35", "DEF_DATA/SET_4", "私の薬剤セット\r\nアムロジピン錠５ｍｇ\r\n", "SET NAME NOT FOUND"},
    };
    rt::setModalDriver([](rt::Form& f) { ADD_FAILURE() << "no confirmation for an unset set"; f.close(); });
    for (const Case& c : cases)
        if (c.file)
            writeSjis(c.file, c.content);
    rt::Form& menu = openMenu();
    for (const Case& c : cases) {
        // Emptied for each button, so that the text and title compared below come from this click
        // and not from the one before.
        h.dialogs.shown.clear();
        h.answer(rt::IDOK);
        clickOnMenu(c.button);
        EXPECT_EQ(lastBoxText(h), kNotSet) << c.button;
        EXPECT_EQ(lastBoxTitle(h), c.title) << c.button;
        EXPECT_EQ(drugMenuForm(), &menu);
    }
    EXPECT_EQ(M.EDIT53->text(), previous);
    EXPECT_TRUE(marksUntouched());
    EXPECT_EQ(M.CHANGE_COUNT, 0);
}

} // namespace
