// The omit-last-valid-date option, the issue-date reset, the institution code boxes, the drug
// text's line limit and the window's fixed size.
#include <QColor>
#include <gtest/gtest.h>

#include <string>

#include "tests/entry_header2/header2_fixture.h"

using namespace palvex;

namespace {

// Main-window fixture for the form tests here. It copies a KIKAN_B file into DEF_DATA before
// start-up and pins today to 2025-04-15. The reset's expected values rest on both: the pinned day
// gives the issue date 令和07年04月15日, the file gives 4 validity days, and together they give
// 令和07年04月18日 as the last valid date. The tests preset the controls, act through h, run the queue
// so that pending procedures finish, and then compare fields, dialogs and CHANGE_COUNT.
class Reset : public test::Header2 {
protected:
    void beforeStartup() override { copyFixture("entry_header2/KIKAN_B", "DEF_DATA/KIKAN_B"); }
    rt::Date fixedToday() const override { return {2025, 4, 15}; }
};

std::string settingRecord(char value)
{
    // One flag byte, 49 blanks and 206 NUL bytes make a 256-byte record. The count-and-character
    // constructor keeps the NULs, so comparing it with the file's bytes covers the full length.
    return std::string(1, value) + std::string(49, ' ') + std::string(206, '\0');
}

// The issue day counts as the first valid day: 4 days from 15 April end on the 18th, and 4 days
// from 平成31年04月28日 end on 1 May, which is already 令和01年. Ticking the box empties the last valid
// date, clearing it works the date out again.
TEST_F(Reset, OmitOptionIsStoredAndAppliedAtOnce)
{
    // Empty or zero days beep once and leave both fields empty, whether the box is being ticked or
    // cleared. An era that cannot be an issue era keeps the days and blanks the date without a
    // beep.
    const struct {
        const char* what;
        bool ticked;           // CHECK7 before the click
        const char* issue;
        const char* days;
        char stored;
        const char* edit58;
        const char* edit59;
        int beeps;
    } cases[] = {
        {"tick", false, "令和07年04月15日", "4", '1', "4", "", 0},
        {"clear", true, "令和07年04月15日", "4", '0', "4", "令和07年04月18日", 0},
        {"clear across the era", true, "平成31年04月28日", "4", '0', "4", "令和01年05月01日", 0},
        {"clear, no days", true, "令和07年04月15日", "", '0', "", "", 1},
        {"tick, days 0", false, "令和07年04月15日", "0", '1', "", "", 1},
        {"clear, era not an issue era", true, "大正07年04月15日", "4", '0', "4", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The check box and OMIT_LAST_DATE are preset as a matching pair, so the click starts from
        // an agreed state and the stored character is the opposite one.
        M.CHECK7->setChecked(c.ticked);
        M.OMIT_LAST_DATE = c.ticked ? "1" : "0";
        M.EDIT50->setText(c.issue);
        M.EDIT58->setText(c.days);
        M.EDIT59->setText("前の値");
        h.dialogs.beeps = 0;
        const int before = M.CHANGE_COUNT;
        // Focus starts in a text box so that the nullptr check below proves the click's procedure
        // handed it to the window.
        h.focus(*M.EDIT33);
        h.click(*M.CHECK7);
        h.runQueue();
        EXPECT_EQ(bytes("DEF_DATA/KIKAN_CHE"), settingRecord(c.stored));
        EXPECT_EQ(M.OMIT_LAST_DATE, std::string(1, c.stored));
        EXPECT_EQ(M.EDIT58->text(), c.edit58);
        EXPECT_EQ(M.EDIT59->text(), c.edit59);
        EXPECT_EQ(h.dialogs.beeps, c.beeps);
        EXPECT_EQ(M.CHANGE_COUNT, before + 1);
        EXPECT_EQ(focused(), nullptr);
    }
}

// ---- Issue-date reset ------------------------------------------------------------------------

const char* const kResetQuestion =
    "交付年月日を今日の日付にします。　　　　  \r\n"
    "よろしいですか？                    \r\n"
    "\r\n"
    "* 注 意 ： 交付年月日を変更する場合は入力形式に注意して\r\n"
    "               下さい( 入力形式 ： 令和YY年MM月DD日 )。";

bool red(QColor c) { return c.red() == 255 && c.green() == 0 && c.blue() == 0; }

// The limits are loose so that blended edge pixels of the blue drawing count too. Callers compare
// the count with zero and not with an exact figure.
int bluePixels(const QImage& img)
{
    return rt::test::countPixels(img, 464, 297, 480, 309,
                       [](QColor c) { return c.blue() > 200 && c.red() < 120 && c.green() < 120; });
}

// The birth date preset below is 平成2年4月15日, so on the pinned day the age is exactly 35. A complete
// birth date makes the count rise by 2, an incomplete one by 1 and leaves the age empty. With the
// last date omitted, EDIT59 keeps its old text while the days are still renewed.
TEST_F(Reset, IssueDateResetAsksThenBringsEverythingUpToDate)
{
    const struct {
        const char* what;
        int answer;         // 0: called quietly by the loader
        bool omit;
        bool birthComplete;
        int countDelta;
    } cases[] = {
        {"yes", rt::IDYES, false, true, 2},
        {"quiet", 0, false, true, 2},
        {"yes, last date omitted", rt::IDYES, true, true, 2},
        {"yes, birth date incomplete", rt::IDYES, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        M.COMBO1->setListIndex(1);   // 平成
        M.COMBO2->setListIndex(2);
        M.COMBO3->setListIndex(4);
        M.COMBO4->setListIndex(c.birthComplete ? 15 : 0);
        M.OMIT_LAST_DATE = c.omit ? "1" : "0";
        M.EDIT50->setText("2025/1/1");
        M.EDIT58->setText("30");
        M.EDIT59->setText("前の値");
        M.EDIT35->setText("");
        h.dialogs.shown.clear();
        h.dialogs.beeps = 0;
        const int before = M.CHANGE_COUNT;
        if (c.answer) {
            h.answer(c.answer);
            h.click(*M.BUTTON21);
            h.runQueue();
            ASSERT_EQ(h.dialogs.shown.size(), 1u);
            EXPECT_EQ(h.dialogs.shown[0].text, kResetQuestion);
            EXPECT_EQ(h.dialogs.shown[0].title, "交付年月日のリセット");
            EXPECT_EQ(h.dialogs.shown[0].style, rt::MB_YESNO | rt::MB_ICONQUESTION);
        } else {
            // The flag must be raised just for this direct call and lowered again, or the later
            // cases would get no question. No answer is queued here, and the empty dialog list
            // proves that none was needed.
            M.ISSUE_DATE_QUIET = 1;
            BUTTON21_ON();
            M.ISSUE_DATE_QUIET = 0;
            h.runQueue();
            EXPECT_TRUE(h.dialogs.shown.empty());
        }
        EXPECT_EQ(M.EDIT50->text(), "令和07年04月15日");
        EXPECT_EQ(M.EDIT58->text(), "4");
        EXPECT_EQ(M.EDIT59->text(), c.omit ? "前の値" : "令和07年04月18日");
        EXPECT_EQ(M.EDIT35->text(), c.birthComplete ? "35" : "");
        EXPECT_EQ(M.CHANGE_COUNT, before + c.countDelta);
        EXPECT_EQ(h.dialogs.beeps, 0);
        EXPECT_EQ(focused(), nullptr);
        const QImage img = picture();
        // These points lie on the frame from (155, 280) to (297, 307): the left and right sides at
        // mid-height, and the top edge at its middle, x = 226.
        EXPECT_TRUE(red(img.pixelColor(155, 294)));
        EXPECT_TRUE(red(img.pixelColor(297, 294)));
        EXPECT_TRUE(red(img.pixelColor(226, 280)));
        EXPECT_GT(bluePixels(img), 0);
        // The frame goes again as the reset leaves it.
        rt::backgroundPatch(mainform->picture(), 155, 280, 297, 307);
    }
}

TEST_F(Reset, IssueDateResetAnsweredNoChangesNothing)
{
    M.EDIT50->setText("令和06年01月05日");
    M.EDIT58->setText("30");
    M.EDIT59->setText("令和06年02月03日");
    M.EDIT35->setText("12");
    // Comparing whole pictures shows that a refused reset draws neither the red frame nor the blue
    // mark, besides leaving the four fields alone.
    const QImage before = picture();
    h.answer(rt::IDNO);
    h.click(*M.BUTTON21);
    h.runQueue();
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(M.EDIT50->text(), "令和06年01月05日");
    EXPECT_EQ(M.EDIT58->text(), "30");
    EXPECT_EQ(M.EDIT59->text(), "令和06年02月03日");
    EXPECT_EQ(M.EDIT35->text(), "12");
    EXPECT_EQ(M.CHANGE_COUNT, 0);
    EXPECT_EQ(picture(), before);
}

TEST_F(Reset, IssueDateResetWithoutValidityDays)
{
    // The file is removed after start-up has finished, so the result shows that the reset reads
    // the validity days at the click and does not rely on values loaded earlier.
    std::remove("DEF_DATA/KIKAN_B");
    h.answer(rt::IDYES);
    h.click(*M.BUTTON21);
    h.runQueue();
    EXPECT_EQ(h.dialogs.beeps, 1);
    EXPECT_EQ(M.EDIT58->text(), "");
    EXPECT_EQ(M.EDIT59->text(), "");
    EXPECT_EQ(bytes("DEF_DATA/KIKAN_B"), "");   // created, empty
    EXPECT_EQ(bluePixels(picture()), 0);
}

// ---- Institution code boxes --------------------------------------------------------------------

TEST(InstitutionDigit, KeepsUpToTwoBytesAsTyped)
{
    // The entry must start with a number, and a zero value passes just as the single character 0,
    // so "00" and "a5" are emptied. What passes is cut to two bytes: "123" gives "12". In "5あ" the
    // second character would need bytes two and three, so it is dropped whole.
    const struct { const char* text; const char* kept; } cases[] = {
        {"7", "7"}, {"0", "0"}, {" 5 ", "5"}, {"　5", "5"},
        {"７", ""}, {"０", ""},           // full width empties the box
        {"13", "13"}, {"123", "12"}, {"5a", "5a"}, {"-3", "-3"},
        {"00", ""}, {"a5", ""}, {"", ""}, {" ", ""}, {"\r\n", ""},
        {"5\r\n", "5"},                     // no line break is kept
        {"5あ", "5"},                       // never half a double-byte character
        {"&H1", "&H"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(institutionDigitValue(c.text), c.kept) << "[" << c.text << "]";
}

// A rejected entry still moves the focus on and counts as a change, as "a" in EDIT112 does. The
// last box of the row hands the focus to the window.
TEST_F(Reset, InstitutionCodeBoxesRunOnAlongTheRow)
{
    const struct {
        rt::Control* Module::*box;
        const char* pasted;
        const char* kept;
        rt::Control* Module::*next;   // nullptr: the window
    } cases[] = {
        {&Module::EDIT110, "13", "13", &Module::EDIT112},
        {&Module::EDIT112, "a", "", &Module::EDIT114},
        {&Module::EDIT114, "1", "1", &Module::EDIT115},
        {&Module::EDIT115, "７", "", &Module::EDIT116},
        {&Module::EDIT120, "0", "0", &Module::EDIT121},
        {&Module::EDIT121, "9", "9", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        // The dot binds tighter than the pointer-to-member operator, so this reads as M.*(c.box).
        rt::Control& box = *(M.*c.box);
        box.setText("");
        h.focus(box);
        h.runQueue();
        // Read after the box has been emptied and focused, so that the difference of 1 belongs to
        // the paste alone.
        const int before = M.CHANGE_COUNT;
        h.paste(box, c.pasted);
        h.runQueue();
        EXPECT_EQ(box.text(), c.kept);
        EXPECT_EQ(focused(), c.next ? M.*c.next : nullptr);
        EXPECT_EQ(M.CHANGE_COUNT, before + 1);
    }
}

// ---- Drug text limit ---------------------------------------------------------------------------

std::string drugLines(int n)
{
    // Breaks stand between lines and not after the last one: n lines hold n - 1 breaks, which
    // keeps the 949 and 950 cases exact.
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += (i > 1 ? "\r\n" : "") + std::string("ロキソニン錠６０ｍｇ　１錠");
    return s;
}

TEST_F(Reset, DrugTextWarnsPastItsLineLimit)
{
    // Eighty double-width characters, enough to make this single line wrap in the box.
    std::string wide;
    for (int i = 0; i < 80; ++i)
        wide += "薬";
    const struct {
        const char* what;
        std::string text;
        bool warned;
    } cases[] = {
        {"949 lines", drugLines(949), false},
        {"950 lines", drugLines(950), true},
        {"949 lines and a final line break", drugLines(949) + "\r\n", true},
        {"948 lines and one that wraps", drugLines(948) + "\r\n" + wide, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        M.EDIT53->setText("");
        h.dialogs.shown.clear();
        // An answer is queued just for the cases that open the message, so none is left over for a
        // later case.
        if (c.warned)
            h.answer(rt::IDOK);
        const int before = M.CHANGE_COUNT;
        h.paste(*M.EDIT53, c.text);
        h.runQueue();
        EXPECT_EQ(M.CHANGE_COUNT, before + 1);
        ASSERT_EQ(h.dialogs.shown.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(h.dialogs.shown[0].text, "入力可能行数を越えました！     ");
            EXPECT_EQ(h.dialogs.shown[0].title, "caution !");
            EXPECT_EQ(h.dialogs.shown[0].style, rt::MB_OK | rt::MB_ICONINFORMATION);
            EXPECT_EQ(M.EDIT53->text(), c.text);   // nothing is cut back
            EXPECT_EQ(focused(), nullptr);
        }
    }
}

TEST_F(Reset, WindowReturnsToItsSize)
{
    const int w = mainform->clientWidth(), hgt = mainform->clientHeight();
    mainform->setOuterSize(800, 600);
    // Guards the test itself: if the size had not changed here, the checks after the procedure
    // would pass without it doing anything.
    ASSERT_NE(mainform->clientWidth(), w);
    rt::callProcedure("MAINFORM_RESIZE");
    EXPECT_EQ(mainform->clientWidth(), w);
    EXPECT_EQ(mainform->clientHeight(), hgt);
}

} // namespace

namespace {

// The welfare-subsidy and special-burden marks have no place on the picture: a click on the
// band where the form keeps them changes none of them.
TEST_F(Reset, HiddenMarksStayOffUnderAClick)
{
    rt::Control* marks[] = {M.CHECK8, M.CHECK9, M.CHECK10, M.CHECK11,
                            M.CHECK12, M.CHECK13, M.CHECK14, M.CHECK15};
    for (int x : {90, 300, 520, 840}) {
        h.clickForm(*mainform, x, 798);
        h.runQueue();
    }
    // Both states are checked, since a mark could be switched on while staying invisible.
    for (rt::Control* mark : marks) {
        EXPECT_FALSE(mark->checked()) << mark->name();
        EXPECT_FALSE(mark->visible()) << mark->name();
    }
    EXPECT_EQ(M.CHANGE_COUNT, 0);
}

} // namespace
