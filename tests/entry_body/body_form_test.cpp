// The prescription body driven on the main window as the user does it.
#include <QScrollBar>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/entry/body_age.h"
#include "app/entry/header2.h"
#include "runtime/system/clipboard.h"
#include "tests/appsupport/app_fixture.h"
#include "tests/appsupport/seams.h"

using namespace palvex;

namespace {

// Pixels are compared exactly, so this is what a point of the form must read when nothing is drawn
// there: no stroke, a raised look, a wiped frame.
const QRgb kBackground = qRgb(241, 245, 250);

// Each test gets a main window whose start has already run. A test acts through `h`, lets
// `h.runQueue()` carry out what the action set off, and then reads controls, files, pixels and
// `M.CHANGE_COUNT`.
class Body : public test::MainformTest {
protected:
    // The set-up check looks for libraries a test program may not load.
    void beforeStartup() override { setSupportLibraries({}); }
    void SetUp() override
    {
        MainformTest::SetUp();
        runStart();
        // Zeroed after the start, so that the exact counts and dialog numbers in the tests come
        // from their own actions alone.
        M.CHANGE_COUNT = 0;
        h.dialogs.shown.clear();
    }
    rt::Control* focused() { return mainform->focusedControl(); }
    QRgb pixel(int x, int y) { return h.picture(*mainform).pixel(x, y); }
    // Clicks the form itself at a point, which is how captions are hit, as they are not controls
    // with a handler to click. The queue is run here, so callers can look at the result at once.
    void release(int x, int y, int button = 1)
    {
        h.clickForm(*mainform, x, y, button);
        h.runQueue();
    }
    // A record is 256 bytes: the value, 49 blanks and 206 NULs. The NULs are built with an
    // explicit length, since a plain literal would end at the first one and the comparison would
    // miss them.
    static std::string optionRecord(char value) { return value + std::string(49, ' ') + std::string(206, '\0'); }
};

// ---- Caption clicks ----------------------------------------------------------------------

TEST_F(Body, RefillCaptionClickedTwice)
{
    M.CHECK24->setChecked(true);
    // Filled beforehand, so that the emptying by the first click can be seen.
    M.EDIT187->setText("2");
    release(250, 700);
    EXPECT_FALSE(M.CHECK24->checked());
    EXPECT_EQ(M.EDIT187->text(), "");
    EXPECT_EQ(M.CHANGE_COUNT, 1);
    EXPECT_EQ(pixel(285, 701), qRgb(0, 0, 0)) << "struck through";
    // The row just below the stroke must be white, which pins the stroke's lower edge to y 701.
    EXPECT_EQ(pixel(285, 702), qRgb(255, 255, 255));
    EXPECT_EQ(focused(), nullptr);

    // The second click allows refill again but does not bring back the "2" that the first one
    // removed.
    release(250, 700);
    EXPECT_TRUE(M.CHECK24->checked());
    EXPECT_EQ(M.EDIT187->text(), "");
    EXPECT_EQ(M.CHANGE_COUNT, 2);
    EXPECT_EQ(pixel(285, 701), kBackground) << "no stroke while refill is allowed";
}

// The bounds themselves do not count as hits: x 185 and y 690 miss, while 186,691 is the first
// point inside. The final count of 1 also proves that none of the misses was counted.
TEST_F(Body, ReleaseOnABoundOrOffTheCaptionsChangesNothing)
{
    for (auto [x, y] : {std::pair{185, 700}, {185, 711}, {250, 690}, {250, 712}, {304, 795}}) {
        release(x, y);
            EXPECT_FALSE(M.CHECK24->checked()) << x << "," << y;
    }
    release(186, 691);
    EXPECT_TRUE(M.CHECK24->checked());
    EXPECT_EQ(M.CHANGE_COUNT, 1);
}

TEST_F(Body, AnyButtonTogglesACategoryCaption)
{
    release(200, 240, 2);
    EXPECT_TRUE(M.CHECK1->checked());
    release(200, 240, 4);
    EXPECT_FALSE(M.CHECK1->checked());
}

TEST_F(Body, PrintSizeCaptionRunsItsRadioEvenWhenChosen)
{
    // The log is what matters here: RADIO2 is already chosen when its caption is clicked, so its
    // state alone could not show that the procedure ran.
    h.record({"RADIO1_ON", "RADIO2_ON"});
    M.RADIO2->setChecked(true);
    release(920, 765);
    EXPECT_TRUE(M.RADIO2->checked());
    EXPECT_FALSE(M.RADIO1->checked());
    release(975, 765);
    EXPECT_TRUE(M.RADIO1->checked());
    EXPECT_FALSE(M.RADIO2->checked());
    EXPECT_EQ(h.log, (std::vector<std::string>{"RADIO2_ON", "RADIO1_ON"}));
    EXPECT_EQ(M.CHANGE_COUNT, 0);
}

// ---- Options ------------------------------------------------------------------------------

TEST_F(Body, FunctionKeyOptionFileBytes)
{
    h.click(*M.CHECK17);
    h.runQueue();
    EXPECT_EQ(bytes("FKEY_CHE"), optionRecord('1'));
    EXPECT_EQ(M.FKEY_OPTION, "1");
    EXPECT_EQ(focused(), nullptr);
    h.click(*M.CHECK17);
    h.runQueue();
    // The whole file is compared, so this also shows that the second write replaces the first
    // record instead of being added to it.
    EXPECT_EQ(bytes("FKEY_CHE"), optionRecord('0'));
    EXPECT_EQ(M.FKEY_OPTION, "0");
    EXPECT_EQ(M.CHANGE_COUNT, 0);
}

TEST_F(Body, IssueDateOptionCaptionButtonFileAndFrame)
{
    // A red frame is drawn by hand, because both outcomes must be visible: the point 155,290 on
    // its left edge stays red when the option goes on and turns to the background colour when it
    // goes off.
    M.MAINFORM->picture().box(155, 280, 297, 307, rt::Rgb{255, 0, 0});
    release(950, 570);
    EXPECT_TRUE(M.CHECK18->checked());
    EXPECT_EQ(M.AUTO_ISSUE_DATE, 1);
    EXPECT_EQ(bytes("HIDZ_CHE"), optionRecord('1'));
    EXPECT_EQ(pixel(996, 568), qRgb(185, 251, 249)) << "pressed look";
    EXPECT_EQ(pixel(155, 290), qRgb(255, 0, 0)) << "turning the option on leaves the frame";

    release(950, 570);
    EXPECT_FALSE(M.CHECK18->checked());
    EXPECT_EQ(M.AUTO_ISSUE_DATE, 0);
    EXPECT_EQ(bytes("HIDZ_CHE"), optionRecord('0'));
    EXPECT_EQ(pixel(996, 568), kBackground) << "raised look";
    EXPECT_EQ(pixel(155, 290), kBackground) << "the issue-date frame is wiped";
    EXPECT_EQ(M.CHANGE_COUNT, 0);
}

TEST_F(Body, FailedOptionWriteIsReportedAndTheChoiceKept)
{
    std::filesystem::remove("FKEY_CHE");
    // A directory under the file's name makes opening it for writing fail, whatever rights the
    // test runs with.
    std::filesystem::create_directory("FKEY_CHE");
    // The answer must be lined up before the click, since the message box comes up while the queue
    // runs.
    h.answer(rt::IDOK);
    h.click(*M.CHECK17);
    h.runQueue();
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "caution !");
    EXPECT_NE(h.dialogs.shown[0].text.find("FKEY_CHE"), std::string::npos);
    EXPECT_TRUE(h.errors.empty()) << "the module handler would end the program";
    EXPECT_TRUE(M.CHECK17->checked());
    EXPECT_EQ(M.FKEY_OPTION, "1");
}

// The two boxes do not exclude each other: CHECK19 goes on, CHECK20 goes on, CHECK19 goes off, and
// CHECK20 stays checked and bold. Each of the three clicks counts, switching off included.
TEST_F(Body, ResidualDrugChoicesCountAndTurnBold)
{
    h.click(*M.CHECK19);
    h.runQueue();
    EXPECT_TRUE(M.CHECK19->widget()->font().bold());
    h.click(*M.CHECK20);
    h.click(*M.CHECK19);
    h.runQueue();
    EXPECT_FALSE(M.CHECK19->checked());
    EXPECT_FALSE(M.CHECK19->widget()->font().bold());
    EXPECT_TRUE(M.CHECK20->checked());
    EXPECT_TRUE(M.CHECK20->widget()->font().bold());
    EXPECT_EQ(M.CHANGE_COUNT, 3);
}

// ---- Mark columns --------------------------------------------------------------------------

TEST_F(Body, MarkClickShowsTheSelectionAndCounts)
{
    h.clickRow(*M.LIST7, 0);
    h.runQueue();
    EXPECT_TRUE(M.LIST7->selected(0));
    EXPECT_EQ(M.LIST7->itemText(0), "  レ");
    EXPECT_EQ(M.LIST7->itemText(1), "  □");
    EXPECT_FALSE(M.LIST7->selected(1));
    // Marking rewrites the row's text, and the column must still have its 1000 rows afterwards.
    EXPECT_EQ(M.LIST7->count(), 1000);
    EXPECT_EQ(focused(), nullptr);

    h.clickRow(*M.LIST15, 0);   // both columns may mark the same row
    h.clickRow(*M.LIST7, 0);
    h.runQueue();
    EXPECT_FALSE(M.LIST7->selected(0));
    EXPECT_EQ(M.LIST7->itemText(0), "  □");
    EXPECT_TRUE(M.LIST15->selected(0));
    EXPECT_EQ(M.LIST15->itemText(0), "  レ");
    EXPECT_EQ(M.CHANGE_COUNT, 3);
}

// Where selection and text disagree, the text wins: row 4 becomes selected and row 5 loses its
// selection. A text that is neither mark, as in row 6, decides nothing. This repair is not counted
// as a change.
TEST_F(Body, FocusLossReconcilesSelectionWithTheRowText)
{
    M.LIST15->setItemText(4, "  レ");   // reads marked, not selected
    M.LIST15->setSelected(5, true);     // selected, reads unmarked
    M.LIST15->setItemText(6, "  x");
    M.LIST15->setSelected(6, true);     // other texts keep their state
    h.focus(*M.LIST15);
    mainform->setFocus();
    h.runQueue();
    EXPECT_TRUE(M.LIST15->selected(4));
    EXPECT_FALSE(M.LIST15->selected(5));
    EXPECT_TRUE(M.LIST15->selected(6));
    EXPECT_FALSE(M.LIST15->selected(7));
    EXPECT_EQ(M.CHANGE_COUNT, 0);
}

TEST_F(Body, TimerKeepsRowsLevelWithTheDrugLines)
{
    std::string text;
    // Eighty lines are more than the box shows, so that it can be scrolled to the middle.
    for (int i = 0; i < 80; ++i)
        text += "処方行" + std::to_string(i) + "\r\n";
    M.EDIT53->setText(text);
    auto* edit = qobject_cast<QPlainTextEdit*>(M.EDIT53->widget());
    ASSERT_NE(edit, nullptr);
    edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum() / 2);
    M.LIST15->setTopIndex(3);   // a list scrolled on its own
    // Called directly, so the test does not depend on when the real timer fires.
    rt::callProcedure("TIMER1_TIMER");
    // The expected row is read from the editor itself, as the line under a point just inside its
    // top left corner. It must be above 0, or columns that never moved could pass.
    const int topLine = edit->cursorForPosition(QPoint(4, 4)).blockNumber();
    ASSERT_GT(topLine, 0);
    EXPECT_EQ(M.LIST7->topIndex(), topLine);
    EXPECT_EQ(M.LIST15->topIndex(), topLine);

    // A drug text longer than the columns: both stay at their end, level with each other.
    std::string longText;
    // 1100 lines against 1000 rows: the text's top line lies beyond any row the columns can have
    // at their top.
    for (int i = 0; i < 1100; ++i)
        longText += "処方行\r\n";
    M.EDIT53->setText(longText);
    edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    rt::callProcedure("TIMER1_TIMER");
    EXPECT_TRUE(h.errors.empty());
    // Only a lower limit is given, because the last possible top row depends on how many rows fit
    // in the column.
    EXPECT_GT(M.LIST7->topIndex(), 900);
    EXPECT_EQ(M.LIST15->topIndex(), M.LIST7->topIndex());

    M.EDIT53->setText("");
    rt::callProcedure("TIMER1_TIMER");
    EXPECT_EQ(M.LIST7->topIndex(), 0);
    EXPECT_EQ(M.LIST15->topIndex(), 0);
}

TEST_F(Body, ClearEmptiesOnlyTheDrugTextAndTheColumns)
{
    M.EDIT53->setText("ロキソプロフェン錠60mg\r\n");
    M.EDIT62->setText("一包化");
    M.LIST7->setSelected(0, true);
    M.LIST7->setItemText(0, "  レ");
    // Neither 0 nor 1, so that both a reset and an extra count would show; clearing must leave it
    // at 5.
    M.CHANGE_COUNT = 5;
    // First the answer No, after which text and marks must be untouched; then Yes on the same
    // contents.
    h.answer(rt::IDNO);
    h.click(*M.BUTTON132);
    h.runQueue();
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].text, "処方内容のみを消去します。　　 \r\n\r\nよろしいですか？ ");
    EXPECT_EQ(h.dialogs.shown[0].title, "CLEAR");
    EXPECT_EQ(h.dialogs.shown[0].style, rt::MB_YESNO | rt::MB_ICONQUESTION);
    EXPECT_EQ(M.EDIT53->text(), "ロキソプロフェン錠60mg\r\n");
    EXPECT_TRUE(M.LIST7->selected(0));

    h.answer(rt::IDYES);
    h.click(*M.BUTTON132);
    h.runQueue();
    EXPECT_EQ(M.EDIT53->text(), "");
    EXPECT_FALSE(M.LIST7->selected(0));
    EXPECT_EQ(M.LIST7->itemText(0), "  □");
    EXPECT_EQ(M.LIST7->count(), 1000);
    EXPECT_EQ(M.EDIT62->text(), "一包化");
    EXPECT_EQ(M.CHANGE_COUNT, 5);
}

// ---- Remarks --------------------------------------------------------------------------------

TEST_F(Body, RemarkItemPickedGoesInAsTheNextRow)
{
    M.EDIT62->setText(" 院内処方あり \r\n");
    h.pick(*M.COMBO14, 12);
    h.runQueue();
    // The blanks around the old remark and its trailing line break are dropped before the item is
    // added, so no empty row comes between them.
    EXPECT_EQ(M.EDIT62->text(), "院内処方あり\r\n割合：３割");
    // The list goes back to its first entry after the pick, and that return is not counted as a
    // second change.
    EXPECT_EQ(M.COMBO14->listIndex(), 0);
    EXPECT_EQ(M.CHANGE_COUNT, 1);
    EXPECT_EQ(focused(), nullptr);
}

TEST_F(Body, WrappedRemarkRowsBecomeLinesAndFurtherRowsGo)
{
    M.EDIT62->setText(std::string(60, 'A') + "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ");
    ASSERT_GE(M.EDIT62->lineCount(), 3);
    // Read before the pick, because where the text wraps depends on the font and the pick rewrites
    // the text. The first two rows as shown become real lines, the item becomes the third, and the
    // rest is dropped.
    const std::string row1 = M.EDIT62->line(0), row2 = M.EDIT62->line(1);
    h.pick(*M.COMBO14, 3);
    h.runQueue();
    EXPECT_EQ(M.EDIT62->text(), row1 + "\r\n" + row2 + "\r\nマル親");
}

TEST_F(Body, ClearAndMarkerButtons)
{
    M.EDIT62->setText("一包化\r\n高７ 粉砕\r\n残薬調整\r\n四行目");
    rt::callProcedure("BUTTON67_ON");   // the marker buttons are never shown
    // The second row is replaced as a whole, 粉砕 included, and the fourth row is cut off; the first
    // and third stay.
    EXPECT_EQ(M.EDIT62->text(), "一包化\r\n６歳\r\n残薬調整");
    h.click(*M.BUTTON68);
    h.runQueue();
    EXPECT_EQ(M.EDIT62->text(), "");
    EXPECT_EQ(M.CHANGE_COUNT, 2);
}

// ---- Rp numbering and branch number -------------------------------------------------------

std::string days(int n)
{
    std::string s;
    // Each pass adds one 日分, the text the numbering goes by: `days(9)` leads to number 10.
    for (int i = 0; i < n; ++i)
        s += "1日分";
    return s;
}

// The number is one more than the count of 日分 in the whole text, with at least two digits: none
// gives 01, nine give 10, 99 give 100. Positions count characters, a line break being two:
// `days(9)` plus a break is 27 + 2 = 29, the caret at the very end.
TEST_F(Body, RpNumberReplacesTheSelection)
{
    const struct { std::string text; int selStart, selLength; std::string after; } cases[] = {
        {"", 0, 0, "01"},
        {"Rp 7日分\r\nXX", 8, 2, "Rp 7日分\r\n02"},       // the selection goes
        {days(9) + "\r\n", 29, 0, days(9) + "\r\n10"},
        {"前" + days(99), 0, 1, "100" + days(99)},          // counts after the caret too
        {"ab7日分cd", 2, 0, "ab027日分cd"},                 // mid-line, no line break added
    };
    h.record("EDIT53_CHANGE");   // the paste is an edit of the drug text like typing
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        h.log.clear();
        // The number goes in through the clipboard, which is empty afterwards; what it held before
        // is not put back.
        rt::setClipboardText("held before");
        M.EDIT53->setText(c.text);
        M.EDIT53->setSel(c.selStart, c.selLength);
        M.CHANGE_COUNT = 0;
        h.pauses.clear();
        h.click(*M.BUTTON149);
        h.runQueue();
        EXPECT_EQ(M.EDIT53->text(), c.after);
        EXPECT_EQ(rt::clipboardText(), "");
        EXPECT_EQ(h.pauses, std::vector<int>{200});
        EXPECT_EQ(M.CHANGE_COUNT, 1);
        // The log was cleared before the text was set, so the single entry is the paste; setting
        // the text by code adds none.
        EXPECT_EQ(h.log, std::vector<std::string>{"EDIT53_CHANGE"});
        EXPECT_EQ(focused(), M.EDIT53);
    }
}

// Going back to entry 0 counts as a change just like choosing a number, hence 2.
TEST_F(Body, BranchNumberPickCounts)
{
    h.pick(*M.COMBO13, 100);
    h.runQueue();
    EXPECT_EQ(M.COMBO13->listIndex(), 100);
    EXPECT_EQ(M.COMBO13->text(), " 00");
    h.pick(*M.COMBO13, 0);
    h.runQueue();
    EXPECT_EQ(M.COMBO13->listIndex(), 0);
    EXPECT_EQ(M.CHANGE_COUNT, 2);
    EXPECT_EQ(focused(), nullptr);
}

// ---- Digit boxes ----------------------------------------------------------------------------

rt::Control* box(int n)
{
    // Looks the box up by name, so tests can walk through consecutive numbers. The form keeps
    // ownership of the control.
    return &M.MAINFORM->control("EDIT" + std::to_string(n));
}

// `next` is the number of the box that gets the focus, 0 meaning the form itself. Refused input
// empties the box but still counts and still moves on. EDIT140 differs from the one-digit boxes:
// it keeps "12" whole and leaves a full-width ０ as it is, while EDIT128 turns １ into 1.
TEST_F(Body, DigitBoxInputTable)
{
    const struct { int n; const char* paste; const char* kept; int next; } cases[] = {
        {124, "7", "7", 125},
        {131, "3", "3", 132},     // the payer number runs on into the recipient number
        {139, "9", "9", 0},       // then the form itself
        {128, "１", "1", 129},     // full-width digit kept half-width
        {124, "12345678", "1", 125},
        {125, "3a", "3", 126},
        {126, " 5 ", "5", 127},
        {127, "00", "", 128},
        {133, "a", "", 134},
        {134, "-", "", 135},
        {140, "12", "12", 141},
        {140, "０", "０", 141},
        {141, "2", "2", 0},
        {141, "x", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("EDIT" + std::to_string(c.n) + " <- [" + c.paste + "]");
        // Every box starts with an 8, so that a digit spilling into a neighbour shows up, and the
        // next box has a digit to be selected.
        for (int n = 124; n <= 141; ++n)
            box(n)->setText("8");
        box(c.n)->setText("");
        M.CHANGE_COUNT = 0;
        h.focus(*box(c.n));
        h.runQueue();
        h.paste(*box(c.n), c.paste);
        h.runQueue();
        EXPECT_EQ(box(c.n)->text(), c.kept);
        EXPECT_EQ(M.CHANGE_COUNT, 1);
        EXPECT_EQ(focused(), c.next ? box(c.next) : nullptr);
        if (c.next) {
            EXPECT_EQ(box(c.next)->selLength(), 1) << "the next box's digit is selected for replacement";
            EXPECT_EQ(box(c.next)->inputMode(), 2) << "input method off";
        }
        for (int n = 124; n <= 141; ++n)
            if (n != c.n)
                EXPECT_EQ(box(n)->text(), "8") << "EDIT" << n;
    }
}

// Entering a box selects its digit, so the typed 6 replaces the 4 instead of joining it. Enter
// replaces the selection too, which leaves EDIT126 empty, and the focus moves on all the same.
TEST_F(Body, DigitTypedOverASelectedDigitAndEnterOverIt)
{
    box(124)->setText("4");
    h.type(*box(124), "6");
    h.runQueue();
    EXPECT_EQ(box(124)->text(), "6");
    EXPECT_EQ(focused(), box(125));
    box(126)->setText("4");
    h.focus(*box(126));
    h.runQueue();
    h.key(*box(126), Qt::Key_Return);
    h.runQueue();
    EXPECT_EQ(box(126)->text(), "");
    EXPECT_EQ(focused(), box(127));
    EXPECT_EQ(M.CHANGE_COUNT, 2);
}

// ---- Dispensing-date boxes -------------------------------------------------------------------

TEST_F(Body, EnterWalksTheDispensingDateChain)
{
    for (int n = 172; n <= 186; ++n) {
        SCOPED_TRACE("EDIT" + std::to_string(n));
        const int next = n == 186 ? 0 : n + 1;
        // The next box is given a text to be selected on entry; on the next round "2024" must
        // replace "06", not follow it.
        if (next)
            box(next)->setText("06");
        // Only the first box is focused by hand. The others rely on the Enter of the round before,
        // so a break in the chain fails the rounds after it.
        if (n == 172) {
            h.focus(*box(n));
            h.runQueue();
        }
        M.CHANGE_COUNT = 0;
        h.type(*box(n), "2024");
        h.runQueue();
        EXPECT_EQ(M.CHANGE_COUNT, 0) << "typing without Enter is not counted";
        h.key(*box(n), Qt::Key_Return);
        h.runQueue();
        EXPECT_EQ(box(n)->text(), "2024");
        EXPECT_EQ(M.CHANGE_COUNT, 1);
        EXPECT_EQ(focused(), next ? box(next) : nullptr);
        if (next) {
            EXPECT_EQ(box(next)->selLength(), 2);
            EXPECT_EQ(box(next)->inputMode(), 2);
        }
    }
}

// The line break at the end of each pasted text acts as the user's Enter, which finishes the box
// and moves the focus to EDIT179.
TEST_F(Body, DispensingDateValuesAsTyped)
{
    const struct { const char* paste; const char* value; } cases[] = {
        {"　R6 \r\n", "R6"},          // blanks at both ends go
        {"令 6\r\n", "令 6"},         // a blank inside stays
        {"２０２４\r\n", "２０２４"},   // nothing converted
        {"1\r\n2\r\n", "12"},         // no line break is left in the value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paste);
        box(178)->setText("");
        M.CHANGE_COUNT = 0;
        h.focus(*box(178));
        h.paste(*box(178), c.paste);
        h.runQueue();
        EXPECT_EQ(box(178)->text(), c.value);
        EXPECT_EQ(M.CHANGE_COUNT, 1);
        EXPECT_EQ(focused(), box(179));
    }
}

// The selection made on entry goes when the focus leaves; the text stays, and passing through
// without typing is not counted.
TEST_F(Body, LeavingADateBoxDropsItsSelection)
{
    box(174)->setText("15");
    h.focus(*box(174));
    h.runQueue();
    EXPECT_EQ(box(174)->selLength(), 2);
    h.focus(*box(175));
    h.runQueue();
    EXPECT_EQ(box(174)->selLength(), 0);
    EXPECT_EQ(box(174)->text(), "15");
    EXPECT_EQ(M.CHANGE_COUNT, 0);
}

// ---- Age at the issue-date reset ------------------------------------------------------------

TEST_F(Body, AgeStepTable)
{
    // COMBO1: 令和, 平成, 昭和, 大正, 明治; index n of COMBO2-COMBO4 is the number n.
    const struct { int era, year, month, day; const char* issue; const char* age; bool warned; } cases[] = {
        {2, 50, 5, 12, "令和07年05月12日", "50", false},   // the birthday counts as reached
        {2, 50, 5, 12, "令和07年05月11日", "49", false},
        {0, 7, 12, 1, "令和07年05月12日", "-1", true},
        {0, 7, 5, 12, "令和07年05月12日", "0", false},
        {1, 31, 4, 30, "令和01年05月01日", "0", false},    // 平成31 taken as 2019 unchecked
        {4, 45, 1, 1, "昭和02年01月01日", "15", false},    // 明治45 is 1912
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.issue);
        M.COMBO1->setListIndex(c.era);
        M.COMBO2->setListIndex(c.year);
        M.COMBO3->setListIndex(c.month);
        M.COMBO4->setListIndex(c.day);
        // The age is worked out at this issue date, not today: 昭和50 is 1975 and 令和07 is 2025, so a
        // birthday on 12 May gives 50 on that day and 49 the day before.
        M.EDIT50->setText(c.issue);
        M.CHANGE_COUNT = 0;
        h.dialogs.shown.clear();
        if (c.warned)
            h.answer(rt::IDOK);
        BIRTH_DATE_UPDATE();
        EXPECT_EQ(M.EDIT35->text(), c.age);
        // A negative age is still written and counted; the warning comes in addition and does not
        // undo it.
        EXPECT_EQ(M.CHANGE_COUNT, 1);
        ASSERT_EQ(h.dialogs.shown.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(h.dialogs.shown[0].text, "正しい生年月日を入力して下さい。");
            EXPECT_EQ(h.dialogs.shown[0].title, "生年月日入力異常");
            EXPECT_EQ(h.dialogs.shown[0].style, rt::MB_OK | rt::MB_ICONINFORMATION);
        }
    }
}

// Index 0 of the day list is the blank. The old age of 49 must not stay beside an incomplete birth
// date, yet removing it is neither counted nor warned about.
TEST_F(Body, AgeStepWithABlankDayEmptiesTheAgeUncounted)
{
    M.COMBO1->setListIndex(2);
    M.COMBO2->setListIndex(50);
    M.COMBO3->setListIndex(5);
    M.COMBO4->setListIndex(0);
    M.EDIT35->setText("49");
    BIRTH_DATE_UPDATE();
    EXPECT_EQ(M.EDIT35->text(), "");
    EXPECT_EQ(M.CHANGE_COUNT, 0);
    EXPECT_TRUE(h.dialogs.shown.empty());
}

TEST_F(Body, QuietResetStillWarnsOfABirthDateAfterToday)
{
    // Today is 2024-06-03; born 令和07年01月01日.
    M.COMBO1->setListIndex(0);
    M.COMBO2->setListIndex(7);
    M.COMBO3->setListIndex(1);
    M.COMBO4->setListIndex(1);
    // Suppresses the confirmation of the reset, so the one answer lined up below is used by the
    // birth date warning.
    M.ISSUE_DATE_QUIET = 1;
    h.answer(rt::IDOK);
    BUTTON21_ON();
    EXPECT_EQ(M.EDIT50->text(), "令和06年06月03日");
    // The reset puts today into the issue date and then works out the age from it: 2024 less 2025
    // is -1, with the January birthday already reached in June.
    EXPECT_EQ(M.EDIT35->text(), "-1");
    ASSERT_EQ(h.dialogs.shown.size(), 1u) << "no confirmation, only the warning";
    EXPECT_EQ(h.dialogs.shown[0].title, "生年月日入力異常");
}

} // namespace
