// The main window's definition: every control the program reaches by name, in creation order,
// at its rectangle, with the events its procedures answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "app/core/mainform_controls.h"
#include "app/core/mainform_def.h"

using namespace palvex;
using rt::ControlDef;
using rt::Kind;

namespace {

// The tests build the main window's definition with mainformDef and check it as plain data,
// without opening a window. They compare it with the list of bound controls, with sample
// rectangles and rows, and with rules that run over the whole table. This lookup hands out a
// reference into the definition, so the definition must outlive it, and it throws with the
// control's name when there is none. The order of the table counts too, as some checks compare
// positions in it.
const ControlDef& find(const rt::FormDef& f, const std::string& name)
{
    auto it = std::find_if(f.controls.begin(), f.controls.end(), [&](const ControlDef& d) { return d.name == name; });
    if (it == f.controls.end())
        throw std::runtime_error("no control " + name);
    return *it;
}

// Copies the names in table order, so a caller may sort its copy and leave the definition alone.
std::vector<std::string> names(const rt::FormDef& f)
{
    std::vector<std::string> out;
    for (const ControlDef& d : f.controls)
        out.push_back(d.name);
    return out;
}

// Tells whether the table lists the event for this control; the comparison is by text and case
// counts.
bool has(const ControlDef& d, const char* event)
{
    return std::find(d.events.begin(), d.events.end(), event) != d.events.end();
}

TEST(MainformDef, Window)
{
    const rt::FormDef f = mainformDef();
    EXPECT_EQ(f.name, "MAINFORM");
    EXPECT_EQ(f.caption, "The Palvex");
    EXPECT_EQ(f.outerW, 1024);
    EXPECT_EQ(f.outerH, 1010);
    EXPECT_TRUE(f.centred);
    // Comparing whole vectors fixes the order of the events as well as their names.
    EXPECT_EQ(f.events, (std::vector<std::string>{"START", "RESIZE", "CLICK", "MOUSEUP", "QUERYCLOSE"}));
}

// Exactly the controls the program binds, each once; the visible table starts with EDIT2 and
// ends with CHECK24, and the never-shown extras come after it.
TEST(MainformDef, HoldsEveryBoundControlOnce)
{
    const rt::FormDef f = mainformDef();
    std::vector<std::string> bound;
// The control list is a macro that applies its argument to each name; here every name becomes a
// string, so the test follows the list without a second copy of it.
#define PALVEX_NAME(n) bound.push_back(#n);
    PALVEX_MAINFORM_CONTROLS(PALVEX_NAME)
#undef PALVEX_NAME
    std::vector<std::string> defined = names(f);
    // A set drops repeats, so equal sizes mean that no name is defined twice.
    EXPECT_EQ(std::set<std::string>(defined.begin(), defined.end()).size(), defined.size());
    // Both sides are sorted because the macro's order need not be the table's; what differs
    // afterwards is a missing or surplus control.
    std::sort(defined.begin(), defined.end());
    std::sort(bound.begin(), bound.end());
    EXPECT_EQ(defined, bound);

    // Taken afresh from the definition, since the copy above has lost its creation order by
    // sorting.
    const auto order = names(f);
    EXPECT_EQ(order.front(), "EDIT2");
    // Gives the index of a name in creation order, or the table's size for a name that is not
    // there.
    auto pos = [&](const char* n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    // Seven controls follow CHECK24: in a table of 100 it would have index 92. The cast keeps the
    // subtraction signed, to match the index.
    EXPECT_EQ(pos("CHECK24"), static_cast<long>(order.size()) - 8);
    EXPECT_LT(pos("EDIT26"), pos("EDIT30"));
    EXPECT_LT(pos("COMBO4"), pos("CHECK1"));
    EXPECT_LT(pos("LIST7"), pos("TIMER1"));
    EXPECT_LT(pos("TIMER1"), pos("EDIT122"));
    EXPECT_LT(pos("EDIT171"), pos("LIST15"));
}

TEST(MainformDef, SeriesPlaces)
{
    const rt::FormDef f = mainformDef();
    struct Place { const char* name; int x, y, w, h; };
    // Many entries are the ends of a series, so a wrong step shows at the far one: EDIT2 at x 156
    // and EDIT9 at 408 are seven steps of 36 apart. Others must meet edge to edge: LIST7 ends at
    // 54 + 66 = 120, where LIST15 starts, and that ends at 186, where EDIT53 starts.
    const Place places[] = {
        {"EDIT2", 156, 36, 36, 30},    {"EDIT9", 408, 36, 36, 30},    {"EDIT11", 156, 66, 36, 42},
        {"EDIT17", 372, 66, 36, 42},   {"EDIT19", 582, 36, 36, 30},   {"EDIT26", 834, 36, 36, 30},
        {"EDIT39", 396, 252, 48, 23},  {"CHECK2", 240, 234, 12, 12},  {"CHECK4", 240, 252, 12, 12},
        {"BUTTON4", 882, 168, 120, 24}, {"BUTTON7", 882, 198, 120, 24}, {"BUTTON10", 882, 288, 120, 24},
        {"BUTTON15", 882, 318, 120, 24}, {"CHECK15", 150, 6, 12, 12},  {"RADIO1", 948, 762, 12, 12},
        {"RADIO2", 894, 762, 12, 12},  {"EDIT121", 846, 252, 24, 26}, {"BUTTON71", 882, 462, 120, 21},
        {"EDIT131", 972, 882, 24, 30}, {"EDIT139", 972, 912, 24, 30}, {"EDIT141", 564, 6, 24, 28},
        {"EDIT174", 240, 822, 30, 21}, {"EDIT177", 534, 822, 30, 21}, {"EDIT180", 822, 822, 30, 21},
        {"EDIT183", 240, 846, 30, 21}, {"EDIT186", 534, 846, 30, 21}, {"EDIT178", 696, 822, 48, 21},
        {"EDIT187", 354, 690, 36, 21}, {"CHECK23", 600, 828, 96, 12}, {"LIST7", 54, 354, 66, 326},
        {"LIST15", 120, 354, 66, 326}, {"EDIT53", 186, 354, 684, 328}, {"BUTTON62", 372, 6, 24, 24},
        {"BUTTON67", 30, 72, 18, 18},  {"EDIT63", 204, 6, 42, 18},
    };
    for (const Place& p : places) {
        const ControlDef& d = find(f, p.name);
        // The four numbers are compared as one vector, so a failure prints the whole rectangle
        // beside the expected one.
        EXPECT_EQ(std::vector<int>({d.x, d.y, d.w, d.h}), std::vector<int>({p.x, p.y, p.w, p.h})) << p.name;
    }
}

TEST(MainformDef, SomeRowsInFull)
{
    const rt::FormDef f = mainformDef();

    const ControlDef& name = find(f, "EDIT33");
    EXPECT_EQ(name.font.face, "ＭＳ Ｐゴシック");
    EXPECT_EQ(name.font.points, 14);
    EXPECT_TRUE(name.font.bold);
    EXPECT_EQ(name.fore, (rt::Rgb{0, 0, 255}));
    EXPECT_EQ(name.events, (std::vector<std::string>{"CHANGE", "SETFOCUS", "KILLFOCUS"}));

    const ControlDef& drugs = find(f, "EDIT53");
    // The full style value is compared, so a surplus flag fails as surely as a missing one.
    EXPECT_EQ(drugs.style, unsigned(rt::S_MULTILINE | rt::S_VSCROLL));
    EXPECT_EQ(drugs.font.face, "ＭＳ 明朝");
    EXPECT_EQ(drugs.events, (std::vector<std::string>{"CHANGE", "SETFOCUS"}));

    const ControlDef& marks = find(f, "LIST15");
    EXPECT_EQ(marks.kind, Kind::List);
    EXPECT_EQ(marks.style, unsigned(rt::S_MULTISEL | rt::S_NOSCROLL | rt::S_NOTABSTOP));
    EXPECT_EQ(marks.fore, (rt::Rgb{128, 128, 128}));
    EXPECT_EQ(marks.back, (rt::Rgb{241, 246, 250}));
    EXPECT_EQ(marks.events, (std::vector<std::string>{"KILLFOCUS", "CLICK"}));

    const ControlDef& timer = find(f, "TIMER1");
    EXPECT_EQ(timer.kind, Kind::Timer);
    EXPECT_EQ(timer.interval, 1000);
    EXPECT_EQ(timer.events, (std::vector<std::string>{"TIMER"}));

    EXPECT_EQ(find(f, "CHECK19").text, " 保険医療機関へ疑義照会した上で調剤");
    EXPECT_EQ(find(f, "CHECK20").text, " 保険医療機関へ情報提供");
    EXPECT_EQ(find(f, "CHECK20").fore, (rt::Rgb{0, 0, 128}));
    EXPECT_EQ(find(f, "BUTTON136").text, "Network");
    EXPECT_TRUE(find(f, "BUTTON136").font.italic);
    EXPECT_EQ(find(f, "EDIT32").back, (rt::Rgb{251, 224, 252}));
    EXPECT_EQ(find(f, "EDIT49").back, (rt::Rgb{204, 249, 155}));
    EXPECT_EQ(find(f, "EDIT66").back, (rt::Rgb{255, 255, 255}));
    EXPECT_EQ(find(f, "EDIT30").back, (rt::Rgb{241, 246, 250}));   // a label cell is pale
    // nullopt means that the table gives no background of its own, which differs from giving white
    // as EDIT66 does.
    EXPECT_EQ(find(f, "EDIT31").back, std::nullopt);
    EXPECT_EQ(find(f, "EDIT64").style, unsigned(rt::S_MULTILINE | rt::S_READONLY));
    EXPECT_EQ(find(f, "LIST2").style, unsigned(rt::S_SORTED | rt::S_VSCROLL));
    EXPECT_EQ(find(f, "BUTTON17").text, "開  く");
}

// The rules the table states about itself.
TEST(MainformDef, StateAndStyleRules)
{
    const rt::FormDef f = mainformDef();
    // The loop collects these names while it checks each control, and the exact sets are compared
    // after it; a control that becomes hidden or single-line must therefore be added to the lists
    // below.
    std::set<std::string> hidden, singleLine;
    for (const ControlDef& d : f.controls) {
        if (!d.shown)
            hidden.insert(d.name);
        if (d.kind == Kind::Edit && !(d.style & rt::S_MULTILINE))
            singleLine.insert(d.name);
        // An edit that answers CHANGE must be multi-line, so none of the six single-line edits
        // listed below may have that event.
        if (d.kind == Kind::Edit && has(d, "CHANGE")) {
            EXPECT_TRUE(d.style & rt::S_MULTILINE) << d.name;
        }
        // A label cell is shown and disabled and answers no event.
        if (d.kind == Kind::Edit && d.shown && !d.enabled) {
            EXPECT_TRUE(d.events.empty()) << d.name;
        }
        // Everything shown lies inside the client area of a 1024 x 1010 window.
        if (d.shown && d.kind != Kind::Combo) {
            // The limits come to 1018 across and 982 down: the frame takes 3 on each side and the
            // caption 22 from the height. Combos are left out of this check.
            EXPECT_LE(d.x + d.w, 1024 - 2 * 3) << d.name;
            EXPECT_LE(d.y + d.h, 1010 - 22 - 2 * 3) << d.name;
        }
    }
    EXPECT_EQ(singleLine, (std::set<std::string>{"EDIT38", "EDIT39", "EDIT40", "EDIT43", "EDIT45", "EDIT66"}));
    EXPECT_EQ(hidden, (std::set<std::string>{"CHECK5", "EDIT58", "CHECK8", "CHECK9", "CHECK10", "CHECK11",
                                             "CHECK12", "CHECK13", "CHECK14", "CHECK15", "LIST2", "TIMER1",
                                             "BUTTON17", "BUTTON62", "BUTTON63", "BUTTON65", "BUTTON66",
                                             "BUTTON67", "EDIT63"}));
    // Hidden and disabled are separate flags, so being in the hidden set does not prove these
    // disabled.
    for (const char* n : {"CHECK8", "CHECK15", "BUTTON62", "BUTTON63", "EDIT63"})
        EXPECT_FALSE(find(f, n).enabled) << n;
    for (const char* n : {"CHECK5", "CHECK8", "CHECK12", "LIST2"})
        EXPECT_TRUE(find(f, n).events.empty()) << n;
}

} // namespace
