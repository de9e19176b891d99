// The header entry on the main window, driven as the user drives it: digit boxes, the patient
// fields, the issue date, the validity days and last valid date, the birth-date era list and the
// refill boxes. Today is 2024-06-03 (令和06年06月03日).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>
#include <string>

#include "app/core/module.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/paint/picture.h"
#include "tests/appsupport/app_fixture.h"

using namespace palvex;

namespace {

const std::string kIssueDateMessage =
    "正しい交付年月日を入力して下さい。\r\n\r\n"
    "* 注 意 ： 交付年月日を変更する場合は入力形式に注意して\r\n"
    "               下さい( 入力形式 ： 平成YY年MM月DD日 )。";

int characters(const std::string& utf8)
{
    return QString::fromStdString(utf8).size();
}

// Keys typed into the focused box: ASCII as key presses, anything else as the input method
// commits it.
void typeKeys(QWidget* w, const std::string& utf8)
{
    for (QChar ch : QString::fromStdString(utf8)) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(w, char(ch.unicode()));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QApplication::sendEvent(w, &commit);
        }
    }
    QApplication::processEvents();
}

// What the platform's input method learns of the focused object when the focus comes: Qt asks
// with a query event, which passes the application's filters.
struct InputMethodView {
    bool enabled = false;
    Qt::InputMethodHints hints;
};

InputMethodView askedByTheInputMethod()
{
    QInputMethodQueryEvent q(Qt::ImEnabled | Qt::ImHints);
    QApplication::sendEvent(QGuiApplication::focusObject(), &q);
    return {q.value(Qt::ImEnabled).toBool(), Qt::InputMethodHints(q.value(Qt::ImHints).toInt())};
}

class Header : public test::MainformTest {
protected:
    void beforeStartup() override { writeValidityDays("4"); }

    void SetUp() override
    {
        MainformTest::SetUp();
        runStart();
        h.dialogs.shown.clear();
    }

    static void writeValidityDays(const std::string& days)
    {
        writeBytes("DEF_DATA/KIKAN_B", "");
        if (!days.empty())
            rt::writeSettingFile("DEF_DATA/KIKAN_B", days);
    }

    // Focus by code, as the arrow keys give it; the box's own focus procedure runs.
    void focusBox(rt::Control* box)
    {
        M.MAINFORM->setFocus();
        h.runQueue();
        box->setFocus();
        h.runQueue();
    }

    // The box's text by code, then the user pastes `text` at its end.
    void pasteInto(rt::Control* box, const std::string& before, const std::string& text)
    {
        box->setText(before);
        focusBox(box);
        box->setSel(characters(box->text()), 0);
        h.paste(*box, text);
        h.runQueue();
    }

    std::string focusName()
    {
        rt::Control* c = mainform->focusedControl();
        return c ? c->name() : "MAINFORM";
    }

    // The strike-through of the refill caption: its black line from (190, 701) to (290, 701).
    // The reset draws the caption again over it, so a few of its pixels may be lighter.
    bool refillStruckThrough()
    {
        QImage img = h.picture(*mainform);
        int dark = 0;
        for (int x = 190; x <= 290; ++x)
            dark += img.pixelColor(x, 701).lightness() < 64;
        return dark > 80;
    }

    bool anyPixel(int x1, int y1, int x2, int y2, QColor colour)
    {
        QImage img = h.picture(*mainform);
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (img.pixelColor(x, y) == colour)
                    return true;
        return false;
    }
};

// ---- One-digit boxes -----------------------------------------------------------------------

enum class Act { Type, Paste, Enter, Delete, Backspace };

TEST_F(Header, DigitBoxKeepsOneDigitAndMovesOn)
{
    const struct {
        rt::Control* Module::*box;
        const char* before;
        bool selected;       // the box's text selected, as after gaining the focus
        Act act;
        const char* input;
        const char* after;
        const char* focus;
    } cases[] = {
        {&Module::EDIT2, "", true, Act::Type, "1", "１", "EDIT3"},
        {&Module::EDIT9, "", true, Act::Type, "8", "８", "EDIT11"},
        {&Module::EDIT17, "", true, Act::Type, "7", "７", "EDIT31"},
        {&Module::EDIT5, "３", true, Act::Type, "0", "０", "EDIT6"},
        {&Module::EDIT12, "", true, Act::Type, "５", "５", "EDIT13"},
        {&Module::EDIT3, "２", true, Act::Type, "a", "", "EDIT4"},
        {&Module::EDIT3, "", true, Act::Type, "-", "", "EDIT4"},
        {&Module::EDIT3, "", true, Act::Type, ".", "", "EDIT4"},
        {&Module::EDIT3, "", true, Act::Type, " ", "", "EDIT4"},
        {&Module::EDIT4, "５", true, Act::Enter, "", "", "EDIT5"},
        {&Module::EDIT4, "", true, Act::Enter, "", "", "EDIT5"},
        {&Module::EDIT4, "５", false, Act::Enter, "", "５", "EDIT5"},
        {&Module::EDIT4, "０", false, Act::Enter, "", "０", "EDIT5"},
        {&Module::EDIT6, "５", true, Act::Delete, "", "", "EDIT7"},
        {&Module::EDIT6, "５", false, Act::Backspace, "", "", "EDIT7"},
        {&Module::EDIT6, "５", false, Act::Type, "3", "５", "EDIT7"},
        {&Module::EDIT7, "", true, Act::Paste, "123", "１", "EDIT8"},
        {&Module::EDIT7, "", true, Act::Paste, "00", "", "EDIT8"},
        {&Module::EDIT7, "", true, Act::Paste, " 7 ", "７", "EDIT8"},
        {&Module::EDIT7, "", true, Act::Paste, "-5", "－", "EDIT8"},
        {&Module::EDIT7, "", true, Act::Paste, "x9", "", "EDIT8"},
        {&Module::EDIT7, "", true, Act::Paste, "漢", "", "EDIT8"},
    };
    for (const auto& c : cases) {
        rt::Control* box = M.*c.box;
        SCOPED_TRACE(box->name() + " [" + c.before + "] + [" + c.input + "]");
        M.EDIT8->setText("");
        box->setText(c.before);
        focusBox(box);
        ASSERT_EQ(box->selLength(), characters(c.before));
        if (!c.selected)
            box->setSel(characters(c.before), 0);
        const int count = M.CHANGE_COUNT;
        switch (c.act) {
        case Act::Type: typeKeys(box->widget(), c.input); break;
        case Act::Paste: h.paste(*box, c.input); break;
        case Act::Enter: h.key(*box, Qt::Key_Return); break;
        case Act::Delete: h.key(*box, Qt::Key_Delete); break;
        case Act::Backspace: h.key(*box, Qt::Key_Backspace); break;
        }
        h.runQueue();
        EXPECT_EQ(box->text(), c.after);
        EXPECT_EQ(focusName(), c.focus);
        EXPECT_EQ(M.CHANGE_COUNT, count + 1);
        if (c.act == Act::Paste) {
            EXPECT_EQ(M.EDIT8->text(), "");   // the other digits are not spread onwards
        }
    }
}

TEST_F(Header, PayerNumberTypedAsOneRun)
{
    M.EDIT11->setText("３");
    focusBox(M.EDIT2);
    const int count = M.CHANGE_COUNT;
    for (char digit = '1'; digit <= '8'; ++digit) {
        typeKeys(QApplication::focusWidget(), std::string(1, digit));
        h.runQueue();
    }
    const char* expected[] = {"１", "２", "３", "４", "５", "６", "７", "８"};
    rt::Control* boxes[] = {M.EDIT2, M.EDIT3, M.EDIT4, M.EDIT5, M.EDIT6, M.EDIT7, M.EDIT8, M.EDIT9};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(boxes[i]->text(), expected[i]);
    EXPECT_EQ(focusName(), "EDIT11");
    EXPECT_EQ(M.EDIT11->selLength(), 1);   // the next digit will replace ３
    EXPECT_EQ(M.CHANGE_COUNT, count + 8);
    EXPECT_EQ(M.EDIT2->selLength(), 0);
}

// Text written by code runs no change: the box keeps what was written as it was written, the
// focus stays, and nothing counts as a change, so the new button asks only its own question.
TEST_F(Header, DigitsWrittenByCodeRunNoChange)
{
    focusBox(M.EDIT2);
    M.EDIT2->setText("1");      // typed, it would be widened and the focus would move on
    M.EDIT17->setText("７２");   // typed, it would be cut to one digit
    h.runQueue();
    EXPECT_EQ(M.EDIT2->text(), "1");
    EXPECT_EQ(M.EDIT17->text(), "７２");
    EXPECT_EQ(focusName(), "EDIT2");
    h.answer(rt::IDNO);
    h.click(*M.BUTTON18);
    h.runQueue();
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "新規作成");
}

TEST_F(Header, ClickOnTheFormRemovesSelectionsAndKeepsFocus)
{
    M.EDIT124->setText("７");
    M.EDIT124->setSel(0, 1);
    M.EDIT42->setText("東京都");
    M.EDIT42->setSel(0, 3);
    M.EDIT2->setText("５");
    focusBox(M.EDIT2);
    ASSERT_EQ(M.EDIT2->selLength(), 1);
    const int count = M.CHANGE_COUNT;
    for (int button : {1, 2, 4}) {
        M.EDIT124->setSel(0, 1);
        h.clickForm(*mainform, 8, 500, button);
        h.runQueue();
        EXPECT_EQ(M.EDIT124->selLength(), 0) << "button " << button;
    }
    EXPECT_EQ(M.EDIT42->selLength(), 0);
    EXPECT_EQ(M.EDIT2->selLength(), 0);
    EXPECT_EQ(focusName(), "EDIT2");
    EXPECT_EQ(M.CHANGE_COUNT, count);
    // The 3 typed now goes behind the ５ and is dropped.
    typeKeys(M.EDIT2->widget(), "3");
    h.runQueue();
    EXPECT_EQ(M.EDIT2->text(), "５");
    EXPECT_EQ(focusName(), "EDIT3");
}

// A click into a box tells the input method whether it may compose there, whatever the box
// allowed before: the digit, ID and age boxes take keys as typed (no input method, Latin
// preferred), the name, reading, date and text boxes take it. Boxes that select on focus
// show their whole text selected, and the selection goes with the focus.
TEST_F(Header, EachBoxTellsTheInputMethodOnFocus)
{
    const struct { rt::Control* Module::*box; bool composes; bool selectsAll; } cases[] = {
        {&Module::EDIT2, false, true},  {&Module::EDIT17, false, true}, {&Module::EDIT31, false, true},
        {&Module::EDIT71, true, true},  {&Module::EDIT33, true, true},  {&Module::EDIT35, false, true},
        {&Module::EDIT50, true, true},  {&Module::EDIT59, true, false}, {&Module::EDIT53, true, false},
        {&Module::EDIT62, true, false},
    };
    for (const auto& c : cases) {
        rt::Control* box = M.*c.box;
        SCOPED_TRACE(box->name());
        box->setText("１２");
        box->setSel(0, 0);
        box->setInputMode(c.composes ? 2 : 4);   // left the other way by whatever came before
        h.focus(*box);
        h.runQueue();
        ASSERT_EQ(QGuiApplication::focusObject(), box->widget());
        const InputMethodView asked = askedByTheInputMethod();
        EXPECT_EQ(asked.enabled, c.composes);
        EXPECT_EQ(asked.hints.testFlag(Qt::ImhPreferLatin), !c.composes);
        EXPECT_EQ(box->widget()->testAttribute(Qt::WA_InputMethodEnabled), true);
        if (c.box != &Module::EDIT53 && c.box != &Module::EDIT62) {
            EXPECT_EQ(box->selLength(), c.selectsAll ? 2 : 0);
        }
        M.MAINFORM->setFocus();
        h.runQueue();
        EXPECT_EQ(box->selLength(), 0);
    }
}

// ---- Patient fields ---------------------------------------------------------------------------

TEST_F(Header, PatientFieldsEndTheirEntryWithEnter)
{
    const struct {
        rt::Control* Module::*box;
        const char* typed;
        int caretFromEnd;   // characters left of the end where Enter is pressed
        const char* after;
        const char* focus;
    } cases[] = {
        {&Module::EDIT31, "A-0123", 0, "A-0123", "EDIT71"},
        {&Module::EDIT71, "ﾔﾏﾀﾞ ﾀﾛｳ", 0, "ﾔﾏﾀﾞ ﾀﾛｳ", "EDIT33"},
        {&Module::EDIT71, "やまだ", 0, "やまだ", "EDIT33"},
        {&Module::EDIT33, "　　山田太郎 ", 0, "山田太郎", "EDIT35"},
        {&Module::EDIT33, "山田太郎", 2, "山田太郎", "EDIT35"},
        {&Module::EDIT33, "", 0, "", "EDIT35"},
        {&Module::EDIT35, "４２", 0, "４２", "MAINFORM"},
    };
    for (const auto& c : cases) {
        rt::Control* box = M.*c.box;
        SCOPED_TRACE(box->name() + " [" + c.typed + "]");
        M.EDIT35->setText("42");
        box->setText("");
        focusBox(box);
        const int count = M.CHANGE_COUNT;
        typeKeys(box->widget(), c.typed);
        h.runQueue();
        EXPECT_EQ(M.CHANGE_COUNT, count);   // typing alone is no change
        EXPECT_EQ(box->text(), c.typed);
        box->setSel(characters(c.typed) - c.caretFromEnd, 0);
        h.key(*box, Qt::Key_Return);
        h.runQueue();
        EXPECT_EQ(box->text(), c.after);
        EXPECT_EQ(M.CHANGE_COUNT, count + 1);
        EXPECT_EQ(focusName(), c.focus);
        if (std::string(c.focus) == "EDIT35") {
            EXPECT_EQ(M.EDIT35->selLength(), 2);
        }
        EXPECT_EQ(box->selLength(), 0);
    }
}

// Every box that selects its whole text on entry and takes Enter as the end of the entry:
// Enter as the first key keeps the text it selected and moves on; a key typed instead still
// replaces it. Enter inside the text still joins the halves (above).
TEST_F(Header, EnterOverTheSelectedTextKeepsIt)
{
    const struct {
        rt::Control* Module::*box;
        const char* text;
        const char* focus;
        bool typeOver;   // also: "x" typed first replaces the text (boxes that test nothing)
    } cases[] = {
        {&Module::EDIT31, "A-0123", "EDIT71", true},
        {&Module::EDIT71, "ﾔﾏﾀﾞ ﾀﾛｳ", "EDIT33", true},
        {&Module::EDIT33, "山田　太郎", "EDIT35", true},
        {&Module::EDIT35, "４２", "MAINFORM", true},
        {&Module::EDIT50, "令和06年05月01日", "MAINFORM", false},
        {&Module::EDIT58, "4", "MAINFORM", false},
        {&Module::EDIT44, "03-1234-5678", "MAINFORM", true},
        {&Module::EDIT48, "第12345号", "MAINFORM", true},
        {&Module::EDIT172, "2024", "EDIT173", true},
        {&Module::EDIT186, "１５", "MAINFORM", true},
        {&Module::EDIT187, "3", "MAINFORM", true},
    };
    for (const auto& c : cases) {
        rt::Control* box = M.*c.box;
        SCOPED_TRACE(box->name());
        for (bool typed : {false, true}) {
            if (typed && !c.typeOver)
                continue;
            box->setText(c.text);
            focusBox(box);
            ASSERT_EQ(box->selLength(), characters(c.text));
            const int count = M.CHANGE_COUNT;
            if (typed)
                typeKeys(box->widget(), "x");
            h.key(*box, Qt::Key_Return);
            h.runQueue();
            EXPECT_EQ(box->text(), typed ? std::string("x") : std::string(c.text));
            EXPECT_EQ(focusName(), c.focus);
            EXPECT_GE(M.CHANGE_COUNT, count + 1);
            EXPECT_TRUE(h.dialogs.shown.empty());
        }
    }
    // The issue date and the days kept give the last valid date.
    EXPECT_EQ(M.EDIT59->text(), "令和06年05月04日");
}

TEST_F(Header, PastedLinesCannotShiftTheStoredLines)
{
    const int count = M.CHANGE_COUNT;
    pasteInto(M.EDIT33, "", "山田\r\n太郎\r\n様");
    EXPECT_EQ(M.EDIT33->text(), "山田太郎様");
    EXPECT_EQ(focusName(), "EDIT35");
    EXPECT_EQ(M.CHANGE_COUNT, count + 1);
}

// ---- Issue date ---------------------------------------------------------------------------------

TEST_F(Header, IssueDateAcceptedOrRefused)
{
    const struct { const char* entered; const char* kept; const char* last; } cases[] = {
        // kept: nullptr when refused
        {"令和06年04月01日", "令和06年04月01日", "令和06年04月04日"},
        {"令和 6年 4月 1日", "令和 6年 4月 1日", "令和06年04月04日"},
        {"　令和06年04月01日 ", "令和06年04月01日", "令和06年04月04日"},
        {"平成31年04月28日", "平成31年04月28日", "令和01年05月01日"},
        {"昭和64年01月05日", "昭和64年01月05日", "平成01年01月08日"},
        {"令和6年4月1日", nullptr, nullptr},
        {"2024/04/01", nullptr, nullptr},
        {"R6.4.1", nullptr, nullptr},
        {"令和０６年０４月０１日", nullptr, nullptr},
        {"令和６年４月１日", nullptr, nullptr},       // 16 bytes, but no numbers
        {"明治06年04月01日", nullptr, nullptr},
        {"大正06年04月01日", nullptr, nullptr},
        {"令和06年13月01日", nullptr, nullptr},
        {"令和06年04月00日", nullptr, nullptr},
        {"令和06年04月32日", nullptr, nullptr},
        {"06年令和04月01日", nullptr, nullptr},       // an era name out of its place
        {"", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("[") + c.entered + "]");
        h.dialogs.shown.clear();
        M.EDIT58->setText("4");
        M.EDIT59->setText("令和06年06月06日");
        const int count = M.CHANGE_COUNT;
        if (!c.kept)
            h.answer(rt::IDOK);
        pasteInto(M.EDIT50, "", std::string(c.entered) + "\r\n");
        EXPECT_EQ(M.CHANGE_COUNT, count + 1);
        if (c.kept) {
            EXPECT_TRUE(h.dialogs.shown.empty());
            EXPECT_EQ(M.EDIT50->text(), c.kept);
            EXPECT_EQ(M.EDIT59->text(), c.last);
            EXPECT_EQ(focusName(), "MAINFORM");
        } else {
            ASSERT_EQ(h.dialogs.shown.size(), 1u);
            EXPECT_EQ(h.dialogs.shown[0].text, kIssueDateMessage);
            EXPECT_EQ(h.dialogs.shown[0].title, "交付年月日入力異常");
            EXPECT_EQ(h.dialogs.shown[0].style, rt::MB_OK | rt::MB_ICONINFORMATION);
            EXPECT_EQ(M.EDIT50->text(), "");
            EXPECT_EQ(M.EDIT59->text(), "");
            EXPECT_EQ(M.EDIT58->text(), "4");
            EXPECT_EQ(focusName(), "EDIT50");
        }
    }
}

TEST_F(Header, IssueDateEnterInsideTheTextAndTypingAlone)
{
    M.EDIT50->setText("");
    focusBox(M.EDIT50);
    const int count = M.CHANGE_COUNT;
    typeKeys(M.EDIT50->widget(), "令和06年04月01日");
    h.runQueue();
    EXPECT_EQ(M.CHANGE_COUNT, count);
    EXPECT_EQ(M.EDIT59->text(), "令和06年06月06日");   // from the reset: today + 3 days
    M.EDIT50->setSel(5, 0);                               // after 令和06年
    h.key(*M.EDIT50, Qt::Key_Return);
    h.runQueue();
    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_EQ(M.EDIT50->text(), "令和06年04月01日");
    EXPECT_EQ(M.EDIT59->text(), "令和06年04月04日");
}

TEST_F(Header, IssueDateReloadsTheClinicDaysAndTestsThem)
{
    writeValidityDays("7");
    pasteInto(M.EDIT50, "", "令和06年04月01日\r\n");
    EXPECT_EQ(M.EDIT58->text(), "7");
    EXPECT_EQ(M.EDIT59->text(), "令和06年04月07日");
    EXPECT_TRUE(anyPixel(464, 297, 480, 309, QColor(0, 0, 255)));   // the days in blue

    // An empty default leaves no date, not the day before the issue date.
    writeValidityDays("");
    pasteInto(M.EDIT50, "", "令和06年04月01日\r\n");
    EXPECT_EQ(M.EDIT58->text(), "");
    EXPECT_EQ(M.EDIT59->text(), "");
    EXPECT_FALSE(anyPixel(460, 282, 728, 309, QColor(0, 0, 255)));

    // Days already empty: nothing is reloaded, the age step still runs.
    writeValidityDays("9");
    M.COMBO1->setListIndex(1);   // 平成
    M.COMBO2->setListIndex(2);
    M.COMBO3->setListIndex(4);
    M.COMBO4->setListIndex(1);
    pasteInto(M.EDIT50, "", "令和06年04月01日\r\n");
    EXPECT_EQ(M.EDIT58->text(), "");
    EXPECT_EQ(M.EDIT59->text(), "");
    EXPECT_EQ(M.EDIT35->text(), "34");
}

TEST_F(Header, IssueDateRecomputesTheAge)
{
    const struct { int era, year, month, day; const char* issue; const char* age; bool refused; } cases[] = {
        {1, 2, 4, 1, "令和06年04月01日", "34", false},     // born 平成02年04月01日: the birthday counts
        {1, 2, 4, 2, "令和06年04月01日", "33", false},
        {0, 6, 4, 2, "令和06年04月01日", "-1", true},      // born after the issue date
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.issue);
        h.dialogs.shown.clear();
        M.COMBO1->setListIndex(c.era);
        M.COMBO2->setListIndex(c.year);
        M.COMBO3->setListIndex(c.month);
        M.COMBO4->setListIndex(c.day);
        const int count = M.CHANGE_COUNT;
        if (c.refused)
            h.answer(rt::IDOK);
        pasteInto(M.EDIT50, "", std::string(c.issue) + "\r\n");
        EXPECT_EQ(M.EDIT35->text(), c.age);
        EXPECT_EQ(M.CHANGE_COUNT, count + 2);
        EXPECT_EQ(h.dialogs.shown.size(), c.refused ? 1u : 0u);
        EXPECT_EQ(M.EDIT50->text(), c.refused ? "" : c.issue);
        EXPECT_EQ(focusName(), c.refused ? "EDIT50" : "MAINFORM");
    }
}

TEST_F(Header, IssueDateWithTheLastDateOmitted)
{
    M.OMIT_LAST_DATE = "1";
    M.EDIT59->setText("");
    pasteInto(M.EDIT50, "", "2024/04/01\r\n");   // not tested while the date is omitted
    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_EQ(M.EDIT50->text(), "2024/04/01");
    EXPECT_EQ(M.EDIT58->text(), "4");
    EXPECT_EQ(M.EDIT59->text(), "");

    // An empty date with a whole birth date takes today.
    M.COMBO1->setListIndex(2);   // 昭和
    M.COMBO2->setListIndex(50);
    M.COMBO3->setListIndex(6);
    M.COMBO4->setListIndex(3);
    pasteInto(M.EDIT50, "", "\r\n");
    EXPECT_EQ(M.EDIT50->text(), "令和06年06月03日");
    EXPECT_EQ(M.EDIT35->text(), "49");
    EXPECT_TRUE(h.dialogs.shown.empty());

    // With a whole birth date an untested text has no age: it is refused, not read as year 0.
    h.answer(rt::IDOK);
    pasteInto(M.EDIT50, "", "2024/04/01\r\n");
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "交付年月日入力異常");
    EXPECT_EQ(M.EDIT50->text(), "");
    EXPECT_EQ(M.EDIT35->text(), "");
    EXPECT_EQ(focusName(), "EDIT50");
}

// ---- Validity days and last valid date ---------------------------------------------------------

TEST_F(Header, LastValidDateFromTheDays)
{
    const struct { const char* issue; const char* days; const char* days58; const char* last; } cases[] = {
        {"令和06年05月01日", "4", "4", "令和06年05月04日"},
        {"令和06年05月01日", "1", "1", "令和06年05月01日"},
        {"令和06年02月28日", "4", "4", "令和06年03月02日"},    // 2024 is a leap year
        {"令和07年02月28日", "4", "4", "令和07年03月03日"},
        {"平成12年02月28日", "2", "2", "平成12年02月29日"},    // 2000 is one too
        {"令和82年02月28日", "2", "2", "令和82年03月01日"},    // 2100 is not
        {"令和06年12月30日", "4", "4", "令和07年01月02日"},
        {"令和06年01月31日", "30", "30", "令和06年02月29日"},
        {"平成31年04月28日", "4", "4", "令和01年05月01日"},
        {"昭和64年01月05日", "4", "4", "平成01年01月08日"},
        {"昭和64年01月05日", "3", "3", "昭和64年01月07日"},
        {"令和 6年 4月 1日", " 12 ", "12", "令和06年04月12日"},
        {"令和06年04月01日", "400", "400", "令和07年05月05日"},
        {"令和06年04月01日", "0", "", ""},
        {"令和06年04月01日", "-3", "", ""},
        {"令和06年04月01日", "abc", "", ""},
        {"令和06年04月01日", "", "", ""},
        {"令和06年04月01日", "3000000", "", ""},               // past year 9999
        {"", "4", "4", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.issue) + " + [" + c.days + "]");
        M.EDIT50->setText(c.issue);
        M.EDIT59->setText("令和01年01月01日");
        const int count = M.CHANGE_COUNT;
        pasteInto(M.EDIT58, "", std::string(c.days) + "\r\n");
        EXPECT_EQ(M.EDIT58->text(), c.days58);
        EXPECT_EQ(M.EDIT59->text(), c.last);
        EXPECT_EQ(M.CHANGE_COUNT, count + 1);
        EXPECT_EQ(focusName(), "MAINFORM");
    }
}

TEST_F(Header, DaysWithTheLastDateOmitted)
{
    M.OMIT_LAST_DATE = "1";
    M.EDIT50->setText("令和06年04月01日");
    M.EDIT59->setText("令和06年04月04日");
    pasteInto(M.EDIT58, "", "abc\r\n");
    EXPECT_EQ(M.EDIT58->text(), "abc");
    EXPECT_EQ(M.EDIT59->text(), "");
}

TEST_F(Header, DaysTypedWithoutEnterAndTheLastDateByHand)
{
    M.EDIT50->setText("令和06年04月01日");
    M.EDIT59->setText("");
    int count = M.CHANGE_COUNT;
    M.EDIT58->setText("");
    focusBox(M.EDIT58);
    typeKeys(M.EDIT58->widget(), "12");
    h.runQueue();
    EXPECT_EQ(M.EDIT59->text(), "");
    EXPECT_EQ(M.CHANGE_COUNT, count);
    M.EDIT58->setSel(1, 0);
    h.key(*M.EDIT58, Qt::Key_Return);
    h.runQueue();
    EXPECT_EQ(M.EDIT58->text(), "12");
    EXPECT_EQ(M.EDIT59->text(), "令和06年04月12日");

    M.EDIT59->setText("");
    focusBox(M.EDIT59);
    count = M.CHANGE_COUNT;
    typeKeys(M.EDIT59->widget(), "令和");
    h.key(*M.EDIT59, Qt::Key_Space);
    h.runQueue();
    EXPECT_EQ(M.CHANGE_COUNT, count + 3);
    h.key(*M.EDIT59, Qt::Key_Return);
    h.runQueue();
    EXPECT_EQ(M.CHANGE_COUNT, count + 5);
    EXPECT_EQ(M.EDIT59->text(), "令和");
    EXPECT_EQ(focusName(), "MAINFORM");
}

// ---- Birth-date era ------------------------------------------------------------------------------

TEST_F(Header, YearListRebuiltPerEra)
{
    const struct { int era; const char* name; int items; const char* last; } cases[] = {
        {0, "令和", 101, "100"}, {1, "平成", 32, "31"}, {2, "昭和", 65, "64"},
        {3, "大正", 16, "15"},   {4, "明治", 46, "45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        M.COMBO2->setListIndex(5);
        M.COMBO3->setListIndex(2);
        M.COMBO4->setListIndex(31);
        M.EDIT35->setText("34");
        const int count = M.CHANGE_COUNT;
        h.pick(*M.COMBO1, c.era);
        h.runQueue();
        EXPECT_EQ(M.COMBO1->text(), c.name);
        EXPECT_EQ(M.COMBO2->count(), c.items);
        EXPECT_EQ(M.COMBO2->itemText(0), "  ");
        EXPECT_EQ(M.COMBO2->itemText(5), "05");
        EXPECT_EQ(M.COMBO2->itemText(10), "10");
        EXPECT_EQ(M.COMBO2->itemText(c.items - 1), c.last);
        EXPECT_EQ(M.COMBO2->listIndex(), -1);
        EXPECT_EQ(M.COMBO2->text(), "");
        EXPECT_EQ(M.COMBO3->text(), " 2");
        EXPECT_EQ(M.COMBO4->text(), " 31");
        EXPECT_EQ(M.EDIT35->text(), "");
        EXPECT_EQ(M.CHANGE_COUNT, count);
        EXPECT_EQ(focusName(), "MAINFORM");
    }
}

TEST_F(Header, NoEraRebuildsTheThreeLists)
{
    h.pick(*M.COMBO1, 3);
    h.runQueue();
    M.COMBO3->setListIndex(5);
    M.COMBO1->setListIndex(-1);
    M.EDIT35->setText("34");
    const int count = M.CHANGE_COUNT;
    rt::callProcedure("COMBO1_CHANGE");
    EXPECT_EQ(M.COMBO2->count(), 101);
    EXPECT_EQ(M.COMBO2->itemText(100), "100");
    EXPECT_EQ(M.COMBO3->count(), 13);
    EXPECT_EQ(M.COMBO3->itemText(12), " 12");
    EXPECT_EQ(M.COMBO4->count(), 32);
    for (rt::Control* list : {M.COMBO2, M.COMBO3, M.COMBO4})
        EXPECT_EQ(list->listIndex(), 0) << list->name();
    EXPECT_EQ(M.EDIT35->text(), "");
    EXPECT_EQ(M.CHANGE_COUNT, count + 1);
}

// ---- Refill and dispensing-done boxes -------------------------------------------------------------

TEST_F(Header, RefillStrikeThroughExactlyWhileRefillIsOff)
{
    ASSERT_FALSE(M.CHECK24->checked());
    ASSERT_TRUE(refillStruckThrough());
    const struct { const char* countBefore; bool ticked; const char* countAfter; } clicks[] = {
        {"2", true, "2"},    // ticking keeps the count
        {"3", false, ""},    // clearing empties it
        {"", true, ""},
        {"", false, ""},
    };
    for (const auto& c : clicks) {
        M.EDIT187->setText(c.countBefore);
        const int count = M.CHANGE_COUNT;
        h.click(*M.CHECK24);
        h.runQueue();
        EXPECT_EQ(M.CHECK24->checked(), c.ticked);
        EXPECT_EQ(refillStruckThrough(), !c.ticked);
        EXPECT_EQ(M.EDIT187->text(), c.countAfter);
        EXPECT_EQ(M.CHANGE_COUNT, count + 1);
        EXPECT_EQ(focusName(), "MAINFORM");
    }
}

TEST_F(Header, RefillCountEndsWithEnter)
{
    const struct { const char* pasted; const char* after; } cases[] = {
        {"　３ \r\n", "３"},
        {"\r\n", ""},
        {"1\r\n2\r\n", "12"},
    };
    for (const auto& c : cases) {
        const int count = M.CHANGE_COUNT;
        pasteInto(M.EDIT187, "", c.pasted);
        EXPECT_EQ(M.EDIT187->text(), c.after);
        EXPECT_EQ(M.CHANGE_COUNT, count + 1);
        EXPECT_EQ(focusName(), "MAINFORM");
    }
    const int count = M.CHANGE_COUNT;
    pasteInto(M.EDIT187, "", "3");
    EXPECT_EQ(M.CHANGE_COUNT, count);
    EXPECT_EQ(focusName(), "EDIT187");
}

TEST_F(Header, DispensingDoneBoxesOnlyCount)
{
    M.EDIT187->setText("2");
    for (rt::Control* box : {M.CHECK21, M.CHECK22, M.CHECK23}) {
        const int count = M.CHANGE_COUNT;
        h.click(*box);
        h.runQueue();
        EXPECT_TRUE(box->checked());
        EXPECT_EQ(M.CHANGE_COUNT, count + 1);
        EXPECT_EQ(focusName(), "MAINFORM");
    }
    EXPECT_FALSE(M.CHECK24->checked());
    EXPECT_TRUE(refillStruckThrough());
    EXPECT_EQ(M.EDIT187->text(), "2");
}

} // namespace
