// Edit boxes as the user drives them: one CHANGE for each act that edits, the same text or
// not, and the text in view from its first line whatever the box's height.
#include <QApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/forms/test_form.h"
#include "tests/support/harness.h"

using namespace rt;
using rt::test::boxView;
using rt::test::Harness;

namespace {

FormDef withSingleLine()
{
    FormDef f = testForm();
    ControlDef one;
    one.name = "EDIT6";
    one.kind = Kind::Edit;
    one.x = 220, one.y = 10, one.w = 120, one.h = 24;
    one.events = {"CHANGE", "SETFOCUS", "KILLFOCUS"};
    f.controls.push_back(one);
    return f;
}

class EditActs : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.recordAll(def);
        form = h.build(def);
        h.runQueue();
        h.log.clear();
    }
    Control& c(const char* name) { return form->control(name); }
    int changes(const char* name)
    {
        h.runQueue();
        return int(std::count(h.log.begin(), h.log.end(), std::string(name) + "_CHANGE"));
    }
    void compose(QWidget* w, const QString& preedit, const QString& commit = {})
    {
        QInputMethodEvent e(preedit, {});
        if (!commit.isEmpty())
            e.setCommitString(commit);
        QApplication::sendEvent(w, &e);
        QApplication::processEvents();
    }

    Harness h;
    FormDef def = withSingleLine();
    std::unique_ptr<Form> form;
};

// Each act starts from the box's text, all of it selected unless told otherwise.
enum class Act { Keys, Enter, Backspace, Delete, Paste, Cut, ImeCommit, ImeGivenUp, ImeOnly };

TEST_F(EditActs, EveryEditRaisesOneChangeAlsoWhenTheTextComesOutTheSame)
{
    const struct {
        const char* box;
        const char* before;
        bool selected;
        Act act;
        const char* input;
        const char* after;
        int changes;
    } cases[] = {
        {"EDIT2", "1", true, Act::Keys, "1", "1", 1},
        {"EDIT2", "1", true, Act::Keys, "2", "2", 1},
        {"EDIT2", "", false, Act::Keys, "131", "131", 3},
        {"EDIT1", "PT-1", false, Act::Enter, "", "PT-1\r\n", 1},
        {"EDIT2", "3", true, Act::Backspace, "", "", 1},
        {"EDIT2", "3", true, Act::Delete, "", "", 1},
        {"EDIT2", "", false, Act::Backspace, "", "", 0},   // nothing to take away: no edit
        {"EDIT2", "13", true, Act::Paste, "13", "13", 1},
        {"EDIT5", "朝食後", true, Act::Paste, "朝食後\r\n夕食後", "朝食後\r\n夕食後", 1},
        {"EDIT2", "7", true, Act::Cut, "", "", 1},
        {"EDIT1", "山田", true, Act::ImeCommit, "山田", "山田", 1},
        {"EDIT1", "1", true, Act::ImeGivenUp, "", "", 1},
        {"EDIT1", "", false, Act::ImeOnly, "", "", 0},
        {"EDIT6", "1", true, Act::Keys, "1", "1", 1},
        {"EDIT6", "山田", true, Act::ImeCommit, "山田", "山田", 1},
        {"EDIT6", "", false, Act::Keys, "131", "131", 3},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(std::string(t.box) + " [" + t.before + "] act " + std::to_string(int(t.act)) + " [" + t.input + "]");
        Control& box = c(t.box);
        box.setText(t.before);
        h.focus(box);
        const int len = int(QString::fromUtf8(t.before).size());
        box.setSel(t.selected ? 0 : len, t.selected ? len : 0);
        h.runQueue();
        h.log.clear();
        QWidget* w = box.widget();
        switch (t.act) {
        case Act::Keys:
            for (const char* k = t.input; *k; ++k)
                QTest::keyClick(w, *k);   // one stroke at a time
            break;
        case Act::Enter: QTest::keyClick(w, Qt::Key_Return); break;
        case Act::Backspace: QTest::keyClick(w, Qt::Key_Backspace); break;
        case Act::Delete: QTest::keyClick(w, Qt::Key_Delete); break;
        case Act::Paste: h.paste(box, t.input); break;
        case Act::Cut: QTest::keyClick(w, Qt::Key_X, Qt::ControlModifier); break;
        case Act::ImeCommit:
            compose(w, "や");
            compose(w, "やまだ");
            compose(w, "", QString::fromUtf8(t.input));
            break;
        case Act::ImeGivenUp:
            compose(w, "あ");
            compose(w, "");
            break;
        case Act::ImeOnly:
            compose(w, "あ");
            compose(w, "あい");
            break;
        }
        EXPECT_EQ(changes(t.box), t.changes);
        EXPECT_EQ(box.text(), t.after);
        compose(w, "");   // leave no composition behind
    }
}

TEST_F(EditActs, TextSetByCodeRaisesChangeOnlyInASingleLineBox)
{
    c("EDIT2").setText("1");
    c("EDIT2").setText("1");
    c("EDIT6").setText("1");
    EXPECT_EQ(changes("EDIT2"), 0);
    EXPECT_EQ(changes("EDIT6"), 1);
}

TEST_F(EditActs, ABoxTypedIntoWithRoomForOneLineDoesNotWrapButACaptionDoes)
{
    const std::string longText = "患者氏名患者氏名患者氏名";
    c("EDIT2").setText(longText);   // 30 high: one line
    EXPECT_EQ(c("EDIT2").lineCount(), 1);
    EXPECT_EQ(c("EDIT2").line(0), longText);
    c("EDIT3").setText(longText);   // a disabled caption, 20 high
    EXPECT_GT(c("EDIT3").lineCount(), 1);
    c("EDIT3").setEnabled(true);
    EXPECT_EQ(c("EDIT3").lineCount(), 1);
    c("EDIT5").setText(longText + longText);   // 60 high: room for more lines
    EXPECT_GT(c("EDIT5").lineCount(), 1);
    c("EDIT5").setFontSize(40);   // room for one line now, but its scroll bar reaches the rest
    EXPECT_GT(c("EDIT5").lineCount(), 1);
}

// A box lower than its text line: Qt would scroll it to an empty second line and keep it there.
class LowBox : public EditActs {
protected:
    void SetUp() override
    {
        EditActs::SetUp();
        box().setFontSize(34);   // taller than the 30-pixel box
        h.focus(c("EDIT1"));
    }
    Control& box() { return c("EDIT2"); }
    void expectFirstLineShown(const char* when)
    {
        SCOPED_TRACE(when);
        h.focus(c("EDIT1"));   // unfocused: no selection drawn
        const auto v = boxView(box());
        EXPECT_EQ(v.firstLine, 0);
        EXPECT_EQ(v.firstColumn, 0);
        EXPECT_GT(v.ink, 20);
    }
};

TEST_F(LowBox, ShowsItsTextFromTheFirstLineAfterEnterAndWhenWrittenBack)
{
    box().setText("7");
    expectFirstLineShown("set by code");

    h.focus(box());
    box().setSel(1, 0);
    QTest::keyClick(box().widget(), Qt::Key_Return);
    EXPECT_EQ(boxView(box()).firstLine, 1);   // the caret's empty line, as the user typed it
    box().setText("7");                        // the procedure takes the line break out again
    expectFirstLineShown("written back after Enter");

    h.focus(box());
    box().setSel(1, 0);
    QTest::keyClick(box().widget(), Qt::Key_Return);
    QTest::keyClick(box().widget(), Qt::Key_Backspace);
    EXPECT_EQ(box().text(), "7");
    expectFirstLineShown("line break taken out by the user");

    // Two digits wider than the box: the first stays in view, the second is cut at the edge.
    h.focus(box());
    box().setSel(0, 1);
    h.paste(box(), "13");
    box().setText("13");
    EXPECT_EQ(box().lineCount(), 1);
    expectFirstLineShown("a pasted pair written back");
}

TEST_F(LowBox, NeverScrollsPastItsLastLine)
{
    box().setText("1\r\n2\r\n3");
    h.focus(box());
    box().setSel(100, 0);
    auto* scroll = static_cast<QAbstractScrollArea*>(box().widget())->verticalScrollBar();
    EXPECT_EQ(scroll->maximum(), 2);
    scroll->setValue(scroll->maximum());
    EXPECT_GT(boxView(box()).ink, 20);   // the last line, not the empty space after it
}

} // namespace
