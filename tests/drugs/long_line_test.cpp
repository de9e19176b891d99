// A drug set with a line of a megabyte (a damaged file): the menu, the editor and the use button
// answer at once (within what the same acts take over ordinary lines), the use button and the
// editor name the file and the line, and nothing changes.
// The longest line a set may hold is applied, just as quickly.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "app/master/drug_files.h"
#include "runtime/files/text_file.h"
#include "tests/drugs/drug_fixture.h"
#include "tests/support/seams.h"

using namespace palvex;
using namespace palvex::test;

namespace {

class DrugLongLine : public DrugTest {
protected:
    void SetUp() override
    {
        DrugTest::SetUp();
        M.EDIT53->setText("前回の薬 1\r\n前回の薬 2");
    }
    static double seconds(std::chrono::steady_clock::time_point from)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    }
};

TEST_F(DrugLongLine, AMegabyteLineIsRefusedAtOnceAndTheLongestThatFitsIsApplied)
{
    // The fixture's drug line is the head of the damaged one; its run of letters is repeated
    // out to a megabyte here rather than kept in the tree.
    copyFixture("drugs/SET_long_line", "DEF_DATA/SET_3");
    const std::string headFile = bytes("DEF_DATA/SET_3");
    const std::vector<std::string_view> head = rt::sjisLines(headFile);
    ASSERT_EQ(head.size(), 3u);
    const std::string crlf = "\r\n";
    std::string longLine(head[1]);
    while (longLine.size() < 1000000)
        longLine += "0123456789ABCDEFGHIJ";
    longLine.resize(1000000);
    const std::string fixture = std::string(head[0]) + crlf + longLine + crlf + std::string(head[2]) + crlf;
    const std::vector<std::string_view> lines = rt::sjisLines(fixture);

    struct Case {
        const char* what;
        std::string file;
        int tooLong;            // the line the message names; 0: the set is applied
    };
    const Case cases[] = {
        {"a drug line of 1 000 000 bytes", fixture, 2},
        {"a name line of 1 000 000 bytes", std::string(lines[1]) + crlf + std::string(lines[2]) + crlf, 1},
        {"a drug line as long as a set may hold",
         std::string(lines[0]) + crlf + std::string(lines[1].substr(0, DRUG_SET_LINE_MAX_BYTES)) + crlf +
             std::string(lines[2]) + crlf,
         0},
    };
    // What the same acts take over the set's ordinary lines, measured in this run: a loaded
    // machine slows both alike, a line a megabyte long must not add more than a little.
    writeBytes("DEF_DATA/SET_3", headFile);
    settle();
    const auto refStart = std::chrono::steady_clock::now();
    openMenu();
    clickOnMenu("BUTTON44");
    ASSERT_NE(drugEditorForm(), nullptr);
    h.click(drugEditorForm()->control("BUTTON52"));
    h.runQueue();
    const double bound = std::max(1.0, 0.5 + 4 * seconds(refStart));
    unloadDrugForms();
    M.MAINFORM->setEnabled(true);
    RecordProperty("bound_ms", int(bound * 1000));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes("DEF_DATA/SET_3", c.file);
        const std::string textBefore = M.EDIT53->text();
        settle();
        rt::setModalDriver([this](rt::Form& f) {
            rt::runEvents();
            h.click(f.control("BUTTON116"));   // いいえ
        });
        const auto start = std::chrono::steady_clock::now();

        openMenu();
        const std::string caption = drugMenuForm()->control("BUTTON34").text();
        EXPECT_LE(rt::lenB(caption), int(DRUG_SET_LINE_MAX_BYTES));
        EXPECT_EQ(caption.substr(0, 9), c.tooLong == 1 ? "アムロ" : "長い行");

        if (c.tooLong) {
            const std::string message = "「DEF_DATA/SET_3」の " + std::to_string(c.tooLong) +
                                        " 行目が長すぎるため、この薬剤セットを表示できません。   \r\n\r\n" +
                                        "ファイルの内容を確認して下さい。   ";
            rt::setModalDriver([](rt::Form& f) {
                ADD_FAILURE() << f.name() << " shown for a set it cannot show";
                f.close();
            });
            h.answer(rt::IDOK);
            clickOnMenu("BUTTON34");   // use set 3
            h.answer(rt::IDOK);
            clickOnMenu("BUTTON44");   // SET of set 3
            EXPECT_LT(seconds(start), bound);
            ASSERT_EQ(h.dialogs.titles(), (std::vector<std::string>{"長すぎる行", "長すぎる行"}));
            EXPECT_EQ(h.dialogs.shown[0].text, message);
            EXPECT_EQ(h.dialogs.shown[1].text, message);
            EXPECT_EQ(drugEditorForm(), nullptr);
            ASSERT_NE(drugMenuForm(), nullptr);
            EXPECT_TRUE(drugMenuForm()->visible());
            EXPECT_EQ(flag(), flagBytes("0"));
            EXPECT_EQ(M.EDIT53->text(), textBefore);
            EXPECT_EQ(M.CHANGE_COUNT, 0);
        } else {
            clickOnMenu("BUTTON34");   // FORM9, answered いいえ
            clickOnMenu("BUTTON44");   // the editor shows the set; back
            ASSERT_NE(drugEditorForm(), nullptr);
            EXPECT_EQ(rt::lenB(drugEditorForm()->control("EDIT98").text()),
                      int(DRUG_SET_LINE_MAX_BYTES + 2 + lines[2].size()));
            h.click(drugEditorForm()->control("BUTTON52"));
            h.runQueue();
            rt::setModalDriver([this](rt::Form& f) {
                rt::runEvents();
                h.click(f.control("BUTTON115"));   // はい
            });
            clickOnMenu("BUTTON34");
            EXPECT_LT(seconds(start), bound);
            EXPECT_TRUE(h.dialogs.shown.empty());
            EXPECT_EQ(rt::toSjis(M.EDIT53->text()),
                      std::string(lines[1].substr(0, DRUG_SET_LINE_MAX_BYTES)) + crlf + std::string(lines[2]));
            EXPECT_EQ(M.CHANGE_COUNT, 1);
        }
        EXPECT_EQ(bytes("DEF_DATA/SET_3"), c.file);
        rt::setModalDriver(nullptr);
        unloadDrugForms();
        M.MAINFORM->setEnabled(true);
    }
}

} // namespace
