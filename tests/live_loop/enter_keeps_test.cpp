// Enter typed through the X server down the patient boxes of the main window, each of which
// selects its whole text on entry: a second pass keeps what the first one entered, and the save
// stores it.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "app/core/module.h"
#include "app/store/store.h"
#include "runtime/forms/events.h"
#include "runtime/text/text.h"
#include "tests/live_loop/live_loop_fixture.h"

using namespace palvex;
using palvex::test::LiveLoopTest;

namespace {

class EnterKeeps : public LiveLoopTest {
protected:
    void SetUp() override
    {
        LiveLoopTest::SetUp();
        if (IsSkipped())
            return;
        registerStoreProcedures();
        // The save's status form: 済.
        rt::setModalDriver([this](rt::Form& f) {
            ASSERT_EQ(f.name(), "FORM13");
            h.click(f.control("BUTTON142"));
        });
        M.EDIT50->setText("令和06年06月03日");
        M.EDIT53->setText("Rp1　カロナール錠２００ｍｇ　３錠\r\n　　分３　毎食後　５日分");
    }
    void TearDown() override
    {
        rt::setModalDriver({});
        LiveLoopTest::TearDown();
    }

    // The user clicks into a box and the loop settles the focus there (its text selected).
    void clickInto(rt::Control& box)
    {
        act(clickAt(onScreen(box)), 0);
        ASSERT_TRUE(loopUntil([&] { return box.hasFocus(); }, 3000)) << box.name();
        loopFor(400);
    }

    // Keys at a person's pace ("\n": Return), then the loop runs until the focus has left every
    // box.
    void typeDown(const std::string& text)
    {
        QStringList args{"key", "--delay", "150"};
        for (char c : text)
            args << (c == '\n' ? QString("Return") : c == '-' ? QString("minus") : QString(QChar(c)));
        act(args, 0);
        ASSERT_TRUE(loopUntil([] { return M.MAINFORM->focusedControl() == nullptr; }, 10000));
        loopFor(300);
    }

    // Lines 3 to 6 of the stored prescription of `name`, after the save.
    std::vector<std::string> savedPatientLines(const std::string& name)
    {
        h.answer(rt::IDYES);
        BUTTON16_ON();
        h.runQueue();
        const std::string stored = bytes("SYO_DATA/2024_06_03_" + name + ".palv");
        std::vector<std::string> lines;
        for (size_t at = 0; at < stored.size();) {
            const size_t end = stored.find("\r\n", at);
            lines.push_back(rt::fromSjis(stored.substr(at, end == std::string::npos ? std::string::npos : end - at)));
            at = end == std::string::npos ? stored.size() : end + 2;
        }
        if (lines.size() < 6)
            return lines;
        return {lines.begin() + 2, lines.begin() + 6};
    }
};

TEST_F(EnterKeeps, TypedPatientBoxesKeepTheirTextsWhenEnterGoesDownThemAgain)
{
    clickInto(*M.EDIT31);
    typeDown("PT-01\nyamada\nYAMADA\n42\n");
    ASSERT_EQ(M.EDIT31->text() + "|" + M.EDIT71->text() + "|" + M.EDIT33->text() + "|" + M.EDIT35->text(),
              "PT-01|yamada|YAMADA|42");
    // As after correcting the ID: down the chain again from the ID, Enter in each box.
    clickInto(*M.EDIT31);
    typeDown("\n\n\n\n");

    EXPECT_EQ(savedPatientLines("YAMADA"), (std::vector<std::string>{"PT-01", "yamada", "YAMADA", "42"}));
}

// The name and reading as a loaded prescription writes them, the age computed from the birth
// date by Enter in the issue date (which that Enter keeps too).
TEST_F(EnterKeeps, ComputedAgeAndJapaneseTextsKeptByEnter)
{
    M.EDIT31->setText("000123");
    M.EDIT71->setText("ﾔﾏﾀﾞ ﾀﾛｳ");
    M.EDIT33->setText("山田　太郎");
    M.COMBO1->setListIndex(2);   // 昭和
    M.COMBO2->setListIndex(45);
    M.COMBO3->setListIndex(3);
    M.COMBO4->setListIndex(12);
    clickInto(*M.EDIT50);
    typeDown("\n");
    ASSERT_EQ(M.EDIT50->text(), "令和06年06月03日");
    ASSERT_EQ(M.EDIT35->text(), "54");
    clickInto(*M.EDIT31);
    typeDown("\n\n\n\n");

    EXPECT_EQ(savedPatientLines("山田　太郎"), (std::vector<std::string>{"000123", "ﾔﾏﾀﾞ ﾀﾛｳ", "山田　太郎", "54"}));
}

} // namespace
