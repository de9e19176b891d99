// The Tab ring of the main window as the user walks it: real Tab key presses from the first
// box, the focus through every shown, enabled control in creation order, then
// the window itself, then the first box again; Shift+Tab walks the same ring backwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "app/core/module.h"
#include "tests/appsupport/app_fixture.h"

namespace palvex::test {
namespace {

// "EDIT2" ... "EDIT9" for series("EDIT", 2, 9).
std::vector<std::string> series(const std::string& kind, int first, int last)
{
    std::vector<std::string> out;
    for (int n = first; n <= last; ++n)
        out.push_back(kind + std::to_string(n));
    return out;
}

// The controls the focus visits, in creation order: label cells, hidden and disabled controls
// the timer and the two mark columns, which have no Tab stop, are passed over.
std::vector<std::string> expectedRing()
{
    const std::vector<std::vector<std::string>> groups = {
        series("EDIT", 2, 9), series("EDIT", 11, 17), series("EDIT", 19, 26),
        {"EDIT31", "EDIT33", "EDIT35", "EDIT42", "EDIT44", "EDIT48"},
        series("COMBO", 1, 4), series("CHECK", 1, 4), {"CHECK6", "EDIT50", "COMBO5", "COMBO6", "COMBO7"},
        series("BUTTON", 1, 4), series("BUTTON", 7, 10),
        {"EDIT59", "BUTTON15", "CHECK7", "EDIT53", "EDIT62", "BUTTON16", "BUTTON18", "BUTTON19", "BUTTON20",
         "BUTTON21", "BUTTON25", "EDIT71", "RADIO1", "RADIO2", "BUTTON26", "BUTTON30", "BUTTON54", "COMBO10",
         "BUTTON68", "EDIT110", "EDIT112", "EDIT114"},
        series("EDIT", 115, 121), series("BUTTON", 69, 71),
        {"CHECK17", "BUTTON72", "CHECK18", "CHECK19", "CHECK20"},
        series("EDIT", 124, 141),
        {"BUTTON117", "BUTTON132", "BUTTON136", "EDIT28", "BUTTON149", "COMBO13", "COMBO14"},
        series("EDIT", 172, 187), series("CHECK", 21, 24),
    };
    std::vector<std::string> ring;
    for (const auto& g : groups)
        ring.insert(ring.end(), g.begin(), g.end());
    return ring;
}

class TabRing : public MainformTest {
protected:
    void SetUp() override
    {
        MainformTest::SetUp();
        runStart();
    }

    std::string focusName()
    {
        rt::Control* c = mainform->focusedControl();
        return c ? c->name() : "MAINFORM";
    }

    // The names joined, so a failure shows the whole ring.
    static std::string joined(const std::vector<std::string>& names)
    {
        std::string out;
        for (const std::string& n : names)
            out += (out.empty() ? "" : " ") + n;
        return out;
    }

    // The focus after each key press, until it is back on `start` (at most `limit` presses).
    std::vector<std::string> walk(const std::string& start, bool back, size_t limit)
    {
        std::vector<std::string> seen;
        while (seen.size() < limit) {
            h.tab(*mainform, back);
            h.runQueue();
            seen.push_back(focusName());
            if (seen.back() == start)
                break;
        }
        return seen;
    }
};

TEST_F(TabRing, TabWalksEveryControlInCreationOrderAndComesBack)
{
    std::vector<std::string> ring = expectedRing();
    h.focus(*M.EDIT2);
    h.runQueue();
    ASSERT_EQ(focusName(), "EDIT2");

    std::vector<std::string> forward(ring.begin() + 1, ring.end());
    forward.push_back("MAINFORM");
    forward.push_back("EDIT2");
    EXPECT_EQ(joined(walk("EDIT2", false, forward.size() + 5)), joined(forward));

    std::vector<std::string> backward(ring.rbegin(), ring.rend());
    backward.insert(backward.begin(), "MAINFORM");   // Shift+Tab from the first box: the window
    EXPECT_EQ(joined(walk("EDIT2", true, backward.size() + 5)), joined(backward));
}

} // namespace
} // namespace palvex::test
