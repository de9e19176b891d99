// The main loop's key work on the main window, with the key state held as a script.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QWidget>
#include <QString>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/core/main_loop_keys.h"
#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "runtime/system/clipboard.h"
#include "tests/appsupport/app_fixture.h"
#include "tests/support/seams.h"
#include "tests/appsupport/seams.h"

using namespace palvex;
using namespace rt;

namespace {

// Fixture for driving the loop's key work in two ways. A direct MAIN_LOOP_KEYS() call shows the
// loop's own effect, with the boxes' queued events still waiting. pass() goes through loopPass,
// where queued events run too and a closing pause of 20 is recorded after the loop's own 200s.
// Tests prepare boxes and focus, call settle() to start from zero, then hold keys and compare
// text, focus, CHANGE_COUNT and h.pauses.
class MainLoopKeys : public palvex::test::MainformTest {
protected:
    void beforeStartup() override { setSupportLibraries({}); }
    void SetUp() override
    {
        MainformTest::SetUp();
        runStart();
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs against a window that did not come up.
        ASSERT_TRUE(mainform->visible());
        settle();
    }

    Control& box(const std::string& name) { return mainform->control(name); }
    std::string focusName()
    {
        Control* c = mainform->focusedControl();
        return c ? c->name() : std::string("(none)");
    }
    // Events run, counters and pauses from zero.
    void settle()
    {
        // The queue has to run first: events left over from setup can raise the count or record
        // pauses, and zeroing before them would let those leak into the test.
        h.runQueue();
        M.CHANGE_COUNT = 0;
        h.pauses.clear();
    }
    // The focus put somewhere without running what the boxes do when they gain it.
    bool focusOnly(Control& c)
    {
        c.setFocus();
        QApplication::processEvents();
        // Discards whatever gaining the focus queued, so a box's own focus procedure cannot select
        // text or move on before the key is tried. The result is false for a control that refused
        // the focus.
        clearEvents();
        return c.hasFocus();
    }
    void hold(std::initializer_list<int> keys)
    {
        // The list is the whole key state, not an addition to it: keys held by an earlier call are
        // released first.
        clearKeys();
        for (int k : keys)
            h.holdKey(k);
    }
    void pass() { loopPass(MAIN_LOOP_KEYS); }
    // A key as the window system delivers it: queued, reaching the program at the next pass.
    static void deliver(Control& c, QEvent::Type type, int qtKey)
    {
        // The event must come from new, because postEvent takes ownership and Qt deletes it after
        // delivery.
        QCoreApplication::postEvent(c.widget(), new QKeyEvent(type, qtKey, Qt::NoModifier));
    }
    static bool clipboardEmpty()
    {
        // Qt may return a null pointer here, which counts as empty just like data that offers no
        // format.
        const QMimeData* d = QApplication::clipboard()->mimeData();
        return !d || d->formats().isEmpty();
    }
    // Drug text with the caret at its end.
    void drugText(const std::string& text)
    {
        M.EDIT53->setText(text);
        // The caret position is counted in UTF-16 units, so the length is taken from a QString;
        // the std::string size would count UTF-8 bytes and overshoot with Japanese text.
        M.EDIT53->setSel(QString::fromStdString(text).size(), 0);
    }
};

// Ends in CR LF, so a phrase pasted at the caret starts a line of its own.
const std::string kDrug = "ロキソプロフェンナトリウム錠６０ｍｇ　３錠\r\n";

// ---- Dosage phrases, Insert and Scroll Lock ----------------------------------------------

TEST_F(MainLoopKeys, FunctionKeyPrecedenceOptionInsertAndScrollLock)
{
    // One key state and what a single direct call makes of it, starting from the drug text with
    // the focus in EDIT33.
    struct Case {
        std::initializer_list<int> keys;
        std::string option;
        std::string pasted;   // what lands at EDIT53's caret, in order
        int pastes;           // changes counted by the loop itself
        std::vector<int> pauses;
    };
    const std::vector<int> one{200}, two{200, 200};
    // With several phrase keys down one wins: F1 over F4, F6 over F11 and F12. Insert or Scroll
    // Lock adds its own paste after the phrase, and Scroll Lock wins over Insert. Options "1" and
    // "0.5" switch off the phrases but not those two keys, while "0", an empty option and
    // non-numeric text leave them on. A phrase or Insert costs one pause and Scroll Lock two, so
    // F2 with Scroll Lock gives two pastes and three pauses.
    const Case cases[] = {
        {{VK_F1}, "0", "【分1】 1日1回", 1, one},
        {{VK_F2}, "0", "【分2】 1日2回", 1, one},
        {{VK_F3}, "0", "【分3】 1日3回", 1, one},
        {{VK_F4}, "0", "朝食後", 1, one},
        {{VK_F5}, "0", "夕食後", 1, one},
        {{VK_F6}, "0", "就寝前", 1, one},
        {{VK_F11}, "0", "毎食後", 1, one},
        {{VK_F12}, "0", "朝夕食後", 1, one},
        {{VK_F4, VK_F1}, "0", "【分1】 1日1回", 1, one},
        {{VK_F12, VK_F11, VK_F6}, "0", "就寝前", 1, one},
        {{VK_F7, VK_F8, VK_F9, VK_F10}, "0", "", 0, {}},
        {{VK_SHIFT, VK_CONTROL, VK_F1}, "0", "【分1】 1日1回", 1, one},
        {{VK_INSERT}, "0", "日分", 1, one},
        {{VK_F3, VK_INSERT}, "0", "【分3】 1日3回日分", 2, two},
        {{VK_SCROLL, VK_INSERT}, "0", "01", 1, two},
        {{VK_F2, VK_SCROLL}, "0", "【分2】 1日2回01", 2, {200, 200, 200}},
        {{VK_F1}, "1", "", 0, {}},
        {{VK_F1, VK_INSERT}, "1", "日分", 1, one},
        {{VK_F5, VK_SCROLL}, "1", "01", 1, two},
        {{VK_F1}, "0.5", "", 0, {}},
        {{VK_F2}, "", "【分2】 1日2回", 1, one},
        {{VK_F2}, "なし", "【分2】 1日2回", 1, one},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("option \"" + c.option + "\", pasted " + c.pasted);
        M.FKEY_OPTION = c.option;
        drugText(kDrug);
        // The focus starts outside EDIT53, so its arrival there can only come from a paste.
        M.EDIT33->setFocus();
        // Runs and forgets the change made by drugText; otherwise it would be counted together
        // with the loop's pastes.
        settle();
        setClipboardText("前からのメモ");
        hold(c.keys);
        MAIN_LOOP_KEYS();
        EXPECT_EQ(M.EDIT53->text(), kDrug + c.pasted);
        EXPECT_EQ(M.CHANGE_COUNT, c.pastes);
        EXPECT_EQ(h.pauses, c.pauses);
        EXPECT_EQ(focusName(), c.pastes ? "EDIT53" : "EDIT33");
        // A paste goes through the clipboard and leaves it empty, losing what was there. Without a
        // paste the earlier text must survive.
        if (c.pastes)
            EXPECT_TRUE(clipboardEmpty());
        else
            EXPECT_EQ(clipboardText(), "前からのメモ");
    }
}

TEST_F(MainLoopKeys, PhraseReplacesTheDrugTextSelectionWhereverTheFocusIs)
{
    M.EDIT33->setText("山田　花子");
    drugText("アムロジピン錠５ｍｇ　１錠\r\n【分3】 1日3回\r\n");
    // The first line is 13 characters and its CR LF two more, hence the start at 15; the phrase
    // itself is 9 long, and the CR LF after it stays outside the selection.
    M.EDIT53->setSel(15, 9);   // "【分3】 1日3回", CR LF counting two
    M.EDIT33->setFocus();
    // A caret in the middle of the name makes a paste into the focused box, instead of EDIT53,
    // show up in the text.
    M.EDIT33->setSel(2, 0);
    settle();
    setClipboardText("患者さんへの説明文");
    hold({VK_F2});
    MAIN_LOOP_KEYS();
    EXPECT_EQ(M.EDIT53->text(), "アムロジピン錠５ｍｇ　１錠\r\n【分2】 1日2回\r\n");
    EXPECT_EQ(M.EDIT33->text(), "山田　花子");
    EXPECT_EQ(focusName(), "EDIT53");
    EXPECT_TRUE(clipboardEmpty());
    EXPECT_EQ(M.CHANGE_COUNT, 1) << "the loop's own count, before the box's change runs";
    clearKeys();
    h.runQueue();
    EXPECT_EQ(M.CHANGE_COUNT, 2) << "the paste is an edit of the box like a typed one";
}

TEST_F(MainLoopKeys, FullChangeCountStaysWhileThePasteGoesOn)
{
    drugText(kDrug);
    settle();
    // Set after settle(), which zeroes the count. One more paste must leave it at 32767 without
    // recording an error, and the paste itself must still happen.
    M.CHANGE_COUNT = 32767;
    setClipboardText("メモ");
    hold({VK_F6});
    MAIN_LOOP_KEYS();
    EXPECT_EQ(M.EDIT53->text(), kDrug + "就寝前");
    EXPECT_EQ(M.CHANGE_COUNT, 32767);
    EXPECT_TRUE(clipboardEmpty());
    EXPECT_EQ(focusName(), "EDIT53");
    EXPECT_TRUE(h.errors.empty());
}

TEST_F(MainLoopKeys, ScrollLockAndInsertNumberTheDrugGroups)
{
    drugText("");
    settle();
    // One complete keystroke: a single pass with the key down, then release, then the box's
    // pending events, so that the next press starts from a quiet state.
    const auto press = [&](int key) {
        hold({key});
        pass();
        clearKeys();
        h.runQueue();
    };
    press(VK_SCROLL);
    // Stands in for typing: the text is put back with an addition, and drugText leaves the caret
    // at the end, where the next paste lands. Insert therefore turns "7" into "7日分".
    drugText(M.EDIT53->text() + ")ロキソプロフェン錠６０ｍｇ　３錠\r\n【分3】 1日3回　7");
    press(VK_INSERT);
    drugText(M.EDIT53->text() + "\r\n");
    press(VK_SCROLL);
    drugText(M.EDIT53->text() + ")ムコスタ錠１００ｍｇ　３錠\r\n【分3】 1日3回　14");
    press(VK_INSERT);
    drugText(M.EDIT53->text() + "\r\n");
    press(VK_SCROLL);
    EXPECT_EQ(M.EDIT53->text(),
              "01)ロキソプロフェン錠６０ｍｇ　３錠\r\n【分3】 1日3回　7日分\r\n"
              "02)ムコスタ錠１００ｍｇ　３錠\r\n【分3】 1日3回　14日分\r\n03");
    EXPECT_TRUE(clipboardEmpty());
}

TEST_F(MainLoopKeys, HeldFunctionKeyPastesOncePerPass)
{
    drugText("");
    settle();
    hold({VK_F4});
    // The key is never released between passes, and nothing holds back a repeat: three passes give
    // three phrases.
    for (int i = 0; i < 3; ++i)
        pass();
    EXPECT_EQ(M.EDIT53->text(), "朝食後朝食後朝食後");
    EXPECT_EQ(h.pauses, (std::vector<int>{200, 20, 200, 20, 200, 20}));
    // Each paste counted by the loop and again by the box's own change event.
    clearKeys();
    h.runQueue();
    EXPECT_EQ(M.CHANGE_COUNT, 6);
}

// ---- Arrow keys -----------------------------------------------------------------------------

struct Move {
    // The virtual key code; together with the source box it identifies a row.
    int key;
    const char* from;
    // The box that must have the focus after one call with the key down.
    const char* to;
};

// Every row, written out from the form's layout.
const std::vector<Move> kNavigation = [] {
    std::vector<Move> m;
    // Links neighbours in a list, so n boxes give n - 1 rows and the last box gets none for that
    // key. Writing the bound as i + 1 keeps an empty list from wrapping the unsigned size.
    const auto chain = [&](int key, std::vector<const char*> boxes) {
        for (size_t i = 0; i + 1 < boxes.size(); ++i)
            m.push_back({key, boxes[i], boxes[i + 1]});
    };
    // Links the two lists position by position; `to` must be at least as long as `from`, since
    // only `from` bounds the loop.
    const auto pairs = [&](int key, std::vector<const char*> from, std::vector<const char*> to) {
        for (size_t i = 0; i < from.size(); ++i)
            m.push_back({key, from[i], to[i]});
    };
    const std::vector<const char*> payer{"EDIT2", "EDIT3", "EDIT4", "EDIT5", "EDIT6", "EDIT7", "EDIT8"};
    const std::vector<const char*> recipient{"EDIT11", "EDIT12", "EDIT13", "EDIT14", "EDIT15", "EDIT16", "EDIT17"};
    const std::vector<const char*> payer2{"EDIT124", "EDIT125", "EDIT126", "EDIT127",
                                          "EDIT128", "EDIT129", "EDIT130", "EDIT131"};
    const std::vector<const char*> recipient2{"EDIT132", "EDIT133", "EDIT134", "EDIT135",
                                              "EDIT136", "EDIT137", "EDIT138", "EDIT139"};
    pairs(VK_UP, recipient, payer);
    // Up and Down are not mirror images: EDIT58 goes up to EDIT28 but down to EDIT31.
    pairs(VK_UP, {"EDIT31", "EDIT71", "EDIT33", "EDIT35", "EDIT50", "EDIT58"},
          {"EDIT17", "EDIT31", "EDIT71", "EDIT33", "EDIT35", "EDIT28"});
    pairs(VK_UP, recipient2, payer2);
    pairs(VK_DOWN, payer, recipient);
    chain(VK_DOWN, {"EDIT17", "EDIT31", "EDIT71", "EDIT33", "EDIT35", "EDIT50", "EDIT28"});
    m.push_back({VK_DOWN, "EDIT58", "EDIT31"});
    m.push_back({VK_DOWN, "EDIT26", "EDIT28"});
    pairs(VK_DOWN, payer2, recipient2);
    // EDIT9 sits between the two boxes' runs here, so Right goes EDIT8, EDIT9, EDIT11. It belongs
    // to neither `payer` nor `recipient` and so has no Up or Down row.
    const std::vector<const char*> publicRow{"EDIT2", "EDIT3", "EDIT4", "EDIT5", "EDIT6", "EDIT7", "EDIT8", "EDIT9",
                                             "EDIT11", "EDIT12", "EDIT13", "EDIT14", "EDIT15", "EDIT16", "EDIT17"};
    const std::vector<const char*> insurer{"EDIT19", "EDIT20", "EDIT21", "EDIT22", "EDIT23", "EDIT24", "EDIT25", "EDIT26"};
    const std::vector<const char*> institution{"EDIT110", "EDIT112", "EDIT114", "EDIT115", "EDIT116",
                                               "EDIT117", "EDIT118", "EDIT119", "EDIT120", "EDIT121"};
    // Joined into one row, so Right carries on from EDIT131 to EDIT132 and Left comes back the
    // same way.
    const std::vector<const char*> second = [&] {
        std::vector<const char*> row = payer2;
        row.insert(row.end(), recipient2.begin(), recipient2.end());
        return row;
    }();
    // Left uses the same rows reversed, which turns each link of the chain around.
    for (const auto* row : {&publicRow, &insurer, &institution, &second})
        chain(VK_LEFT, std::vector<const char*>(row->rbegin(), row->rend()));
    m.push_back({VK_LEFT, "EDIT141", "EDIT140"});
    for (const auto* row : {&publicRow, &insurer, &institution, &second})
        chain(VK_RIGHT, *row);
    // These two exits from a row exist for Right only; Left has no row from EDIT31 or EDIT28.
    m.push_back({VK_RIGHT, "EDIT17", "EDIT31"});
    m.push_back({VK_RIGHT, "EDIT26", "EDIT28"});
    m.push_back({VK_RIGHT, "EDIT140", "EDIT141"});
    return m;
}();

const char* keyName(int key)
{
    // Any code other than Up, Down or Left is reported as "Right", so pass only arrow keys.
    return key == VK_UP ? "Up" : key == VK_DOWN ? "Down" : key == VK_LEFT ? "Left" : "Right";
}

TEST_F(MainLoopKeys, EveryNavigationRowAndNoOtherControl)
{
    std::map<std::pair<int, std::string>, std::string> rows;
    // A second row for the same key and source would make the expected target ambiguous, so a
    // failed insertion stops the test and names the box.
    for (const Move& m : kNavigation)
        ASSERT_TRUE(rows.emplace(std::pair{m.key, std::string(m.from)}, m.to).second) << m.from;
    // Up, Down, Left and Right in that order. Left, for example, is 14 + 7 + 9 + 15 links from the
    // four rows plus the one from EDIT141, making 46.
    ASSERT_EQ(rows.size(), 21u + 23u + 46u + 48u);

    // Counts the rows really exercised. A source missing from the window's controls would never
    // come up in the loop below, and only the final comparison would show it.
    int moved = 0;
    for (int key : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}) {
        for (Control* c : mainform->controls()) {
            const auto row = rows.find({key, c->name()});
            SCOPED_TRACE(std::string(keyName(key)) + " in " + c->name());
            if (!focusOnly(*c)) {
                EXPECT_EQ(row, rows.end()) << "a source that cannot take the focus";
                continue;
            }
            h.pauses.clear();
            hold({key});
            MAIN_LOOP_KEYS();
            clearKeys();
            if (row != rows.end()) {
                EXPECT_EQ(focusName(), row->second);
                EXPECT_EQ(h.pauses, std::vector<int>{200});
                ++moved;
            } else {
                EXPECT_EQ(focusName(), c->name());
                EXPECT_TRUE(h.pauses.empty());
            }
            EXPECT_EQ(M.CHANGE_COUNT, 0);
        }
    }
    EXPECT_EQ(moved, static_cast<int>(rows.size()));
}

TEST_F(MainLoopKeys, HeldArrowsWalkOneBoxPerPass)
{
    struct Walk {
        std::initializer_list<int> keys;
        const char* start;
        std::vector<std::string> visits;   // focus after each moving pass; one more pass stays
    };
    // Each walk ends on a box without a row for the held key: EDIT31 has none for Right, EDIT28
    // none for Down, EDIT3 none for Up.
    const Walk walks[] = {
        {{VK_RIGHT}, "EDIT2", {"EDIT3", "EDIT4", "EDIT5", "EDIT6", "EDIT7", "EDIT8", "EDIT9", "EDIT11", "EDIT12",
                               "EDIT13", "EDIT14", "EDIT15", "EDIT16", "EDIT17", "EDIT31"}},
        {{VK_LEFT}, "EDIT17", {"EDIT16", "EDIT15", "EDIT14", "EDIT13", "EDIT12", "EDIT11", "EDIT9", "EDIT8",
                               "EDIT7", "EDIT6", "EDIT5", "EDIT4", "EDIT3", "EDIT2"}},
        {{VK_DOWN}, "EDIT17", {"EDIT31", "EDIT71", "EDIT33", "EDIT35", "EDIT50", "EDIT28"}},
        {{VK_RIGHT}, "EDIT114", {"EDIT115", "EDIT116", "EDIT117", "EDIT118", "EDIT119", "EDIT120", "EDIT121"}},
        {{VK_RIGHT}, "EDIT19", {"EDIT20", "EDIT21", "EDIT22", "EDIT23", "EDIT24", "EDIT25", "EDIT26", "EDIT28"}},
        {{VK_RIGHT}, "EDIT128", {"EDIT129", "EDIT130", "EDIT131", "EDIT132", "EDIT133", "EDIT134", "EDIT135",
                                 "EDIT136", "EDIT137", "EDIT138", "EDIT139"}},
        {{VK_UP}, "EDIT12", {"EDIT3"}},
    };
    for (const Walk& w : walks) {
        // A move adds the loop's 200 before the pass's own 20; a pass that finds no row records
        // just the 20.
        const std::vector<int> moving{200, 20}, idle{20};
        SCOPED_TRACE(std::string(keyName(*w.keys.begin())) + " held from " + w.start);
        box(w.start).setFocus();
        settle();
        hold(w.keys);
        std::vector<std::string> seen;
        // The bound is inclusive to give one pass beyond the last move, which must leave the focus
        // where it is.
        for (size_t i = 0; i <= w.visits.size(); ++i) {
            h.pauses.clear();
            pass();
            seen.push_back(focusName());
            EXPECT_EQ(h.pauses, i < w.visits.size() ? moving : idle);
        }
        clearKeys();
        std::vector<std::string> expected = w.visits;
        expected.push_back(w.visits.back());
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(M.CHANGE_COUNT, 0);
    }
}

TEST_F(MainLoopKeys, SeveralArrowsMoveInTurnWithinOnePass)
{
    box("EDIT12").setFocus();
    settle();
    // Either order ends on EDIT2, through EDIT3 or through EDIT11, so the two pauses are what
    // prove that both keys moved the focus.
    hold({VK_LEFT, VK_UP});
    MAIN_LOOP_KEYS();
    EXPECT_EQ(focusName(), "EDIT2");
    EXPECT_EQ(h.pauses, (std::vector<int>{200, 200}));

    // Up to EDIT5, Down back to EDIT14, Right on to EDIT15; moving changes no text.
    box("EDIT5").setText("３");
    box("EDIT14").setFocus();
    settle();
    // Here the order matters: EDIT14 has no Down row, so Down tried before Up would do nothing and
    // leave only two moves.
    hold({VK_UP, VK_DOWN, VK_RIGHT});
    MAIN_LOOP_KEYS();
    EXPECT_EQ(focusName(), "EDIT15");
    EXPECT_EQ(h.pauses, (std::vector<int>{200, 200, 200}));
    EXPECT_EQ(box("EDIT5").text(), "３");
}

// ---- Backspace -----------------------------------------------------------------------------

const std::set<std::string> kBackspaceBoxes{
    "EDIT3",   "EDIT4",   "EDIT5",   "EDIT6",   "EDIT7",   "EDIT8",   "EDIT9",   "EDIT11",
    "EDIT12",  "EDIT13",  "EDIT14",  "EDIT15",  "EDIT16",  "EDIT17",  "EDIT20",  "EDIT21",
    "EDIT22",  "EDIT23",  "EDIT24",  "EDIT25",  "EDIT26",  "EDIT121", "EDIT120", "EDIT119",
    "EDIT118", "EDIT117", "EDIT116", "EDIT115", "EDIT114", "EDIT112", "EDIT110",
};

TEST_F(MainLoopKeys, BackspaceEmptiesTheThirtyOneBoxesAndNoOther)
{
    ASSERT_EQ(kBackspaceBoxes.size(), 31u);
    std::set<std::string> emptied;
    for (Control* c : mainform->controls()) {
        if (c->kind() != Kind::Edit)
            continue;
        SCOPED_TRACE(c->name());
        // The text goes in before focusOnly, whose clearing of events also drops any change this
        // causes; the later check for no pending events depends on that.
        c->setText("７");
        // A listed box that refuses the focus is not lost silently: it stays out of `emptied` and
        // fails the comparison at the end.
        if (!focusOnly(*c))
            continue;
        h.pauses.clear();
        hold({VK_BACK});
        MAIN_LOOP_KEYS();
        clearKeys();
        if (c->text().empty()) {
            emptied.insert(c->name());
            EXPECT_EQ(h.pauses, std::vector<int>{200});
        } else {
            EXPECT_EQ(c->text(), "７");
            EXPECT_TRUE(h.pauses.empty());
        }
        EXPECT_EQ(focusName(), c->name());
        EXPECT_EQ(pendingEvents(), 0) << "no change or focus event from the loop's own clearing";
        EXPECT_EQ(M.CHANGE_COUNT, 0);
    }
    // Comparing whole sets catches both a listed box left full and an unlisted one emptied.
    EXPECT_EQ(emptied, kBackspaceBoxes);
}

TEST_F(MainLoopKeys, BackspaceKeystrokeAndTheLoopClearingInOrder)
{
    box("EDIT5").setText("３");
    box("EDIT6").setText("７");
    box("EDIT5").setFocus();
    settle();
    ASSERT_EQ(box("EDIT5").selLength(), 1) << "the box's focus procedure selects its digit";

    // The press reaches the box and is polled in the same pass: the box deletes its digit,
    // the loop empties the already empty box and keeps the focus there.
    deliver(box("EDIT5"), QEvent::KeyPress, Qt::Key_Backspace);
    pass();
    EXPECT_EQ(box("EDIT5").text(), "");
    EXPECT_EQ(focusName(), "EDIT5");
    EXPECT_EQ(M.CHANGE_COUNT, 0);
    EXPECT_EQ(h.pauses, (std::vector<int>{200, 20}));

    // Released during the pause: the box's own change then runs, counts and moves on; the
    // next box keeps its digit, selected.
    deliver(box("EDIT5"), QEvent::KeyRelease, Qt::Key_Backspace);
    h.pauses.clear();
    pass();
    EXPECT_FALSE(keyDown(VK_BACK));
    EXPECT_EQ(M.CHANGE_COUNT, 1);
    EXPECT_EQ(focusName(), "EDIT6");
    EXPECT_EQ(box("EDIT6").text(), "７");
    EXPECT_EQ(box("EDIT6").selLength(), 1);
    // Only the pass's own pause: with the key up, the loop cleared nothing this time.
    EXPECT_EQ(h.pauses, std::vector<int>{20});
}

TEST_F(MainLoopKeys, RightAndBackspaceTogetherEmptyTheBoxMovedTo)
{
    box("EDIT119").setText("4");
    box("EDIT120").setText("5");
    box("EDIT119").setFocus();
    settle();
    // The arrow is handled first, so Backspace acts on EDIT120; the other way round EDIT119 would
    // lose its "4". The pauses are 200 for the move, 200 for the clearing and 20 for the pass.
    hold({VK_RIGHT, VK_BACK});
    pass();
    EXPECT_EQ(focusName(), "EDIT120");
    EXPECT_EQ(box("EDIT119").text(), "4");
    EXPECT_EQ(box("EDIT120").text(), "");
    EXPECT_EQ(h.pauses, (std::vector<int>{200, 200, 20}));
    EXPECT_EQ(M.CHANGE_COUNT, 0);
}

} // namespace
