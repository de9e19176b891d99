// A character read with a pair mark (0xEEE0 髙), through the X server: one Backspace takes it
// whole, and what the program copies reaches other programs without the mark (xclip reads it
// as they do) while the program's own paste gives the original bytes back.
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QWidget>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "app/core/module.h"
#include "runtime/forms/control_def.h"
#include "runtime/text/text.h"
#include "tests/live_loop/live_loop_fixture.h"

using namespace palvex;
using palvex::test::LiveLoopTest;

namespace {

const std::string kName = "\xEE\xE0\xED\x95\x81\x40\xED\x40\x8E\x71";   // 髙﨑　纊子

bool hasPairMark(const std::string& utf8)
{
    return utf8.find("\xF3\xA0\x84") != std::string::npos || utf8.find("\xF3\xA0\x85") != std::string::npos ||
           utf8.find("\xF3\xA0\x86") != std::string::npos || utf8.find("\xF3\xA0\x87") != std::string::npos;
}

// A form of one one-line box.
rt::FormDef lineForm()
{
    rt::FormDef f;
    f.name = "LINEFORM";
    f.caption = "一行";
    f.outerW = 306;
    f.outerH = 88;
    f.font = {"ＭＳ ゴシック", 14};
    rt::ControlDef box;
    box.name = "EDIT1";
    box.kind = rt::Kind::Edit;
    box.x = 10, box.y = 10, box.w = 280, box.h = 30;
    f.controls.push_back(box);
    return f;
}

class MarkedText : public LiveLoopTest {
protected:
    void SetUp() override
    {
        LiveLoopTest::SetUp();
        if (!IsSkipped() && QStandardPaths::findExecutable("xclip").isEmpty())
            GTEST_SKIP() << "needs xclip";
    }

    // What another program reads from the selection (clipboard or primary), while the loop
    // serves it.
    std::string otherProgramReads(const char* selection)
    {
        std::string out;
        std::atomic<bool> done{false};
        std::thread reader([&] {
            const std::string cmd = std::string("timeout 20 xclip -o -selection ") + selection + " 2>/dev/null";
            if (FILE* p = popen(cmd.c_str(), "r")) {
                char buf[256];
                for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
                    out.append(buf, n);
                pclose(p);
            }
            done = true;
        });
        loopUntil([&] { return done.load(); }, 25000);
        reader.join();
        return out;
    }

    void clickInto(rt::Control& box, QPoint at = {-1, -1})
    {
        act(clickAt(onScreen(box, at)), 0);
        ASSERT_TRUE(loopUntil([&] { return box.hasFocus(); }, 3000));
        loopFor(300);
    }

    // Copied by key, then only selected; pasted back by key.
    void copyAndPasteBack(rt::Control& box)
    {
        const std::string name = rt::fromSjis(kName);
        box.setText(name);
        clickInto(box);
        box.setSel(0, rt::lenChars(name));
        act({"key", "ctrl+c"}, 300);
        const std::string copied = otherProgramReads("clipboard");
        EXPECT_EQ(copied, rt::withoutPairMarks(name));
        EXPECT_FALSE(hasPairMark(copied));

        act({"key", "End", "key", "shift+Home"}, 300);   // a selection by keys, left in the primary selection
        EXPECT_GT(box.selLength(), 0);
        const std::string selected = otherProgramReads("primary");
        EXPECT_FALSE(selected.empty());
        EXPECT_FALSE(hasPairMark(selected)) << selected;
        EXPECT_NE(rt::withoutPairMarks(name).find(selected), std::string::npos) << selected;

        box.setText("");
        clickInto(box);
        act({"key", "ctrl+v"}, 300);
        EXPECT_EQ(rt::toSjis(box.text()), kName);
    }
};

TEST_F(MarkedText, OneBackspaceTakesTheCharacterWithItsMark)
{
    rt::Control& box = *M.EDIT33;   // the patient's name
    box.setText(rt::fromSjis("\x8E\x52\xEE\xE0"));   // 山髙
    clickInto(box);
    act({"key", "End", "key", "BackSpace"}, 500);
    EXPECT_EQ(box.text(), "山");
    EXPECT_EQ(rt::toSjis(box.text()), "\x8E\x52");
}

TEST_F(MarkedText, CopiesLeaveWithoutTheMarkAndPasteBackWithIt)
{
    {
        SCOPED_TRACE("multi-line");
        copyAndPasteBack(*M.EDIT33);
    }
    {
        SCOPED_TRACE("one-line");
        std::unique_ptr<rt::Form> form = h.build(lineForm());
        loopFor(300);
        copyAndPasteBack(form->control("EDIT1"));
    }
}

} // namespace
