// Input sent to a form's window as the window system sends it (spontaneous events to the
// QWindow, through Qt's own path), held while the program is busy and routed when a loop
// takes it.
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "runtime/forms/keys.h"
#include "tests/support/seams.h"
#include "tests/forms/test_form.h"
#include "tests/support/harness.h"

using namespace rt;
using rt::test::Harness;

namespace {

// A second form away from the first, with a box and a button of its own.
FormDef subForm()
{
    FormDef f;
    f.name = "SUBFORM";
    f.caption = "副フォーム";
    f.outerW = 186;
    f.outerH = 128;
    f.centred = false;
    f.left = 0;
    f.top = 0;
    f.font = {"ＭＳ Ｐゴシック", 14};
    ControlDef box;
    box.name = "EDIT71";
    box.kind = Kind::Edit;
    box.x = 10, box.y = 10, box.w = 120, box.h = 30;
    box.events = {"CHANGE"};
    ControlDef ok;
    ok.name = "BUTTON71";
    ok.kind = Kind::Button;
    ok.x = 10, ok.y = 50, ok.w = 100, ok.h = 30;
    ok.text = "Ｏ Ｋ";
    ok.events = {"ON"};
    f.controls = {box, ok};
    return f;
}

// `QWidget::destroy` is protected: a member pointer to it taken in a class of our own, to be
// called on a widget as what it is.
struct Destroyer : QWidget {
    static auto member() { return &Destroyer::destroy; }
};

// The window's native window destroyed and made again.
void remake(QWidget* w)
{
    w->hide();
    (w->*Destroyer::member())(true, true);
    w->show();
}

// Counts the key presses that reach a widget.
class KeyCount : public QObject {
public:
    explicit KeyCount(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* ev) override
    {
        if (ev->type() == QEvent::KeyPress)
            ++presses;
        if (ev->type() == QEvent::KeyRelease)
            ++releases;
        return false;
    }
    int presses = 0, releases = 0;
};

class Feed : public ::testing::Test {
protected:
    void SetUp() override
    {
        main = h.build(testForm());
        sub = h.build(subForm(), false);
        passes(5);
    }
    Control& c(Form& f, const char* name) { return f.control(name); }
    static QWindow* win(Form& f) { return f.widget()->windowHandle(); }
    // The middle of a control, in its window's pixels.
    static QPoint mid(Control& ctl) { return ctl.widget()->mapTo(ctl.widget()->window(), ctl.widget()->rect().center()); }
    static void typeTo(QWindow* w, const char* keys)
    {
        for (const char* k = keys; *k; ++k)
            QTest::keyClick(w, *k);
    }
    void clickOn(Control& ctl) { QTest::mouseClick(win(ctl.form()), Qt::LeftButton, {}, mid(ctl)); }
    // Passes of a loop: the pump, then messages (one stroke each).
    void passes(int n)
    {
        for (int i = 0; i < n; ++i) {
            runEvents();
            processMessages();
        }
        runEvents();
    }

    Harness h;
    std::unique_ptr<Form> main, sub;
};

TEST_F(Feed, KeysTypedAfterAClickThatOpensAFormGoToThatFormsBox)
{
    for (const bool modal : {false, true})
        for (const bool pressTakenFirst : {false, true}) {
            SCOPED_TRACE(modal ? "modal" : "modeless");
            SCOPED_TRACE(pressTakenFirst ? "the press taken a pass before" : "one batch");
            c(*main, "EDIT1").setText("");
            c(*sub, "EDIT71").setText("");
            c(*main, "EDIT1").setFocus();
            passes(3);
            registerProcedure("BUTTON1_ON", [&] {
                c(*sub, "EDIT71").setFocus();
                if (modal)
                    sub->showModal();
                else
                    sub->show();
            });
            // The box closes the modal form once the keys are in.
            registerProcedure("EDIT71_CHANGE", [&] {
                if (modal && c(*sub, "EDIT71").text() == "abc")
                    sub->hide();
            });
            setModalDriver([](Form&) {});   // bounds the modal loop should the keys go astray
            // While the program is busy: the click, then the keys, all to the window that had
            // the focus. A button held as a person holds it is pressed a pass before its
            // release comes; the release and the keys then come in one batch.
            QTest::mousePress(win(*main), Qt::LeftButton, {}, mid(c(*main, "BUTTON1")));
            if (pressTakenFirst)
                passes(2);
            QTest::mouseRelease(win(*main), Qt::LeftButton, {}, mid(c(*main, "BUTTON1")));
            typeTo(win(*main), "abc");
            passes(20);
            EXPECT_EQ(c(*sub, "EDIT71").text(), "abc");
            EXPECT_EQ(c(*main, "EDIT1").text(), "");
            sub->hide();
            setModalDriver({});
            passes(3);
        }
}

TEST_F(Feed, AClickForAFormHiddenMeanwhileGoesNowhere)
{
    sub->show();
    passes(3);
    int oks = 0;
    registerProcedure("BUTTON71_ON", [&] {
        ++oks;
        sub->hide();   // as a master form's unload
    });
    QTest::mouseDClick(win(*sub), Qt::LeftButton, {}, mid(c(*sub, "BUTTON71")));
    passes(10);
    EXPECT_EQ(oks, 1);
}

TEST_F(Feed, AFormMadeAgainOnTopKeepsItsHeldInput)
{
    sub->show();
    passes(3);
    int oks = 0;
    registerProcedure("BUTTON71_ON", [&] { ++oks; });
    c(*sub, "EDIT71").setFocus();
    passes(3);
    QPointer<QWindow> before = win(*sub);
    clickOn(c(*sub, "BUTTON71"));
    typeTo(before, "xy");
    // Its native window made again, as putting "always on top" back does on the desktop.
    sub->setAlwaysOnTop(true);
    remake(sub->widget());
    ASSERT_TRUE(before.isNull()) << "the native window was not made again";
    passes(10);
    EXPECT_EQ(oks, 1);
    // The click took the focus to the button: the keys went there, none to the old window.
    EXPECT_EQ(c(*sub, "EDIT71").text(), "");
    sub->setAlwaysOnTop(false);
}

TEST_F(Feed, AFullQueueRefusesWholeStrokesAndSplitsNone)
{
    c(*main, "EDIT1").setFocus();
    passes(3);
    KeyCount keys(c(*main, "EDIT1").widget());
    int clicks = 0;
    registerProcedure("BUTTON1_ON", [&] { ++clicks; });
    auto* button = static_cast<QPushButton*>(c(*main, "BUTTON1").widget());
    // 4094 held events, a move: one place left. The press takes it; its release must follow.
    for (int i = 0; i < 2047; ++i)
        QTest::keyClick(win(*main), Qt::Key_A);
    QTest::mouseMove(win(*main), QPoint(5, 5));
    clickOn(c(*main, "BUTTON1"));
    // The queue is full: this stroke is refused whole.
    QTest::keyPress(win(*main), Qt::Key_B);
    QTest::keyRelease(win(*main), Qt::Key_B);
    for (int i = 0; i < 2100 && (clicks == 0 || keys.presses < 2047); ++i)
        passes(1);
    passes(5);
    EXPECT_EQ(keys.presses, 2047);
    EXPECT_EQ(keys.releases, 2047);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isDown());
    EXPECT_FALSE(anyKeyDown());
}

TEST_F(Feed, AFullQueueNeverRefusesTheReleaseOfAStrokeItAccepted)
{
    c(*main, "BUTTON1").setFocus();
    passes(3);
    int clicks = 0;
    registerProcedure("BUTTON1_ON", [&] { ++clicks; });
    auto* button = static_cast<QPushButton*>(c(*main, "BUTTON1").widget());
    // 2047 taps and a move fill 4095 places; Return's press takes the last. B's press is
    // refused, and Return's release, which overlaps it, must still follow its press.
    for (int i = 0; i < 2047; ++i)
        QTest::keyClick(win(*main), Qt::Key_A);
    QTest::mouseMove(win(*main), QPoint(5, 5));
    QTest::keyPress(win(*main), Qt::Key_Return);
    QTest::keyPress(win(*main), Qt::Key_B);
    QTest::keyRelease(win(*main), Qt::Key_Return);
    QTest::keyRelease(win(*main), Qt::Key_B);
    for (int i = 0; i < 2100 && clicks == 0; ++i)
        passes(1);
    passes(5);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isDown());
    EXPECT_FALSE(anyKeyDown());
}

// Space held on a button: its press is taken, then the queue fills and the key repeats (a
// repeat's release and press, as the window system sends them) before it is let go. The repeat
// is refused; the release still follows its press and the button is clicked once.
TEST_F(Feed, AFullQueueHoldsTheReleaseOfAKeyThatRepeatsAfterItsPressWasTaken)
{
    c(*main, "BUTTON1").setFocus();
    passes(3);
    int clicks = 0;
    registerProcedure("BUTTON1_ON", [&] { ++clicks; });
    auto* button = static_cast<QPushButton*>(c(*main, "BUTTON1").widget());
    QTest::keyPress(win(*main), Qt::Key_Space);
    passes(2);
    ASSERT_TRUE(button->isDown());
    for (int i = 0; i < 2048; ++i)
        QTest::keyClick(win(*main), Qt::Key_A);
    for (int i = 0; i < 3; ++i) {
        QTest::simulateEvent(win(*main), false, Qt::Key_Space, Qt::NoModifier, " ", true);
        QTest::simulateEvent(win(*main), true, Qt::Key_Space, Qt::NoModifier, " ", true);
    }
    QTest::keyRelease(win(*main), Qt::Key_Space);
    for (int i = 0; i < 2100 && clicks == 0; ++i)
        passes(1);
    passes(5);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isDown());
    EXPECT_FALSE(anyKeyDown());
}

TEST_F(Feed, AReturnReleasedWhileAModalFormRunsLeavesNoKeyDownAndTheLoopIdles)
{
    // Passes a second of an idle loop makes with real pauses.
    auto idlePasses = [&] {
        setPauseHook({});
        QElapsedTimer t;
        t.start();
        int n = 0;
        while (t.elapsed() < 1000) {
            loopPass();
            ++n;
        }
        setPauseHook([](int) {});
        return n;
    };
    const int fresh = idlePasses();

    c(*main, "EDIT2").setFocus();
    passes(3);
    // Return answers, and the modal form comes up before its release.
    registerProcedure("BUTTON1_ON", [&] { sub->showModal(); });
    registerProcedure("BUTTON71_ON", [&] { sub->hide(); });
    setModalDriver([&](Form&) {
        QTest::keyRelease(win(*main), Qt::Key_Return);
        clickOn(c(*sub, "BUTTON71"));
    });
    QTest::keyPress(win(*main), Qt::Key_Return);
    passes(1);
    ASSERT_TRUE(keyDown(VK_RETURN));
    clickOn(c(*main, "BUTTON1"));
    passes(10);
    setModalDriver({});
    EXPECT_FALSE(sub->visible());
    EXPECT_FALSE(anyKeyDown());
    // As idle as a fresh window, within what a loaded machine adds.
    EXPECT_LE(idlePasses(), fresh + 3) << "fresh: " << fresh;
}

} // namespace
