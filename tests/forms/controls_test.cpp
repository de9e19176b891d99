// Controls as the program reads and sets them.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QScreen>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "runtime/text/text.h"
#include "tests/forms/test_form.h"
#include "tests/support/harness.h"

using namespace rt;
using rt::test::Harness;

TEST(Controls, LookUpIgnoresCaseAndAnUnknownNameFails)
{
    Harness h;
    auto form = h.build(testForm(), false);
    EXPECT_EQ(&form->control("Timer1"), &form->control("TIMER1"));
    EXPECT_EQ(form->control("edit3").text(), "患者氏名");
    EXPECT_THROW(form->control("EDIT99"), Error);
    EXPECT_EQ(findForm("testform"), form.get());
    form.reset();
    EXPECT_EQ(findForm("TESTFORM"), nullptr);
}

TEST(Controls, ControlsSitAtTheirClientRectanglesInAFixedWindow)
{
    Harness h;
    auto form = h.build(testForm());
    EXPECT_EQ(form->clientWidth(), 400);
    EXPECT_EQ(form->clientHeight(), 300);
    EXPECT_EQ(form->widget()->minimumSize(), form->widget()->maximumSize());
    EXPECT_FALSE(form->widget()->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form->control("EDIT2").widget()->geometry(), QRect(140, 10, 36, 30));
    EXPECT_EQ(form->control("LIST1").widget()->geometry(), QRect(10, 120, 80, 100));
    EXPECT_FALSE(form->control("EDIT4").visible());
    EXPECT_FALSE(form->control("EDIT3").enabled());
    // The combo's table height is its dropped-down list: the closed box is lower.
    const QRect combo = form->control("COMBO1").widget()->geometry();
    EXPECT_EQ(combo.topLeft(), QPoint(190, 120));
    EXPECT_LT(combo.height(), 60);
    // Centred by the outer size, with integer halves.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form->widget()->pos(), QPoint((2 * screen.left() + screen.width()) / 2 - 406 / 2,
                                            (2 * screen.top() + screen.height()) / 2 - 328 / 2));
}

TEST(Controls, MultiLineTextReadsWithCrLf)
{
    Harness h;
    auto form = h.build(testForm(), false);
    Control& e = form->control("EDIT5");
    e.setText("ロキソニン錠60mg\r\n【分3】 1日3回\r\n");
    EXPECT_EQ(e.text(), "ロキソニン錠60mg\r\n【分3】 1日3回\r\n");
    EXPECT_EQ(e.lineCount(), 3);
    EXPECT_EQ(e.line(1), "【分3】 1日3回");
    EXPECT_EQ(e.line(2), "");
    // Outside the lines, on either side, the empty text.
    for (int outside : {3, 100, -1, -5})
        EXPECT_EQ(e.line(outside), "") << outside;
    // Positions count the line break as two characters.
    e.setSel(12, 4);
    EXPECT_EQ(e.selStart(), 12);
    EXPECT_EQ(e.selLength(), 4);
    h.paste(e, "X");
    EXPECT_EQ(e.text(), "ロキソニン錠60mg\r\nX 1日3回\r\n");
}

// Code setting a box's text leaves it as new text does, also when the text is what the box holds
// (the lists' refresh empties its search boxes every two seconds): caret at the start, nothing
// chosen, nothing to undo.
TEST(Controls, TextSetByCodeLeavesTheCaretAtTheStartAndNothingToUndo)
{
    Harness h;
    auto form = h.build(testForm());
    Control& e = form->control("EDIT5");
    auto* box = qobject_cast<QPlainTextEdit*>(e.widget());
    ASSERT_NE(box, nullptr);
    for (const std::string next : {"山田\r\n花子", "山田\r\n太郎", ""}) {
        SCOPED_TRACE(next);
        e.setText("山田\r\n花子");
        box->setFocus();
        box->moveCursor(QTextCursor::End);
        box->insertPlainText("X");
        box->textCursor().deletePreviousChar();
        e.setSel(1, 2);
        ASSERT_TRUE(box->document()->isUndoAvailable());
        e.setText(next);
        EXPECT_EQ(e.text(), next);
        EXPECT_EQ(e.selStart(), 0);
        EXPECT_EQ(e.selLength(), 0);
        EXPECT_FALSE(box->document()->isUndoAvailable());
    }
}

TEST(Controls, PositionsCountACharacterWithItsPairMarkOnce)
{
    Harness h;
    FormDef def = testForm();
    ControlDef line = def.controls.front();
    line.name = "EDIT6";
    line.style = S_NONE;   // one line
    line.y = 90;
    def.controls.push_back(line);
    auto form = h.build(def, false);
    // "髙﨑a" from 0xEEE0 0xED95, then a line break (two positions) in the multi-line box.
    const std::string name = rt::fromSjis("\xEE\xE0\xED\x95" "a");
    for (const char* box : {"EDIT5", "EDIT6"}) {
        SCOPED_TRACE(box);
        Control& e = form->control(box);
        const std::string text = std::string(box) == "EDIT5" ? name + "\r\n" + name : name;
        e.setText(text);
        const int all = rt::lenChars(text);   // CR and LF count one each
        e.setSel(0, all);
        EXPECT_EQ(e.selStart(), 0);
        EXPECT_EQ(e.selLength(), all);
        h.paste(e, "X");
        EXPECT_EQ(e.text(), "X");
        e.setText(text);
        e.setSel(1, 1);   // 﨑 with its mark
        EXPECT_EQ(e.selStart(), 1);
        EXPECT_EQ(e.selLength(), 1);
        h.paste(e, "崎");
        EXPECT_EQ(rt::toSjis(rt::leftB(e.text(), 5)), "\xEE\xE0\x8D\xE8" "a");
    }
}

TEST(Controls, AWrappedLineReadsAsSeveralLinesAsShown)
{
    Harness h;
    for (bool shown : {false, true}) {
        auto form = h.build(testForm(), shown);
        Control& e = form->control("EDIT5");   // 200 pixels wide, 12-point gothic
        const std::string longLine = "アムロジピン錠５ｍｇ「サワイ」";
        e.setText(longLine + "\r\n" + "朝食後");
        ASSERT_EQ(e.lineCount(), 3) << "shown " << shown;
        EXPECT_EQ(e.line(0) + e.line(1), longLine);
        EXPECT_FALSE(e.line(1).empty());
        EXPECT_EQ(e.line(2), "朝食後");
        EXPECT_EQ(e.text(), longLine + "\r\n朝食後");   // the text itself has no break added
    }
}

TEST(Controls, FirstVisibleLineFollowsScrolling)
{
    Harness h;
    auto form = h.build(testForm());
    Control& e = form->control("EDIT5");
    std::string t;
    for (int i = 0; i < 20; ++i)
        t += "Rp" + std::to_string(i) + "\r\n";
    e.setText(t);
    EXPECT_EQ(e.firstVisibleLine(), 0);
    e.setSel(int(t.size()), 0);   // caret to the end: the box scrolls to it
    QApplication::processEvents();
    EXPECT_GT(e.firstVisibleLine(), 10);
}

TEST(Controls, UserTypingStopsAtTheCharacterLimit)
{
    Harness h;
    auto form = h.build(testForm());
    Control& e = form->control("EDIT5");
    const std::string nearlyFull = std::string(32760, 'a') + "\r\n";   // 32762 counted
    e.setText(nearlyFull);
    e.setSel(32762, 0);
    h.paste(e, "錠剤錠剤錠剤錠剤");
    const std::string full = nearlyFull + "錠剤錠剤錠";
    EXPECT_TRUE(e.text() == full) << "ends with " << e.text().substr(32750);
    h.type(e, "x");
    EXPECT_TRUE(e.text() == full) << "ends with " << e.text().substr(32750);
}

TEST(Controls, FailedListOperationLeavesNoItemChosenAndRaises1017)
{
    Harness h;
    auto form = h.build(testForm(), false);
    for (const char* name : {"COMBO1", "LIST2"}) {
        Control& box = form->control(name);
        box.addItem("１");
        box.addItem("２");
        box.setListIndex(1);
        try {
            box.setListIndex(2);
            ADD_FAILURE() << name << " took an index out of range";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), ERR_LIST);
        }
        EXPECT_EQ(box.listIndex(), -1) << name;
        EXPECT_EQ(box.text(), "") << name;
        EXPECT_EQ(box.itemText(5), "") << name;
        EXPECT_EQ(box.itemText(-1), "") << name;
        EXPECT_THROW(box.setItemText(7, "x"), Error);
    }
    // A procedure that skips the failed operation goes on with its next statement.
    int reached = 0;
    registerProcedure("BUTTON1_ON", [&] {
        skipListError([&] { form->control("COMBO1").setListIndex(9); });
        reached = 1;
        form->control("COMBO1").setListIndex(9);   // no trap: the rest is abandoned
        reached = 2;
    });
    postEvent("BUTTON1", "ON");
    runEvents();
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(h.errors, std::vector<int>{ERR_LIST});
}

TEST(Controls, SortedListAndRowTextSetInPlace)
{
    Harness h;
    auto form = h.build(testForm(), false);
    Control& l = form->control("LIST2");
    for (const char* t : {"b", "C", "a"})
        l.addItem(t);
    EXPECT_EQ(l.itemText(0), "a");
    EXPECT_EQ(l.itemText(1), "b");
    EXPECT_EQ(l.itemText(2), "C");
    l.setItemText(0, "z");
    EXPECT_EQ(l.itemText(0), "z");
    l.setText("b");
    EXPECT_EQ(l.listIndex(), 1);
}

TEST(Controls, ItemsAddedTogetherLandWhereOneByOneWouldPutThem)
{
    Harness h;
    auto form = h.build(testForm(), false);
    Control& sorted = form->control("LIST2");
    Control& plain = form->control("LIST1");
    const auto items = [](Control& l) {
        std::vector<std::string> out;
        for (int i = 0; i < l.count(); ++i)
            out.push_back(l.itemText(i));
        return out;
    };
    // Case-only twins keep their order; "_" sits between the capitals and the small letters
    // unless folded; full-width letters fold too; kanji and kana order by their code.
    const std::vector<std::vector<std::string>> tables = {
        {"b.txt", "B_1.txt", "a.txt", "_z.txt", "Ab.txt", "aB.txt", "AB.txt", "a", "", "10", "9"},
        {"2024_06_03_山田(1).txt", "2024_06_03_やまだ.txt", "2024_06_03_Ｙａｍａ.txt", "2024_06_03_ｙＡＭＡ.txt",
         "2024_06_03_yama.txt", "2024_06_02_佐藤.txt", "2024_06_03_YAMA.txt", "2024_06_03_ﾔﾏﾀﾞ.txt"},
    };
    for (const std::vector<std::string>& names : tables) {
        sorted.clearItems();
        for (const std::string& n : names)
            sorted.addItem(n);
        const std::vector<std::string> oneByOne = items(sorted);
        sorted.clearItems();
        sorted.addItems(names);
        EXPECT_EQ(items(sorted), oneByOne);
        std::vector<std::string> byRuntime = names;
        sortInListOrder(byRuntime);
        EXPECT_EQ(byRuntime, oneByOne);
        for (size_t i = 1; i < oneByOne.size(); ++i)
            EXPECT_FALSE(listOrderBefore(oneByOne[i], oneByOne[i - 1])) << oneByOne[i];
        // Into a list that holds items already, each finds its place among them.
        sorted.clearItems();
        sorted.addItem(names[1]);
        sorted.addItems(std::vector<std::string>(names.begin() + 2, names.end()));
        sorted.addItems({names[0]});
        EXPECT_EQ(items(sorted), oneByOne);
        plain.clearItems();
        plain.addItems(names);
        EXPECT_EQ(items(plain), names);
    }
}

TEST(Controls, TopIndexOfAListWithoutScrollBar)
{
    Harness h;
    for (bool shown : {false, true}) {
        auto form = h.build(testForm(), shown);
        Control& l = form->control("LIST1");
        for (int i = 0; i < 100; ++i)
            l.addItem("  □");
        l.setTopIndex(40);
        EXPECT_EQ(l.topIndex(), 40) << "shown " << shown;
        l.setTopIndex(0);
        EXPECT_EQ(l.topIndex(), 0);
    }
}

TEST(Controls, MultipleSelectionListKeepsTicksApartFromTheCaret)
{
    Harness h;
    auto form = h.build(testForm(), false);
    Control& l = form->control("LIST1");
    for (int i = 0; i < 4; ++i)
        l.addItem("  □");
    l.setSelected(1, true);
    l.setSelected(3, true);
    l.setListIndex(2);
    EXPECT_EQ(l.listIndex(), 2);
    EXPECT_TRUE(l.selected(1));
    EXPECT_FALSE(l.selected(2));
    EXPECT_TRUE(l.selected(3));
}

TEST(Controls, RadioButtonsCanBeUntickedByCode)
{
    Harness h;
    auto form = h.build(testForm(), false);
    form->control("RADIO1").setChecked(true);
    form->control("RADIO1").setChecked(false);
    EXPECT_FALSE(form->control("RADIO1").checked());
    EXPECT_FALSE(form->control("RADIO2").checked());
}

TEST(Controls, InputModeIsRecorded)
{
    Harness h;
    auto form = h.build(testForm(), false);
    form->control("EDIT1").setInputMode(2);
    EXPECT_EQ(form->control("EDIT1").inputMode(), 2);
    EXPECT_EQ(form->control("EDIT2").inputMode(), 0);
}

// Rows of an open drop-down list that show whole.
static int rowsShown(QComboBox* box)
{
    QAbstractItemView* view = box->view();
    int n = 0;
    for (int i = 0; i < box->count(); ++i)
        n += view->viewport()->rect().contains(view->visualRect(box->model()->index(i, 0)));
    return n;
}

TEST(Controls, DropDownOpensBelowItsBoxWithAtMostEightRows)
{
    Harness h;
    auto form = h.build(testForm());
    Control& combo = form->control("COMBO1");
    combo.move(190, 120, 100, 500);   // room for far more than 8 rows
    auto* box = qobject_cast<QComboBox*>(combo.widget());
    for (int i = 0; i < 60; ++i)
        combo.addItem(std::to_string(1926 + i));
    combo.setListIndex(30);
    box->showPopup();
    QApplication::processEvents();
    QWidget* popup = box->view()->window();
    EXPECT_EQ(rowsShown(box), 8);
    EXPECT_GT(box->view()->verticalScrollBar()->maximum(), 0);
    EXPECT_GE(popup->geometry().top(), box->mapToGlobal(QPoint(0, box->height())).y() - 1);
    EXPECT_LT(popup->height(), 250);
    box->hidePopup();

    // A short list shows all its rows.
    combo.clearItems();
    for (const char* item : {" ", " 男", " 女"})
        combo.addItem(item);
    box->showPopup();
    QApplication::processEvents();
    EXPECT_EQ(rowsShown(box), 3);
    box->hidePopup();
}

// What a desktop input method learns of the focused box: the off modes keep it out (typed keys
// arrive as typed), the others let it in again; the rest of its questions are answered as usual.
TEST(Controls, OffModesRefuseTheInputMethodAndOtherModesLetItInAgain)
{
    Harness h;
    auto form = h.build(testForm());
    Control& box = form->control("EDIT1");
    box.setText("山田");
    h.focus(box);
    // Asked as Qt asks on behalf of the input method, of the focus object.
    auto imEnabled = [] {
        QInputMethodQueryEvent q(Qt::ImEnabled);
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &q);
        return q.value(Qt::ImEnabled).toBool();
    };
    EXPECT_TRUE(imEnabled());
    const struct {
        int mode;
        bool enabled;
    } cases[] = {{2, false}, {4, true}, {3, false}, {6, true}, {8, false}, {0, true}};
    for (const auto& c : cases) {
        box.setInputMode(c.mode);
        EXPECT_EQ(imEnabled(), c.enabled) << "mode " << c.mode;
    }
    box.setInputMode(2);
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImSurroundingText);
    QCoreApplication::sendEvent(box.widget(), &query);
    EXPECT_FALSE(query.value(Qt::ImEnabled).toBool());
    EXPECT_EQ(query.value(Qt::ImSurroundingText).toString(), QString("山田"));
    // The setting belongs to the box: the next box, never set, takes the input method.
    h.focus(form->control("EDIT2"));
    EXPECT_TRUE(imEnabled());
    h.focus(box);
    EXPECT_FALSE(imEnabled());
}
