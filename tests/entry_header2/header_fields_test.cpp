// The header fields driven as the user does: birth-date picks and the age, the category panel,
// the insurance kind marks, the insurer-number boxes and the doctor's licence number.
#include <QColor>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/entry/header_entry.h"
#include "tests/entry_header2/header2_fixture.h"

using namespace palvex;

namespace {

// Fixture for the birth-date tests. It keeps the base fixture's day, 2024-06-03, which the case
// with an empty issue date relies on. The other tests in the file use Header2 directly, because
// they need no sequence of dependent picks.
class Birth : public test::Header2 {
protected:
    // One pick at a time, its procedure run before the next, as the user goes.
    void pick(rt::Control& combo, int index)
    {
        // Running the queue here lets the pick's procedure see the parts chosen so far. Without
        // it, several picks could be pending together and the change count would no longer tell
        // which one completed the date.
        h.pick(combo, index);
        h.runQueue();
    }
};

using test::Header2;

// COMBO1 lists the current era first, then 平成, 昭和, 大正, 明治.
enum Era { REIWA = 0, HEISEI = 1, SHOWA = 2 };

// The age is the issue year less the birth year, less one more while the birthday is still ahead.
// For 平成2年 (1990) and 2025-04-15 that is 35, and one day earlier 34. Month and day are compared as
// plain numbers, so 29 February is reached on 1 March in a common year, and 31 February needs no
// correction. A negative result is still shown, with the warning.
TEST_F(Birth, AgeAtIssueCountsTheBirthdayAsReached)
{
    // Without an era date the year is 0, and 0 - 1990 - 1 gives -1991. 昭和64 is 1925 + 64 = 1989,
    // whose 31 December is still ahead in April 2025, hence 35.
    const struct {
        Era era;
        int year, month, day;
        const char* issue;
        const char* age;
        bool warned;
    } cases[] = {
        {HEISEI, 2, 4, 15, "令和07年04月15日", "35", false},   // the birthday itself
        {HEISEI, 2, 4, 15, "令和07年04月14日", "34", false},   // the day before
        {REIWA, 7, 4, 15, "令和07年04月15日", "0", false},     // born on the issue date
        {REIWA, 7, 4, 16, "令和07年04月15日", "-1", true},     // one day later
        {REIWA, 7, 1, 1, "令和06年12月31日", "-1", true},      // ... across the year end
        {HEISEI, 4, 2, 29, "令和07年02月28日", "32", false},   // 29 February, common year
        {HEISEI, 4, 2, 29, "令和07年03月01日", "33", false},
        {SHOWA, 64, 12, 31, "令和07年04月15日", "35", false},  // 昭和64 read as 1989
        {REIWA, 1, 2, 31, "令和07年03月01日", "6", false},     // a day the month lacks
        {HEISEI, 2, 4, 15, "2025/04/15", "-1991", true},        // no era date: year 0, warned
        {HEISEI, 2, 6, 3, "", "34", false},                     // empty: today, 2024-06-03
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.issue) + " age " + c.age);
        M.EDIT50->setText(c.issue);
        // A value that no case expects, so an age left over from before cannot pass for a
        // calculated one.
        M.EDIT35->setText("99");
        // The era list has no blank item, its index 0 being the current era, so "nothing chosen"
        // is -1. The other three lists have a blank at 0, which makes their index equal to the
        // year, month or day.
        M.COMBO1->setListIndex(-1);
        for (rt::Control* part : {M.COMBO2, M.COMBO3, M.COMBO4})
            part->setListIndex(0);
        h.dialogs.shown.clear();
        if (c.warned)
            h.answer(rt::IDOK);
        const int before = M.CHANGE_COUNT;
        pick(*M.COMBO1, c.era);
        pick(*M.COMBO2, c.year);
        pick(*M.COMBO3, c.month);
        // Set just before the completing pick, so that the nullptr check shows this pick releasing
        // the focus.
        h.focus(*M.EDIT33);
        pick(*M.COMBO4, c.day);
        EXPECT_EQ(M.EDIT35->text(), c.age);
        EXPECT_EQ(M.CHANGE_COUNT, before + 1);   // only the pick that completed the date
        EXPECT_EQ(focused(), nullptr);
        ASSERT_EQ(h.dialogs.shown.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(h.dialogs.shown[0].text, "正しい生年月日を入力して下さい。");
            EXPECT_EQ(h.dialogs.shown[0].title, "生年月日入力異常");
            EXPECT_EQ(h.dialogs.shown[0].style, rt::MB_OK | rt::MB_ICONINFORMATION);
        }
    }
    // The last case left the issue date empty. Calculating the age also filled the field with
    // today's date.
    EXPECT_EQ(M.EDIT50->text(), "令和06年06月03日");
}

TEST_F(Birth, IncompleteBirthDateEmptiesTheAgeAndCountsNothing)
{
    M.EDIT50->setText("令和07年04月15日");
    pick(*M.COMBO1, HEISEI);
    pick(*M.COMBO2, 2);
    pick(*M.COMBO3, 4);
    EXPECT_EQ(M.EDIT35->text(), "");
    EXPECT_EQ(M.CHANGE_COUNT, 0);

    pick(*M.COMBO4, 15);
    EXPECT_EQ(M.EDIT35->text(), "35");
    EXPECT_EQ(M.CHANGE_COUNT, 1);

    // Taking one part away empties the age again, but the count stays at 1: a pick counts as a
    // change when the date is complete after it. The issue date is untouched throughout.
    pick(*M.COMBO3, 0);   // back on the blank item
    EXPECT_EQ(M.EDIT35->text(), "");
    EXPECT_EQ(M.CHANGE_COUNT, 1);
    EXPECT_EQ(M.EDIT50->text(), "令和07年04月15日");
}

// ---- Category panel ------------------------------------------------------------------------

struct Caption {
    int x1, y1, x2, y2;   // the caption's area on the picture
    int cx, cy;           // its circle's centre
};
// In the order of CHECK1 to CHECK4, two to a row. The centres lie inside the caption areas, so the
// tests can also use them as click points.
constexpr Caption kCaptions[] = {
    {185, 234, 226, 249, 202, 240},
    {267, 234, 308, 249, 284, 240},
    {181, 253, 231, 266, 202, 259},
    {263, 253, 313, 266, 284, 259},
};

// The limit of 70 accepts blended edges of black text but not the navy ring, whose blue is 128, so
// the two counts do not mix.
bool dark(QColor c) { return c.red() < 70 && c.green() < 70 && c.blue() < 70; }
bool navy(QColor c) { return c.red() == 0 && c.green() == 0 && c.blue() == 128; }

// Which captions are black, and which circles are drawn.
void expectPanel(const QImage& img, int chosen)
{
    // The caption number starts at 1 to match the CHECK names, and 0 for chosen means that no
    // caption may be black and no ring drawn.
    for (int k = 1; k <= 4; ++k) {
        const Caption& c = kCaptions[k - 1];
        SCOPED_TRACE("caption " + std::to_string(k));
        const int black = rt::test::countPixels(img, c.x1, c.y1, c.x2, c.y2, dark);
        // The top of the ring: captions cover its sides, and the circles of the two rows overlap.
        const int ring = rt::test::countPixels(img, c.cx - 3, c.cy - 12, c.cx + 3, c.cy - 10, navy);
        if (k == chosen) {
            EXPECT_GT(black, 0);
            EXPECT_GT(ring, 3);
        } else {
            EXPECT_EQ(black, 0);
            EXPECT_EQ(ring, 0);
        }
    }
}

TEST_F(Header2, CategoryBoxesExcludeEachOtherAndRepaintThePanel)
{
    // Checking a box clears the others and moves the circle to it. Unchecking touches no other box
    // but empties the panel: starting from 1 and 4, a click on 1 leaves 4 checked with nothing
    // circled.
    rt::Control* boxes[] = {M.CHECK1, M.CHECK2, M.CHECK3, M.CHECK4};
    const struct {
        const char* what;
        std::set<int> before;
        int box;          // clicked box
        bool caption;     // clicked on its painted caption instead
        std::set<int> after;
        int circled;
    } cases[] = {
        {"check 後期", {}, 1, false, {1}, 1},
        {"check 被保険者 while 後期", {1}, 3, false, {3}, 3},
        {"uncheck 被保険者", {3}, 3, false, {}, 0},
        {"caption 本人 while 被扶養者", {4}, 2, true, {2}, 2},
        {"caption of the checked box", {2}, 2, true, {}, 0},
        {"uncheck leaves the others", {1, 4}, 1, false, {4}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 1; k <= 4; ++k)
            boxes[k - 1]->setChecked(c.before.count(k) > 0);
        // The panel is painted to match the preset boxes, so that a circle the click should remove
        // is really there. With no box or two boxes preset it starts empty.
        CATEGORY_PANEL_PAINT(c.before.size() == 1 ? *c.before.begin() : 0);
        const int before = M.CHANGE_COUNT;
        if (c.caption)
            h.clickForm(*mainform, kCaptions[c.box - 1].cx, kCaptions[c.box - 1].cy);
        else
            h.click(*boxes[c.box - 1]);
        h.runQueue();
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(boxes[k - 1]->checked(), c.after.count(k) > 0) << "CHECK" << k;
        EXPECT_EQ(M.CHANGE_COUNT, before + 1);
        expectPanel(picture(), c.circled);
    }
}

TEST_F(Header2, CategoryRepaintLeavesNothingOfAnEarlierMark)
{
    // A picture of the empty panel is the reference. Painting 3 and then 1 must equal painting 1
    // over itself, and a final 0 must bring the first picture back pixel for pixel, so no ring or
    // black text may survive a repaint.
    CATEGORY_PANEL_PAINT(0);
    const QImage blank = picture();
    CATEGORY_PANEL_PAINT(3);
    CATEGORY_PANEL_PAINT(1);
    const QImage once = picture();
    CATEGORY_PANEL_PAINT(1);
    EXPECT_EQ(picture(), once);
    CATEGORY_PANEL_PAINT(0);
    EXPECT_EQ(picture(), blank);
}

// ---- Insurance kind ------------------------------------------------------------------------

TEST_F(Header2, InsuranceKindAndNationalInsuranceExcludeEachOther)
{
    // The blank in front belongs to the value, and the fields are compared with it included.
    const std::string mark = " ○";
    // Index 0 of COMBO10 stands for no kind and leaves EDIT38 empty. Choosing a kind clears 国保 and
    // its mark, and ticking 国保 puts the list back to 0. Clearing the other side must not count by
    // itself, which is why the count rises by exactly 1.
    const struct {
        const char* what;
        int kindBefore;
        bool kokuhoBefore;
        int pick;         // -1: click 国保 instead
        int kindAfter;
        bool kokuhoAfter;
        std::string edit38, edit39;
    } cases[] = {
        {"協会 while 国保", 0, true, 2, 2, false, mark, ""},
        {"another kind", 2, false, 5, 5, false, mark, ""},
        {"select after a kind", 5, false, 0, 0, false, "", ""},
        {"国保 while a kind", 7, false, -1, 0, true, "", mark},
        {"国保 off", 0, true, -1, 0, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        M.COMBO10->setListIndex(c.kindBefore);
        M.CHECK6->setChecked(c.kokuhoBefore);
        // The marks are preset to agree with the list and the box, so an old mark has to be
        // removed by the procedure under test.
        M.EDIT38->setText(c.kindBefore > 0 ? mark : "");
        M.EDIT39->setText(c.kokuhoBefore ? mark : "");
        const int before = M.CHANGE_COUNT;
        h.focus(*M.EDIT33);
        if (c.pick >= 0)
            h.pick(*M.COMBO10, c.pick);
        else
            h.click(*M.CHECK6);
        h.runQueue();
        EXPECT_EQ(M.COMBO10->listIndex(), c.kindAfter);
        EXPECT_EQ(M.CHECK6->checked(), c.kokuhoAfter);
        EXPECT_EQ(M.EDIT38->text(), c.edit38);
        EXPECT_EQ(M.EDIT39->text(), c.edit39);
        EXPECT_EQ(M.CHANGE_COUNT, before + 1);
        EXPECT_EQ(focused(), nullptr);
    }
}

// ---- Insurer number, sex, department and doctor ----------------------------------------------

TEST_F(Header2, InsurerDigitsAdvanceIntoTheCardSymbol)
{
    // A digit is kept in its full-width form. A letter leaves the box empty, yet the focus moves
    // on and the change counts, just as for a valid digit. EDIT26 leads straight to EDIT28, the
    // first field after the number.
    const struct {
        rt::Control* Module::*box;
        const char* typed;
        const char* kept;
        rt::Control* Module::*next;
    } cases[] = {
        {&Module::EDIT19, "5", "５", &Module::EDIT20},
        {&Module::EDIT22, "a", "", &Module::EDIT23},
        {&Module::EDIT26, "0", "０", &Module::EDIT28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const int before = M.CHANGE_COUNT;
        h.type(*(M.*c.box), c.typed);
        h.runQueue();
        EXPECT_EQ((M.*c.box)->text(), c.kept);
        EXPECT_EQ(focused(), M.*c.next);
        EXPECT_EQ(M.CHANGE_COUNT, before + 1);
    }
    // Checked once the last case has brought the focus into EDIT28, where input continues in
    // hiragana.
    EXPECT_EQ(M.EDIT28->inputMode(), IME_HIRAGANA);
}

TEST_F(Header2, DoctorPickBringsTheLicenceNumber)
{
    M.COMBO7->clearItems();
    // The blank first item shifts the names by one, so a list index is also the index into
    // NARCOTIC_LICENCE_NOS: 佐藤花子 is 2 in both.
    for (const char* name : {" ", "山田一郎", "佐藤花子", "鈴木次郎", "高橋三郎"})
        M.COMBO7->addItem(name);
    M.NARCOTIC_LICENCE_NOS[1] = "12345";
    M.NARCOTIC_LICENCE_NOS[2] = "第２３４５号";
    M.NARCOTIC_LICENCE_NOS[3] = "34-567";   // 高橋三郎 (4) has no licence record
    // The number is copied as stored, full-width characters and dashes included. The blank item
    // and a doctor without a record empty the field. Picks in COMBO5 and COMBO6 count as changes
    // but must leave the number alone.
    const struct {
        rt::Control* Module::*list;
        int pick;
        const char* edit48;
    } cases[] = {
        {&Module::COMBO7, 3, "34-567"},   // replaces the hand-typed number
        {&Module::COMBO7, 2, "第２３４５号"},
        {&Module::COMBO7, 4, ""},
        {&Module::COMBO7, 0, ""},
        {&Module::COMBO6, 2, "手入力"},
        {&Module::COMBO5, 1, "手入力"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((M.*c.list)->name() + " " + std::to_string(c.pick));
        // Typed in again for each case, so that an emptied field and an untouched one can be told
        // apart.
        M.EDIT48->setText("手入力");
        const int before = M.CHANGE_COUNT;
        h.focus(*M.EDIT44);
        h.pick(*(M.*c.list), c.pick);
        h.runQueue();
        EXPECT_EQ(M.EDIT48->text(), c.edit48);
        EXPECT_EQ(M.CHANGE_COUNT, before + 1);
        EXPECT_EQ(focused(), nullptr);
    }
}

TEST_F(Header2, EnterFinishesTheTelephoneNumber)
{
    h.focus(*M.EDIT44);
    h.runQueue();
    h.type(*M.EDIT44, "03-1234-5678");
    h.runQueue();
    // Twelve typed characters have counted nothing so far, because the entry is not finished until
    // Enter.
    EXPECT_EQ(M.CHANGE_COUNT, 0);
    // Enter counts the entry once, gives the focus back to the window and leaves no line break in
    // the number.
    h.key(*M.EDIT44, Qt::Key_Return);
    h.runQueue();
    EXPECT_EQ(M.EDIT44->text(), "03-1234-5678");
    EXPECT_EQ(M.CHANGE_COUNT, 1);
    EXPECT_EQ(focused(), nullptr);
}

} // namespace
