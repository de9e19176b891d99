// The clinic's one-value default buttons and the validity period: what lands in the file,
// what the main window shows at once and after its reset.
#include <gtest/gtest.h>

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "runtime/files/folder.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"
#include "tests/master/master_fixture.h"

namespace palvex::test {
namespace {

using Boxes = std::vector<rt::Control* Module::*>;

// One press of a one-value button: what is typed, what the file must hold, and what the boxes show
// before and after MAINFORM_START. The expected texts stand apart because trimming and the 50-byte
// limit can make the stored value shorter than the typed one.
struct ValueCase {
    const char* button;
    const char* file;
    const char* label;
    std::string answer;
    std::string stored;                 // the 50-byte field, before padding
    // Pointers to members rather than to controls, so the tables can be built as constants before
    // a control exists; they are applied to M when a test reads them.
    Boxes boxes;
    std::vector<std::string> shown;     // at once
    // Read back from the file, so it differs from shown where the file did not keep the whole
    // answer.
    std::vector<std::string> afterReset;
};

// The order is the order of the digits, and an expected list needs one entry for each box, empty
// ones included.
const Boxes PAYER{&Module::EDIT2, &Module::EDIT3, &Module::EDIT4, &Module::EDIT5,
                  &Module::EDIT6, &Module::EDIT7, &Module::EDIT8, &Module::EDIT9};
const Boxes RECIPIENT{&Module::EDIT11, &Module::EDIT12, &Module::EDIT13, &Module::EDIT14,
                      &Module::EDIT15, &Module::EDIT16, &Module::EDIT17};
// Eight boxes for a value that may be longer: of 123456789 the ninth digit is stored but has no
// box to show it.
const Boxes INSURER{&Module::EDIT19, &Module::EDIT20, &Module::EDIT21, &Module::EDIT22,
                    &Module::EDIT23, &Module::EDIT24, &Module::EDIT25, &Module::EDIT26};
const Boxes CODE{&Module::EDIT115, &Module::EDIT116, &Module::EDIT117, &Module::EDIT118,
                 &Module::EDIT119, &Module::EDIT120, &Module::EDIT121};

// Thirty characters of two Shift_JIS bytes. The 50-byte field takes the first 25, which ends the
// stored text at 内線１２３４５.
const std::string TEL60 = "代表０３－１２３４－５６７８（受付）内線１２３４５６７８９０";   // 60 bytes

// A number keeps its leading blank, so " 12" puts １ in the second box, while the telephone number
// is trimmed at both ends. Trailing blanks of "12  " show at once as wide blanks and are gone
// after the reset. An answer of blanks alone is stored as empty. In the code "東1" the two-byte
// character leaves the box after it empty, so 1 lands in the third box.
const ValueCase VALUE_CASES[] = {
    {"BUTTON1", "KOUHI_B", "公費負担者番号", "1234", "1234", PAYER,
     {"１", "２", "３", "４", "", "", "", ""}, {"１", "２", "３", "４", "", "", "", ""}},
    {"BUTTON1", "KOUHI_B", "公費負担者番号", " 12", " 12", PAYER,
     {"　", "１", "２", "", "", "", "", ""}, {"　", "１", "２", "", "", "", "", ""}},
    {"BUTTON1", "KOUHI_B", "公費負担者番号", "12  ", "12  ", PAYER,
     {"１", "２", "　", "　", "", "", "", ""}, {"１", "２", "", "", "", "", "", ""}},
    {"BUTTON2", "JUKYU_B", "受給者番号", "　 　", "", RECIPIENT,
     {"", "", "", "", "", "", ""}, {"", "", "", "", "", "", ""}},
    {"BUTTON3", "HOKEN_B", "保険者番号", "123456789", "123456789", INSURER,
     {"１", "２", "３", "４", "５", "６", "７", "８"}, {"１", "２", "３", "４", "５", "６", "７", "８"}},
    {"BUTTON8", "DENWA_B", "電話番号", "  ０３－１２３４－５６７８　", "０３－１２３４－５６７８", {&Module::EDIT44},
     {"０３－１２３４－５６７８"}, {"０３－１２３４－５６７８"}},
    {"BUTTON8", "DENWA_B", "電話番号", TEL60, "代表０３－１２３４－５６７８（受付）内線１２３４５", {&Module::EDIT44},
     {TEL60}, {"代表０３－１２３４－５６７８（受付）内線１２３４５"}},
    {"BUTTON69", "TODOUHU_B", "都道府県番号", "13", "13", {&Module::EDIT110, &Module::EDIT112},
     {"1", "3"}, {"1", "3"}},
    {"BUTTON70", "TENSUU_B", "点数表番号", "1", "1", {&Module::EDIT114}, {"1"}, {"1"}},
    {"BUTTON71", "IRYOUKIKAN_B", "医療機関コード", "0112345", "0112345", CODE,
     {"0", "1", "1", "2", "3", "4", "5"}, {"0", "1", "1", "2", "3", "4", "5"}},
    {"BUTTON71", "IRYOUKIKAN_B", "医療機関コード", "東1", "東1", CODE,
     {"東", "", "1", "", "", "", ""}, {"東", "", "1", "", "", "", ""}},
};

// Reads the boxes as they are at the moment of the call, so the same list serves before and after
// the reset.
std::vector<std::string> texts(const Boxes& boxes)
{
    std::vector<std::string> out;
    for (auto box : boxes)
        out.push_back((M.*box)->text());
    return out;
}

class DefaultsTest : public MasterTest {};

// The cases share one main window and run in order, so a shorter value must also clear what the
// one before it left: after 1234, the answer " 12" has to empty the fourth box, which still held
// ４.
TEST_F(DefaultsTest, EachValueButtonStoresItsFieldAndFillsItsBoxes)
{
    for (const ValueCase& c : VALUE_CASES) {
        SCOPED_TRACE(std::string(c.button) + " \"" + c.answer + "\"");
        // The count of boxes below is for this press alone.
        h.dialogs.shown.clear();
        const int before = M.CHANGE_COUNT;
        // The answer is queued before the press because the input box opens and closes within it.
        h.answerInput(c.answer);
        press(mainform->control(c.button));

        // An ASSERT, since the next line takes element 0.
        ASSERT_EQ(h.dialogs.shown.size(), 1u);
        const auto& box = h.dialogs.shown[0];
        EXPECT_TRUE(box.input);
        EXPECT_EQ(box.title, std::string(c.label) + "の入力");
        EXPECT_EQ(box.text, std::string(c.label) + "を入力して下さい。");
        EXPECT_EQ(bytes(std::string("DEF_DATA/") + c.file), settingBytes(c.stored));
        EXPECT_EQ(texts(c.boxes), c.shown);
        EXPECT_EQ(M.CHANGE_COUNT, before + 1);

        // The start fills the boxes again from DEF_DATA. This is where the telephone number, shown
        // in full after the press, comes back with 25 characters.
        MAINFORM_START();
        EXPECT_EQ(texts(c.boxes), c.afterReset);
    }
}

TEST_F(DefaultsTest, PrefillIsTheStoredValueAndCancelChangesNothing)
{
    writeBytes("DEF_DATA/HOKEN_B", settingBytes(" 06130012"));
    // A mark that the stored value could not produce: if cancel refilled the boxes from the file,
    // x would be gone.
    M.EDIT19->setText("x");
    // The escape character as an answer cancels the input box.
    h.answerInput("\x1b");
    press(*M.BUTTON3);
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].defaultText, " 06130012");   // leading blank kept
    EXPECT_EQ(bytes("DEF_DATA/HOKEN_B"), settingBytes(" 06130012"));
    EXPECT_EQ(M.EDIT19->text(), "x");
    EXPECT_EQ(M.CHANGE_COUNT, 0);

    // A cancel on a missing file leaves it there, empty.
    h.answerInput("\x1b");
    press(*M.BUTTON70);
    EXPECT_TRUE(rt::fileExists("DEF_DATA/TENSUU_B"));
    EXPECT_EQ(bytes("DEF_DATA/TENSUU_B"), "");
}

// The four patient boxes are tested one at a time and together: several filled boxes still give
// one caution, and a box holding just wide and narrow blanks counts as empty.
TEST_F(DefaultsTest, CautionOncePerPressWhilePatientDataShow)
{
    struct Case {
        std::vector<rt::Control* Module::*> filled;
        const char* text;
        int cautions;
    };
    const Case cases[] = {
        {{}, "", 0},
        {{&Module::EDIT35}, "45", 1},
        {{&Module::EDIT31, &Module::EDIT71, &Module::EDIT33, &Module::EDIT35}, "山田", 1},
        {{&Module::EDIT33}, "　 ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The boxes keep their text from case to case, so the four are emptied before this case
        // fills its own.
        for (auto box : {&Module::EDIT31, &Module::EDIT71, &Module::EDIT33, &Module::EDIT35})
            (M.*box)->setText("");
        for (auto box : c.filled)
            (M.*box)->setText(c.text);
        h.dialogs.shown.clear();
        if (c.cautions)
            h.answer(rt::IDOK);
        h.answerInput("\x1b");
        press(*M.BUTTON1);
        // The input box comes in addition to the caution, hence the plus one.
        ASSERT_EQ(int(h.dialogs.shown.size()), c.cautions + 1);
        if (c.cautions) {
            const auto& caution = h.dialogs.shown[0];
            EXPECT_EQ(caution.title, "caution!");
            EXPECT_EQ(caution.text, "基本データを変更することで現在のデータが変更される場合が\r\nあります。\r\n"
                                    "変更後、必ず現在のデータを再度確認して下さい！");
            EXPECT_EQ(caution.buttons(), rt::MB_OK);
            EXPECT_EQ(caution.icon(), rt::MB_ICONINFORMATION);
        }
        // The caution comes first and does not stop the press: the input box still follows it.
        EXPECT_TRUE(h.dialogs.shown.back().input);
    }
}

// ---- Validity period ------------------------------------------------------------------------

TEST_F(DefaultsTest, ValidityDaysAreCheckedStoredAndApplied)
{
    struct Case {
        std::vector<std::string> answers;   // the last one is accepted
        std::vector<std::string> refusals;
        // The date put in EDIT50. It counts as the first day of the period.
        std::string issue;
        std::string days;
        std::string lastDate;
    };
    // Four days from 30 December are the 30th, 31st, 1st and 2nd; one day ends on the issue date
    // itself. An empty answer gives 4, not the stored 7. The limit is 365, so 366 is too large;
    // zero, negative, non-numeric and full-width entries are refused as abnormal, while " 30 "
    // passes after trimming. The April case crosses from 平成 to 令和.
    const Case cases[] = {
        {{""}, {}, "令和07年12月30日", "4", "令和08年01月02日"},
        {{"366", "0", "-3", "abc", "３０", " 30 "}, {"設定日数が大きすぎます！ ", "設定日数に異常があります！ ",
          "設定日数に異常があります！ ", "設定日数に異常があります！ ", "設定日数に異常があります！ "},
         "令和08年02月27日", "30", "令和08年03月28日"},
        {{"365"}, {}, "令和08年01月01日", "365", "令和08年12月31日"},
        {{"4"}, {}, "平成31年04月28日", "4", "令和01年05月01日"},
        {{"1"}, {}, "令和10年02月27日", "1", "令和10年02月27日"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.issue + " " + c.days);
        // Seeded anew for each case, with a value that none of them stores, so the prefill checked
        // below can come from nowhere but the file.
        writeBytes("DEF_DATA/KIKAN_B", settingBytes("7"));
        M.EDIT50->setText(c.issue);
        h.dialogs.shown.clear();
        const int before = M.CHANGE_COUNT;
        for (const auto& a : c.answers)
            h.answerInput(a);
        // A refusal is a message box of its own and needs an OK before the input box returns.
        for (size_t i = 0; i < c.refusals.size(); ++i)
            h.answer(rt::IDOK);
        press(*M.BUTTON15);

        std::vector<std::string> refusals;
        for (const auto& b : h.dialogs.shown) {
            if (b.input) {
                EXPECT_EQ(b.title, "処方箋の有効期間の入力");
                EXPECT_EQ(b.text, "処方箋の有効期間(日数)を入力して下さい。");
                EXPECT_EQ(b.defaultText, "7");   // never the refused entry
            } else {
                EXPECT_EQ(b.title, "BAD DATE!");
                refusals.push_back(b.text);
            }
        }
        EXPECT_EQ(refusals, c.refusals);
        EXPECT_EQ(bytes("DEF_DATA/KIKAN_B"), settingBytes(c.days));
        EXPECT_EQ(M.EDIT58->text(), c.days);
        EXPECT_EQ(M.EDIT59->text(), c.lastDate);
        // One accepted entry counts as one change, however many were refused before it.
        EXPECT_EQ(M.CHANGE_COUNT, before + 1);
    }
}

TEST_F(DefaultsTest, ValidityCancelAfterRefusalKeepsEverything)
{
    writeBytes("DEF_DATA/KIKAN_B", settingBytes("14"));
    // Fills EDIT58 and EDIT59 from the stored 14, so there is something on the window that the
    // cancel could disturb.
    MAINFORM_START();
    const std::string last = M.EDIT59->text();
    h.answerInput("999");
    h.answer(rt::IDOK);
    h.answerInput("\x1b");
    press(*M.BUTTON15);
    EXPECT_EQ(bytes("DEF_DATA/KIKAN_B"), settingBytes("14"));
    EXPECT_EQ(M.EDIT58->text(), "14");
    EXPECT_EQ(M.EDIT59->text(), last);
    EXPECT_EQ(M.CHANGE_COUNT, 0);
}

// With OMIT_LAST_DATE set to "1" the days are still taken over, but no last date is worked out
// from them.
TEST_F(DefaultsTest, ValidityWithLastDateOmittedLeavesTheLastDate)
{
    M.OMIT_LAST_DATE = "1";
    M.EDIT59->setText("");
    h.answerInput("30");
    press(*M.BUTTON15);
    EXPECT_EQ(M.EDIT58->text(), "30");
    EXPECT_EQ(M.EDIT59->text(), "");
}

} // namespace
} // namespace palvex::test
