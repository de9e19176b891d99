// Which actions raise events, in what order, and how the queue holds them.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/forms/test_form.h"
#include "tests/support/harness.h"
#include "tests/support/paints.h"
#include "tests/support/seams.h"

using namespace rt;
using rt::test::Harness;
using Log = std::vector<std::string>;

// Acts on a test form as a user or as program code would, then runs the event queue and compares
// the procedures that ran with the expected order. The fixture registers recorders that write to
// h.log, builds the form and clears the start-up events, so a test begins with an empty log. Apart
// from a close request made while idle, an action only queues its event, and nothing is logged
// until runQueue or runEvents is called. Some tests register a procedure over a recorder to look
// at the controls, or act on them, while it runs.
class Events : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Recorders come before the form, because an event without a procedure is not queued and
        // START is queued at creation. The start-up run also leaves the focus in EDIT1, which is
        // why later logs can open with EDIT1_KILLFOCUS.
        h.recordAll(def);
        form = h.build(def);
        h.runQueue();   // START
        h.log.clear();
    }
    Control& c(const char* name) { return form->control(name); }

    // Declared before form so that it outlives it: members are destroyed in reverse order.
    Harness h;
    FormDef def = testForm();
    std::unique_ptr<Form> form;
};

TEST(EventQueue, StartIsQueuedAtCreationAndRunsFirst)
{
    Harness h;
    h.record({"TESTFORM_START", "EDIT1_SETFOCUS"});
    // Created directly, not through h.build, so the form is still hidden while its START already
    // waits.
    auto form = createForm(testForm());
    EXPECT_FALSE(form->visible());
    EXPECT_EQ(pendingEvents(), 1);
    postEvent("EDIT1", "SETFOCUS");
    h.runQueue();
    EXPECT_EQ(h.log, (Log{"TESTFORM_START", "EDIT1_SETFOCUS"}));
}

TEST(EventQueue, OnlyRegisteredProceduresQueueAndTheQueueHoldsSixtyFour)
{
    Harness h;
    h.record("EDIT1_CHANGE");
    // EDIT2_CHANGE has no procedure here, so the post is refused and takes no place in the queue.
    EXPECT_FALSE(postEvent("EDIT2", "CHANGE"));
    // Lower-case names find the procedure registered in capitals. Equal events are not merged:
    // each accepted post takes a place until kQueueLimit is reached, and the later ones return
    // false.
    for (int i = 0; i < 70; ++i)
        EXPECT_EQ(postEvent("edit1", "change"), i < kQueueLimit) << i;
    EXPECT_EQ(pendingEvents(), kQueueLimit);
    runEvents();
    EXPECT_EQ(h.log.size(), size_t(kQueueLimit));
    EXPECT_TRUE(postEvent("EDIT1", "CHANGE"));   // room again
}

TEST(EventQueue, ProceduresRunOneAtATimeAndEventsQueuedMeanwhileRunAfter)
{
    Harness h;
    Log log;
    registerProcedure("BUTTON1_ON", [&] {
        log.push_back("on:start");
        // Posting from inside a procedure only queues. The same runEvents call takes the new event
        // once this procedure has returned.
        postEvent("EDIT1", "CHANGE");
        EXPECT_TRUE(procedureRunning());
        log.push_back("on:end");
    });
    registerProcedure("EDIT1_CHANGE", [&] { log.push_back("change"); });
    postEvent("BUTTON1", "ON");
    runEvents();
    EXPECT_EQ(log, (Log{"on:start", "on:end", "change"}));
    EXPECT_FALSE(procedureRunning());
}

TEST_F(Events, WhatCodeSetsRaisesNothing)
{
    c("EDIT1").setText("処方\r\n二行目");
    c("CHECK1").setChecked(true);
    c("RADIO2").setChecked(true);
    c("LIST1").addItem("  □");
    c("LIST1").addItem("  □");
    c("LIST1").setSelected(1, true);
    c("LIST1").setListIndex(0);
    c("LIST1").setItemText(1, "  レ");
    c("COMBO1").addItem("国保");
    c("COMBO1").addItem("社保");
    c("COMBO1").setListIndex(1);
    c("LIST2").addItem("b");
    c("LIST2").setListIndex(0);
    c("LIST1").clearItems();
    // The queue is run once, after all the setters, so an event raised by any of them would show
    // in the log.
    h.runQueue();
    EXPECT_EQ(h.log, Log{});
    EXPECT_EQ(c("COMBO1").text(), "社保");
    EXPECT_TRUE(c("RADIO2").checked());
}

TEST_F(Events, TypingAndPastingRaiseChange)
{
    h.type(c("EDIT1"), "山田\n1");
    h.runQueue();
    // One CHANGE for each character typed: 山, 田, the line break and 1 make 4, although the break
    // is stored as two characters, CR and LF.
    EXPECT_EQ(std::count(h.log.begin(), h.log.end(), "EDIT1_CHANGE"), 4);
    EXPECT_EQ(c("EDIT1").text(), "山田\r\n1");

    h.log.clear();
    c("EDIT5").setSel(0, 0);
    h.paste(c("EDIT5"), "朝食後");   // a paste request sent by code, not by the focused box
    h.runQueue();
    // The three pasted characters make a single CHANGE, and there are no focus events because the
    // paste leaves the focus where it was.
    EXPECT_EQ(h.log, (Log{"EDIT5_CHANGE"}));
    EXPECT_EQ(c("EDIT5").text(), "朝食後");
}

TEST_F(Events, EnterInAMultiLineBoxTypesCrLfAndRaisesChange)
{
    h.focus(c("EDIT2"));
    h.runQueue();
    // Moving the focus raises events of its own. They are run and cleared first so that the log
    // holds only what the key does.
    h.log.clear();
    h.key(c("EDIT2"), Qt::Key_Return);
    h.runQueue();
    EXPECT_EQ(c("EDIT2").text(), "\r\n");
    EXPECT_EQ(h.log, (Log{"EDIT2_CHANGE"}));
}

TEST_F(Events, CheckBoxTogglesBeforeItsProcedureRuns)
{
    std::vector<bool> seen;
    // Reads the box from inside the procedure. The queue is run after each click, so each run sees
    // the state its own click left: ticked, then clear.
    registerProcedure("CHECK1_ON", [&] { seen.push_back(c("CHECK1").checked()); });
    h.click(c("CHECK1"));
    h.runQueue();
    h.click(c("CHECK1"));
    h.runQueue();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(Events, RadioClickTicksItAndUnticksTheOther)
{
    // Ticked by code, which raises nothing. The log below also shows that losing the tick raises
    // no RADIO1_ON.
    c("RADIO1").setChecked(true);
    h.click(c("RADIO2"));
    h.runQueue();
    EXPECT_EQ(h.log, (Log{"EDIT1_KILLFOCUS", "RADIO2_ON"}));   // the click takes the focus too
    EXPECT_FALSE(c("RADIO1").checked());
    EXPECT_TRUE(c("RADIO2").checked());
}

TEST_F(Events, ComboChangeOnlyOnAUsersPickEvenOfTheSameItem)
{
    for (const char* t : {"", "1", "2"})
        c("COMBO1").addItem(t);
    c("COMBO1").setListIndex(2);
    h.pick(c("COMBO1"), 1);
    // The index is already 1, so this pick changes nothing, but it still counts as the user's
    // choice and raises a second CHANGE.
    h.pick(c("COMBO1"), 1);
    h.runQueue();
    EXPECT_EQ(h.log, (Log{"COMBO1_CHANGE", "COMBO1_CHANGE"}));
    EXPECT_EQ(c("COMBO1").listIndex(), 1);
}

TEST_F(Events, ListClickTogglesARowAndRaisesClick)
{
    for (int i = 0; i < 5; ++i)
        c("LIST1").addItem("  □");
    h.clickRow(c("LIST1"), 2);
    h.clickRow(c("LIST1"), 3);
    h.clickRow(c("LIST1"), 2);
    h.runQueue();
    // Rows 2, 3 and 2 are clicked: three events, row 2 toggled twice and so clear again, row 3
    // left selected, and the caret on the last row clicked.
    EXPECT_EQ(std::count(h.log.begin(), h.log.end(), "LIST1_CLICK"), 3);
    EXPECT_FALSE(c("LIST1").selected(2));
    EXPECT_TRUE(c("LIST1").selected(3));
    EXPECT_EQ(c("LIST1").listIndex(), 2);

    // Keys: an arrow moves the caret (and reports it), Space toggles the row there.
    h.log.clear();
    h.key(c("LIST1"), Qt::Key_Down);
    h.key(c("LIST1"), Qt::Key_Space);
    h.runQueue();
    EXPECT_EQ(h.log, (Log{"LIST1_CLICK", "LIST1_CLICK"}));
    EXPECT_EQ(c("LIST1").listIndex(), 3);
    // Down moved the caret from 2 to 3 without touching the selection; Space then cleared row 3,
    // which the earlier click had selected.
    EXPECT_FALSE(c("LIST1").selected(3));
}

TEST_F(Events, FocusMovedByCodeRaisesKillBeforeSetAfterTheRunningProcedure)
{
    h.focus(c("EDIT1"));
    h.runQueue();
    h.log.clear();
    registerProcedure("BUTTON1_ON", [&] {
        h.log.push_back("BUTTON1_ON:start");
        c("EDIT2").setFocus();
        h.log.push_back("BUTTON1_ON:end");
    });
    // Posted rather than clicked: a real click would give the button the focus, and EDIT1 must
    // still have it when the procedure moves it.
    postEvent("BUTTON1", "ON");
    h.runQueue();
    EXPECT_EQ(h.log, (Log{"BUTTON1_ON:start", "BUTTON1_ON:end", "EDIT1_KILLFOCUS", "EDIT2_SETFOCUS"}));
    EXPECT_TRUE(c("EDIT2").hasFocus());
    EXPECT_EQ(form->focusedControl(), &c("EDIT2"));

    // Giving the focus to the form itself leaves no control with it.
    h.log.clear();
    form->setFocus();
    h.runQueue();
    EXPECT_EQ(h.log, (Log{"EDIT2_KILLFOCUS"}));
    EXPECT_EQ(form->focusedControl(), nullptr);
}

TEST_F(Events, ClickOnTheBareSurfaceRunsMouseUpThenClick)
{
    std::vector<std::tuple<std::string, int, int, int>> seen;
    for (const char* ev : {"MOUSEUP", "CLICK"})
        registerProcedure(std::string("TESTFORM_") + ev, [&, ev] {
            seen.emplace_back(ev, eventArgs().x, eventArgs().y, eventArgs().button);
        });
    h.clickForm(*form, 350, 250, 2);
    h.runQueue();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_tuple(std::string("MOUSEUP"), 350, 250, 2));
    EXPECT_EQ(std::get<0>(seen[1]), "CLICK");

    // An enabled control keeps its click; a disabled label cell lets it through to the form.
    seen.clear();
    h.clickForm(*form, 20, 20);     // EDIT1
    h.clickForm(*form, 240, 90);    // BUTTON1
    h.runQueue();
    EXPECT_TRUE(seen.empty());
    h.clickForm(*form, 30, 55);     // EDIT3, disabled
    h.runQueue();
    ASSERT_EQ(seen.size(), 2u);
    // The position is still counted from the form, not from the label under the pointer, and the
    // button is 1 when clickForm is given none.
    EXPECT_EQ(seen[0], std::make_tuple(std::string("MOUSEUP"), 30, 55, 1));
}

TEST_F(Events, TabRingSkipsHiddenAndDisabledAndPassesThroughTheForm)
{
    h.focus(c("EDIT1"));
    Log order;
    // The ring has 11 stops, ten controls and the form itself, so 12 tabs go once round and one
    // further. EDIT3, disabled, and EDIT4, hidden, are passed over.
    for (int i = 0; i < 12; ++i) {
        h.tab(*form);
        Control* f = form->focusedControl();
        order.push_back(f ? f->name() : "(form)");
    }
    EXPECT_EQ(order, (Log{"EDIT2", "CHECK1", "RADIO1", "RADIO2", "BUTTON1", "LIST1", "LIST2", "COMBO1",
                          "EDIT5", "(form)", "EDIT1", "EDIT2"}));
    // The second argument tabs backwards: from EDIT2 to EDIT1, then the form, then round to EDIT5.
    h.tab(*form, true);
    EXPECT_EQ(form->focusedControl(), &c("EDIT1"));
    h.tab(*form, true);
    EXPECT_EQ(form->focusedControl(), nullptr);
    h.tab(*form, true);
    EXPECT_EQ(form->focusedControl(), &c("EDIT5"));

    // A held Tab moves once: its repeats are swallowed.
    h.focus(c("EDIT1"));
    h.keyPress(c("EDIT1").widget(), Qt::Key_Tab);
    // Each repeat goes to whichever widget has the focus by then. One that was acted on would
    // carry the focus past EDIT2 or leave a tab in a box.
    h.keyPress(QApplication::focusWidget(), Qt::Key_Tab, 0, true);
    h.keyPress(QApplication::focusWidget(), Qt::Key_Tab, 0, true);
    EXPECT_EQ(form->focusedControl(), &c("EDIT2"));
    EXPECT_EQ(c("EDIT1").text(), "");
    EXPECT_EQ(c("EDIT2").text(), "");

    // Ctrl+Tab types a tab into an edit box and leaves the focus there.
    h.key(c("EDIT2"), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(c("EDIT2").text(), "\t");
    EXPECT_EQ(form->focusedControl(), &c("EDIT2"));
}

TEST_F(Events, EnterAndSpaceOnAButtonClickOnRelease)
{
    h.focus(c("BUTTON1"));
    h.runQueue();
    h.log.clear();
    QWidget* b = c("BUTTON1").widget();
    // The press alone must raise nothing; the click belongs to the release.
    h.keyPress(b, Qt::Key_Return);
    h.runQueue();
    EXPECT_EQ(h.log, Log{});
    h.keyRelease(b, Qt::Key_Return);
    h.keyPress(b, Qt::Key_Space);
    h.keyRelease(b, Qt::Key_Space);
    h.runQueue();
    EXPECT_EQ(h.log, (Log{"BUTTON1_ON", "BUTTON1_ON"}));

    h.log.clear();
    h.focus(c("CHECK1"));
    h.runQueue();
    h.log.clear();
    // Return works a check box as a click does: it toggles the tick and raises ON.
    h.key(c("CHECK1"), Qt::Key_Return);
    h.runQueue();
    EXPECT_EQ(h.log, (Log{"CHECK1_ON"}));
    EXPECT_TRUE(c("CHECK1").checked());
}

TEST_F(Events, CloseRequestRunsAtOnceWhenIdleAndCanBeCancelled)
{
    Log log;
    // The procedure captures this by reference, so one registration serves both the refused and
    // the accepted request.
    bool cancel = true;
    registerProcedure("TESTFORM_QUERYCLOSE", [&] {
        log.push_back("query");
        cancelClose(cancel);
    });
    h.requestClose(*form);
    EXPECT_EQ(log, (Log{"query"}));   // not queued: it ran at once
    EXPECT_FALSE(form->closed());
    EXPECT_TRUE(form->visible());
    cancel = false;
    h.requestClose(*form);
    EXPECT_TRUE(form->closed());
    EXPECT_FALSE(form->visible());
}

TEST_F(Events, CloseRequestWaitsForTheRunningProcedure)
{
    Log log;
    registerProcedure("TESTFORM_QUERYCLOSE", [&] { log.push_back("query"); });
    registerProcedure("BUTTON1_ON", [&] {
        log.push_back("save:start");
        msgBox("保存しますか？", MB_YESNO | MB_ICONQUESTION, "保存", form.get());
        log.push_back("save:end");
    });
    // The user hits the close box while the procedure's message box is up.
    h.dialogs.whileShown = [&](const rt::test::ShownBox&) { h.requestClose(*form); };
    h.answer(IDYES);
    postEvent("BUTTON1", "ON");
    h.runQueue();
    EXPECT_EQ(log, (Log{"save:start", "save:end", "query"}));
    EXPECT_TRUE(form->closed());
}

TEST_F(Events, TimerQueuesOneEntryAtATime)
{
    c("TIMER1").setInterval(5);
    // The loop waits well past the 5 ms interval six times and takes messages without running
    // events. The first tick stays queued, and later ones are dropped while it waits.
    for (int i = 0; i < 6; ++i) {
        QTest::qWait(10);
        processMessages();
    }
    EXPECT_EQ(pendingEvents(), 1);
    h.runQueue();
    EXPECT_EQ(h.log, (Log{"TIMER1_TIMER"}));
    c("TIMER1").setInterval(0);
    // Four times the old interval, long enough for a timer still running to show itself.
    QTest::qWait(20);
    processMessages();
    EXPECT_EQ(pendingEvents(), 0);
}

TEST_F(Events, TickQueuedBeforeItsTimerWentOffDoesNotRun)
{
    // A second is long enough that the real timer stays out of the way; timerFallsDue makes the
    // ticks at chosen moments.
    c("TIMER1").setInterval(1000);
    struct Case {
        const char* name;
        std::function<void()> off;
    };
    const Case cases[] = {
        {"disabled", [&] { c("TIMER1").setEnabled(false); }},
        {"interval 0", [&] { c("TIMER1").setInterval(0); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Armed again for each case, because the case before has switched the timer off.
        c("TIMER1").setEnabled(true);
        c("TIMER1").setInterval(1000);
        h.log.clear();
        // A click and the tick queued after it; the click's procedure switches the timer off.
        registerProcedure("BUTTON1_ON", [&] { h.log.push_back("BUTTON1_ON"); k.off(); });
        postEvent("BUTTON1", "ON");
        timerFallsDue(c("TIMER1"));
        processMessages();
        ASSERT_EQ(pendingEvents(), 2);
        // Both entries are in the queue when this starts. The tick is checked again when its turn
        // comes, and as the timer is off by then it is discarded.
        runEvents();
        EXPECT_EQ(h.log, (Log{"BUTTON1_ON"}));
        // Nor does one that fell due and waits for the loop.
        c("TIMER1").setEnabled(true);
        c("TIMER1").setInterval(1000);
        timerFallsDue(c("TIMER1"));
        // Here the tick is due but not yet queued: processMessages would queue it, and finds the
        // timer off.
        k.off();
        processMessages();
        EXPECT_EQ(pendingEvents(), 0);
    }
}

TEST_F(Events, TickFallingDueWhileItsProcedureRunsIsDropped)
{
    c("TIMER1").setInterval(1000);
    int runs = 0;
    registerProcedure("TIMER1_TIMER", [&] {
        ++runs;
        // A long refresh: the timer falls due twice meanwhile, and a pause serves the window
        // system without running anything.
        timerFallsDue(c("TIMER1"));
        pause(5);
        timerFallsDue(c("TIMER1"));
        // The running tick has already left the queue, so zero means that neither of the two new
        // ones was added behind it.
        EXPECT_EQ(pendingEvents(), 0);
    });
    timerFallsDue(c("TIMER1"));
    timerFallsDue(c("TIMER1"));   // one waits already: dropped
    processMessages();
    EXPECT_EQ(pendingEvents(), 1);
    runEvents();
    // A second round, so that a tick merely put off rather than dropped would raise runs to 2.
    processMessages();
    runEvents();
    EXPECT_EQ(runs, 1);
    c("TIMER1").setInterval(0);
}

TEST_F(Events, ModalFormRunsItsOwnEventsUntilClosed)
{
    FormDef sub;
    sub.name = "FORM9";
    sub.outerW = 206;
    sub.outerH = 134;
    ControlDef ok;
    ok.name = "BUTTON90";
    ok.kind = Kind::Button;
    ok.x = 10, ok.y = 10, ok.w = 80, ok.h = 30;
    ok.events = {"ON"};
    sub.controls.push_back(ok);
    auto modal = createForm(sub);
    int answer = 0;
    registerProcedure("BUTTON90_ON", [&] {
        answer = 1;
        modal->close();
    });
    // Acts as the user inside the modal loop. Without this click nothing would close the form, and
    // showModal returns only after that.
    setModalDriver([&](Form& f) { h.click(f.control("BUTTON90")); });
    registerProcedure("BUTTON1_ON", [&] {
        // Blocks until the form closes. BUTTON90_ON runs inside this call, while BUTTON1_ON is
        // still unfinished, so answer is already 1 on the next line.
        modal->showModal();
        h.log.push_back("after:" + std::to_string(answer));
    });
    postEvent("BUTTON1", "ON");
    h.runQueue();
    EXPECT_EQ(h.log, (Log{"after:1"}));
    EXPECT_TRUE(modal->closed());
}

TEST(Focus, FirstShowFocusesTheFirstControlAndAnotherWindowComingAndGoingRaisesNothing)
{
    Harness h;
    FormDef def = testForm();
    h.recordAll(def);
    auto form = h.build(def);
    h.runQueue();
    EXPECT_EQ(h.log, (Log{"TESTFORM_START", "EDIT1_SETFOCUS"}));

    h.log.clear();
    QWidget other;
    other.show();
    // Activation goes to another window and back. The form keeps EDIT1 as its focused control, so
    // neither a KILLFOCUS nor a SETFOCUS is raised.
    QApplication::setActiveWindow(&other);
    QApplication::processEvents();
    QApplication::setActiveWindow(form->widget());
    QApplication::processEvents();
    h.runQueue();
    EXPECT_EQ(h.log, Log{});
    EXPECT_TRUE(form->control("EDIT1").hasFocus());
}

TEST_F(Events, CodeCanGiveTheFocusToAHiddenBoxThatTabNeverReaches)
{
    c("EDIT4").setFocus();
    h.runQueue();
    EXPECT_EQ(h.log, (Log{"EDIT1_KILLFOCUS", "EDIT4_SETFOCUS"}));
    EXPECT_TRUE(c("EDIT4").hasFocus());
    EXPECT_FALSE(c("EDIT4").visible());
    h.log.clear();
    h.key(c("EDIT4"), Qt::Key_Return);   // keys go to it, unseen
    h.runQueue();
    EXPECT_EQ(h.log, (Log{"EDIT4_CHANGE"}));
    // Tab goes on from the hidden box's own place in the ring, so the next stop is CHECK1 rather
    // than the first control.
    h.tab(*form);
    h.runQueue();
    EXPECT_EQ(form->focusedControl(), &c("CHECK1"));
    // Its rectangle on the window is bare surface.
    h.log.clear();
    h.clickForm(*form, 150, 60);
    h.runQueue();
    EXPECT_EQ(h.log, (Log{"TESTFORM_MOUSEUP", "TESTFORM_CLICK"}));
}

TEST_F(Events, ADisabledFormTakesNoInputButKeepsItsControlsAsTheyAre)
{
    form->setEnabled(false);
    EXPECT_FALSE(form->enabled());
    // enabled() gives the control's own setting, not the form's: EDIT1 still reports true although
    // it can take no input now, and EDIT3 was disabled from the start.
    EXPECT_TRUE(c("EDIT1").enabled());
    EXPECT_FALSE(c("EDIT3").enabled());
    h.click(c("BUTTON1"));
    h.clickForm(*form, 350, 250);
    QTest::keyClicks(c("EDIT1").widget(), "1");
    h.requestClose(*form);
    h.runQueue();
    EXPECT_EQ(h.log, Log{});
    EXPECT_EQ(c("EDIT1").text(), "");
    EXPECT_FALSE(form->closed());
    h.keyPress(c("EDIT1").widget(), Qt::Key_F5);
    EXPECT_TRUE(keyDown(VK_F5));   // the key state still sees the keyboard

    form->setEnabled(true);
    h.click(c("BUTTON1"));
    h.runQueue();
    // Only the last entry is checked, because the click also moves the focus and can log that
    // first.
    EXPECT_EQ(h.log.back(), "BUTTON1_ON");
}

TEST_F(Events, AChangeBeforeRealPausesIsPaintedAfterThemByTheLoopOrAWaitingDialog)
{
    form->show();
    // Lets the painting of the first show finish, so that it is not counted below.
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(10);
        processMessages();
    }
    setPauseHook({});   // pauses as the program takes them
    rt::test::Paints paints(form->widget());
    // -1 marks a count never taken, so both checks fail if the procedure does not get that far.
    int duringPauses = -1, inWait = -1;
    registerProcedure("BUTTON1_ON", [&] {
        c("LIST2").addItem("新しい行");
        for (int i = 0; i < 5; ++i)
            pause(20);
        duringPauses = paints.count();
        // A second change, so that something is still unpainted when the waiting loop starts.
        c("EDIT3").setText("済");
        pause(20);
        // A dialog's own loop waiting for the user.
        QEventLoop wait;
        QTimer::singleShot(100, &wait, &QEventLoop::quit);
        wait.exec();
        inWait = paints.count();
    });
    postEvent("BUTTON1", "ON");
    runEvents();
    EXPECT_EQ(duringPauses, 0) << "our own change repainted during the pauses";
    EXPECT_GT(inWait, 0) << "the change was not painted while the dialog waited";

    // And without a dialog: the loop's next pass paints it.
    registerProcedure("BUTTON1_ON", [&] {
        c("LIST2").addItem("もう一行");
        pause(20);
    });
    const int before = paints.count();
    postEvent("BUTTON1", "ON");
    runEvents();
    // runEvents alone paints nothing; the new row waits for processMessages below.
    EXPECT_EQ(paints.count(), before);
    for (int i = 0; i < 5; ++i) {
        processMessages();
        QTest::qWait(5);
    }
    EXPECT_GT(paints.count(), before) << "the change waited past the loop's pass";
}
