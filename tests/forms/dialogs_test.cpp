// Message and input boxes, pauses and the key state.
#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/forms/test_form.h"
#include "tests/support/harness.h"

using namespace rt;
using rt::test::Harness;

// Checks message boxes, input boxes, the held-key state and one pass of the main loop. The harness
// stands in for the user in the first tests: answers are queued before the call, and each box
// shown is kept in h.dialogs.shown for inspection afterwards. Errors and pauses are recorded by
// the harness too, so nothing has to be watched live. The last test removes the dialog provider
// and drives real Qt boxes, which must give the same return codes and obey the same byte limit.
TEST(Dialogs, MessageBoxesReturnTheScriptedAnswerAndAreKept)
{
    Harness h;
    auto form = h.build(testForm(), false);
    // Answers are taken in the order queued, one for each box, so both must be in place before the
    // first msgBox call.
    h.answer(IDNO);
    h.answer(IDCANCEL);
    EXPECT_EQ(msgBox("保存しますか？", MB_YESNO | MB_ICONQUESTION, "保存", form.get()), IDNO);
    EXPECT_EQ(msgBox("終了しますか？\r\n変更は失われます。", MB_YESNOCANCEL | MB_ICONQUESTION, "caution!"), IDCANCEL);
    ASSERT_EQ(h.dialogs.shown.size(), 2u);
    EXPECT_EQ(h.dialogs.shown[0].title, "保存");
    EXPECT_EQ(h.dialogs.shown[0].buttons(), MB_YESNO);
    EXPECT_EQ(h.dialogs.shown[0].icon(), MB_ICONQUESTION);
    EXPECT_EQ(h.dialogs.shown[0].owner, form.get());
    EXPECT_EQ(h.dialogs.shown[1].text, "終了しますか？\r\n変更は失われます。");
    EXPECT_EQ(h.dialogs.shown[1].buttons(), MB_YESNOCANCEL);
}

TEST(Dialogs, InputBoxCancelAndTheSixtyFourByteLimit)
{
    Harness h;
    h.answerInput("\x1b");
    // The limit of 64 leaves 24 bytes after the 40 letters: twelve kanji at two bytes each, so the
    // last four of the sixteen are dropped.
    h.answerInput(std::string(40, 'A') + "山田太郎山田太郎山田太郎山田太郎");   // 40 + 32 bytes
    EXPECT_EQ(inputBox("氏名を入力して下さい", "入力", "山田"), "\x1b");
    EXPECT_EQ(inputBox("氏名を入力して下さい", "入力"), std::string(40, 'A') + "山田太郎山田太郎山田太郎");
    EXPECT_EQ(h.dialogs.shown[0].defaultText, "山田");
    EXPECT_TRUE(h.dialogs.shown[0].input);
}

TEST(Dialogs, NoProcedureRunsWhileABoxIsUp)
{
    Harness h;
    std::vector<std::string> log;
    registerProcedure("EDIT1_CHANGE", [&] { log.push_back("change"); });
    registerProcedure("BUTTON1_ON", [&] {
        msgBox("確認", MB_OK | MB_ICONINFORMATION, "OK?");
        log.push_back("after box");
    });
    // The event is posted while BUTTON1_ON is still inside msgBox. It has to wait in the queue
    // until that procedure ends, hence "after box" comes before "change".
    h.dialogs.whileShown = [&](const rt::test::ShownBox&) { postEvent("EDIT1", "CHANGE"); };
    h.answer(IDOK);
    postEvent("BUTTON1", "ON");
    runEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"after box", "change"}));
}

TEST(KeyState, KeysAreDownFromPressToReleaseIgnoringAutoRepeat)
{
    Harness h;
    auto form = h.build(testForm());
    QWidget* w = form->control("EDIT5").widget();
    h.focus(form->control("EDIT5"));
    h.keyPress(w, Qt::Key_F1);
    EXPECT_TRUE(keyDown(VK_F1));
    h.keyRelease(w, Qt::Key_F1, 0, true);   // auto-repeat sends a release while held
    EXPECT_TRUE(keyDown(VK_F1));
    h.keyPress(w, Qt::Key_F1, 0, true);
    h.keyRelease(w, Qt::Key_F1);
    EXPECT_FALSE(keyDown(VK_F1));

    h.keyPress(w, Qt::Key_Insert);
    h.keyPress(w, Qt::Key_ScrollLock);
    EXPECT_TRUE(keyDown(VK_INSERT));
    EXPECT_TRUE(keyDown(VK_SCROLL));
    // A key released while another application is active sends no release here, so losing
    // activation must clear every held key.
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    EXPECT_FALSE(keyDown(VK_INSERT));
    EXPECT_FALSE(keyDown(VK_SCROLL));
}

TEST(Loop, APassRunsTheQueueThenThePollThenPauses)
{
    Harness h;
    std::vector<std::string> log;
    registerProcedure("EDIT1_CHANGE", [&] { log.push_back("event"); });
    postEvent("EDIT1", "CHANGE");
    h.holdKey(VK_F2);
    loopPass([&] {
        if (keyDown(VK_F2))
            log.push_back("poll F2");
        // Thrown after the poll has logged, so the test also shows that the error does not skip
        // the pause of 20.
        throw Error(ERR_OVERFLOW);   // a loop step's error goes to the handler; the pass goes on
    });
    EXPECT_EQ(log, (std::vector<std::string>{"event", "poll F2"}));
    EXPECT_EQ(h.errors, std::vector<int>{ERR_OVERFLOW});
    EXPECT_EQ(h.pauses, std::vector<int>{20});
}

// The Qt boxes of the program itself, answered by a user typing and clicking.
TEST(QtDialogs, AnswersMapToTheSystemsCodesAndTheInputStopsAtSixtyFourBytes)
{
    rt::test::app();
    setDialogProvider(nullptr);
    // The box blocks its caller, so the action must be scheduled before the call; the timer then
    // fires inside the box's own event loop.
    auto whenUp = [](std::function<void(QWidget*)> act) {
        QTimer::singleShot(0, [act] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            act(w);
        });
    };
    whenUp([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        // The CR LF of the program's text reaches Qt as a single LF.
        EXPECT_EQ(box->text(), "保存しますか？\n変更は失われます。");
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(msgBox("保存しますか？\r\n変更は失われます。", MB_YESNOCANCEL | MB_ICONQUESTION, "保存"), IDNO);

    whenUp([](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), "山田");
        edit->selectAll();
        // Each 薬 counts as two bytes, not the three of its UTF-8 form. After 60 bytes only "abcd"
        // fits, and "ef" is refused during typing, before OK is clicked.
        rt::test::typeInto(edit, QString(30, QChar(u'薬')) + "abcdef");   // 60 + 6 bytes typed
        EXPECT_EQ(edit->text(), QString(30, QChar(u'薬')) + "abcd");
        w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    std::string thirty;
    for (int i = 0; i < 30; ++i)
        thirty += "薬";
    EXPECT_EQ(inputBox("氏名", "入力", "山田"), thirty + "abcd");

    whenUp([](QWidget* w) { w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click(); });
    EXPECT_EQ(inputBox("氏名", "入力"), "\x1b");
}
