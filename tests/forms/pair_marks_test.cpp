// A character read with a pair mark (0xEEE0 髙: 髙 and an invisible mark) is one character in
// both edit boxes: for Backspace, Delete, the caret's moves, selections by key and by mouse,
// and copies, which reach other programs without the mark and paste back with it.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "runtime/system/clipboard.h"
#include "runtime/text/text.h"
#include "tests/forms/test_form.h"
#include "tests/support/harness.h"

using namespace rt;
using rt::test::Harness;

namespace {

const std::string kMark = "\U000E01EF";
const std::string kYamaTaka = "\x8E\x52\xEE\xE0";   // 山 and 髙 as 0xEEE0

// The test form with a one-line box EDIT6 beside the multi-line EDIT5.
FormDef boxesForm()
{
    FormDef def = testForm();
    ControlDef line = def.controls.front();
    line.name = "EDIT6";
    line.style = S_NONE;
    line.y = 90;
    line.w = 200;
    def.controls.push_back(line);
    return def;
}

// Every mark still right after the kanji it came with (none after a typed "x"), and neither
// 髙 nor 﨑 written as typed (0xFBFC, 0xFAB1): no mark came apart from its character.
void expectMarksWithTheirCharacter(const std::string& text)
{
    for (size_t at = text.find(kMark); at != std::string::npos; at = text.find(kMark, at + 1))
        EXPECT_TRUE(at >= 3 && (static_cast<unsigned char>(text[at - 3]) & 0xF0) == 0xE0) << text;
    const std::string sjis = rt::toSjis(text);
    EXPECT_EQ(sjis.find("\xFB\xFC"), std::string::npos) << text;
    EXPECT_EQ(sjis.find("\xFA\xB1"), std::string::npos) << text;
}

QWidget* surface(Control& c)
{
    auto* edit = qobject_cast<QPlainTextEdit*>(c.widget());
    return edit ? edit->viewport() : c.widget();
}

class PairMarks : public ::testing::TestWithParam<const char*> {
protected:
    Harness h;
    std::unique_ptr<Form> form = h.build(boxesForm());
    Control& box = form->control(GetParam());

    void given(const std::string& sjis, int caret)
    {
        box.setText(rt::fromSjis(sjis));
        h.focus(box);
        box.setSel(caret, 0);
    }
    QImage looks()
    {
        h.focus(form->control("EDIT1"));   // no caret in the picture
        return box.widget()->grab().toImage();
    }
};

TEST_P(PairMarks, BackspaceTakesTheCharacterWithItsMark)
{
    h.recordAll(boxesForm());
    struct Case {
        std::string before;
        int caret;
        std::string after;
    };
    const Case cases[] = {
        {kYamaTaka, 2, "\x8E\x52"},              // at the end
        {"\xEE\xE0" "a", 1, "a"},                 // first, before another character
        {"\x8E\x52\xEE\xE0\xED\x95", 2, "\x8E\x52\xED\x95"},   // between two marked ones
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.before));
        given(c.before, c.caret);
        h.runQueue();
        h.log.clear();
        h.key(box, Qt::Key_Backspace);
        h.runQueue();
        EXPECT_EQ(rt::toSjis(box.text()), c.after);
        EXPECT_EQ(box.selStart(), c.caret - 1);
        EXPECT_NE(std::find(h.log.begin(), h.log.end(), std::string(GetParam()) + "_CHANGE"), h.log.end());
    }
    // What the box shows is the text without the character, not the same as before.
    given(kYamaTaka, 2);
    h.key(box, Qt::Key_Backspace);
    const QImage shown = looks();
    box.setText("山");
    EXPECT_TRUE(shown == looks());
    box.setText(rt::fromSjis(kYamaTaka));
    EXPECT_FALSE(shown == looks());
}

TEST_P(PairMarks, KeysMoveAndSelectPastTheCharacterWhole)
{
    struct Case {
        const char* what;
        int caret, key, modifiers;
        int selStart, selLength;
        std::string after;
    };
    const Case cases[] = {
        {"left", 2, Qt::Key_Left, 0, 1, 0, kYamaTaka},
        {"right", 1, Qt::Key_Right, 0, 2, 0, kYamaTaka},
        {"shift left", 2, Qt::Key_Left, Qt::ShiftModifier, 1, 1, kYamaTaka},
        {"shift right", 1, Qt::Key_Right, Qt::ShiftModifier, 1, 1, kYamaTaka},
        {"delete", 1, Qt::Key_Delete, 0, 1, 0, "\x8E\x52"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        given(kYamaTaka, c.caret);
        h.key(box, c.key, c.modifiers);
        EXPECT_EQ(box.selStart(), c.selStart);
        EXPECT_EQ(box.selLength(), c.selLength);
        EXPECT_EQ(rt::toSjis(box.text()), c.after);
        // What is typed next lands before or after the character, never inside it.
        h.type(box, "x");
        expectMarksWithTheirCharacter(box.text());
    }
}

TEST_P(PairMarks, MouseClicksAndDragsNeverLandInsideTheCharacter)
{
    const std::string text = rt::fromSjis("\x8E\x52\xEE\xE0\xED\x95\x8E\x71");   // 山髙﨑子
    QWidget* w = surface(box);
    const int y = std::min(w->height() / 2, 10);
    for (int x = 0; x < 90; x += 3) {
        SCOPED_TRACE(x);
        given(rt::toSjis(text), 0);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        h.type(box, "x");
        expectMarksWithTheirCharacter(box.text());
        ASSERT_EQ(rt::withoutPairMarks(box.text()).size(), rt::withoutPairMarks(text).size() + 1);

        given(rt::toSjis(text), 0);
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(1, y));
        QTest::mouseMove(w, QPoint(x, y));
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        h.type(box, "x");   // in place of the selection
        expectMarksWithTheirCharacter(box.text());
    }
}

TEST_P(PairMarks, ACopyLeavesWithoutTheMarkAndPastesBackWithIt)
{
    const std::string name = rt::fromSjis("\xEE\xE0\xED\x95\x81\x40\xED\x40\x8E\x71");   // 髙﨑　纊子
    // The program's own clipboard text, and a copy made as the program makes it.
    for (int copy = 0; copy < 2; ++copy) {
        SCOPED_TRACE(copy);
        if (copy == 0) {
            rt::setClipboardText(name);
        } else {
            given(rt::toSjis(name), 0);
            box.setSel(0, rt::lenChars(name));
            h.key(box, Qt::Key_C, Qt::ControlModifier);
        }
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->text().toStdString(), rt::withoutPairMarks(name));
        EXPECT_FALSE(data->hasHtml());
        EXPECT_EQ(rt::clipboardText(), name);
        given("", 0);
        h.key(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(rt::toSjis(box.text()), "\xEE\xE0\xED\x95\x81\x40\xED\x40\x8E\x71");
        box.setText("");
        box.paste();
        EXPECT_EQ(box.text(), name);
    }
    // Text from another program pastes as it is.
    box.setText("");
    h.paste(box, "高崎");
    EXPECT_EQ(box.text(), "高崎");
}

INSTANTIATE_TEST_SUITE_P(Boxes, PairMarks, ::testing::Values("EDIT5", "EDIT6"));

} // namespace
