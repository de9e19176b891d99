/*
 * Builds the description of the main window as plain data: one FormDef holding the form's own
 * settings and a list of ControlDef rows. Small helpers make a row of a given kind, wrappers such
 * as with() and hidden() change one property of it, and series() repeats a row at a fixed pitch.
 * mainformDef() collects the rows in its list and finishes with a pass that fills in missing back
 * colours. Positions are absolute, so neighbouring controls stay aligned only because their
 * numbers agree.
 */
#include "app/core/mainform_def.h"

#include "runtime/paint/picture.h"

namespace palvex {

using rt::ControlDef;
using rt::FontDef;
using rt::Kind;
using rt::Rgb;
using namespace rt; // style bits

namespace {

using Events = std::vector<std::string>;
// Event names are half of a procedure's name: BUTTON25 with ON leads to the procedure registered
// as BUTTON25_ON. A name changed here or in a row must change in the registration too. The lists
// are filled during static initialisation, so mainformDef() must not be called from another file's
// static initialiser.
const Events NONE{};
const Events ON{"ON"};
const Events CHANGE{"CHANGE"};
const Events CSK{"CHANGE", "SETFOCUS", "KILLFOCUS"};
// For boxes that need no work when the focus leaves them, such as EDIT53; CSK adds KILLFOCUS for
// the others.
const Events CS{"CHANGE", "SETFOCUS"};
const Events MARKS{"KILLFOCUS", "CLICK"};

constexpr unsigned ML = S_MULTILINE;
// A box that selects its whole text on entry and takes Enter as the end of the entry: Enter
// keeps the text it selected.
constexpr unsigned ENTRY = S_MULTILINE | S_ENTERENDS;
constexpr unsigned LABEL = S_MULTILINE | S_CENTRED;

const FontDef MINCHO10{"ＭＳ 明朝", 10};
const FontDef MINCHO12{"ＭＳ 明朝", 12};
const FontDef MINCHO13{"ＭＳ 明朝", 13};
const FontDef MINCHO14{"ＭＳ 明朝", 14};
const FontDef MINCHO16{"ＭＳ 明朝", 16};
const FontDef MINCHO17{"ＭＳ 明朝", 17};
const FontDef GOTHIC13{"ＭＳ ゴシック", 13};
const FontDef GOTHIC20{"ＭＳ ゴシック", 20};
const FontDef PGOTHIC12{"ＭＳ Ｐゴシック", 12};


// Shorthands for the rows; every other property keeps its default.
ControlDef ctl(Kind k, const char* n, int x, int y, int w, int h, unsigned style, const Events& ev)
{
    ControlDef d;
    d.name = n;
    d.kind = k;
    d.x = x, d.y = y, d.w = w, d.h = h;
    d.style = style;
    d.events = ev;
    return d;
}
ControlDef edit(const char* n, int x, int y, int w, int h, unsigned style, const Events& ev = NONE)
{
    return ctl(Kind::Edit, n, x, y, w, h, style, ev);
}
// A label cell: a shown, disabled edit box that code writes once.
ControlDef label(const char* n, int x, int y, int w, int h, unsigned style = LABEL)
{
    // The style passed in replaces LABEL as a whole. A caller giving S_NONE therefore loses both
    // the multi-line and the centring bit, and one that wants to add a bit has to write LABEL |
    // S_NOWRAP, as EDIT36 does.
    ControlDef d = ctl(Kind::Edit, n, x, y, w, h, style, NONE);
    d.enabled = false;
    return d;
}
ControlDef button(const char* n, int x, int y, int w, int h) { return ctl(Kind::Button, n, x, y, w, h, S_NONE, ON); }
ControlDef check(const char* n, int x, int y, int w = 12, int h = 12, const Events& ev = ON)
{
    return ctl(Kind::Check, n, x, y, w, h, S_NONE, ev);
}
// The height is far more than the closed box takes: COMBO1 is 294 high at y 174, although the next
// row of boxes starts at y 198. Don't use it to judge whether controls overlap.
ControlDef combo(const char* n, int x, int y, int w, int h, FontDef f = MINCHO16)
{
    ControlDef d = ctl(Kind::Combo, n, x, y, w, h, S_NONE, CHANGE);
    d.font = f;
    return d;
}
// A mark column beside the drug text.
ControlDef markColumn(const char* n, int x)
{
    // Top edge and font are the same as EDIT53's (y 354, MINCHO17), which keeps the marks level
    // with the lines of the drug text. Change them in both places together.
    ControlDef d = ctl(Kind::List, n, x, 354, 66, 326, S_MULTISEL | S_NOSCROLL | S_NOTABSTOP, MARKS);
    d.font = MINCHO17;
    d.fore = rt::colour::grey;
    d.back = rt::colour::pale;
    return d;
}
// The wrappers take the row by value and hand back the changed copy, so they nest freely and leave
// a shared template as it was. Each sets a different field, so their nesting order makes no
// difference. This one replaces the whole font, including the one combo() sets.
ControlDef with(ControlDef d, FontDef f) { d.font = f; return d; }
ControlDef fore(ControlDef d, Rgb c) { d.fore = c; return d; }
ControlDef back(ControlDef d, Rgb c) { d.back = c; return d; }
// Clears only the shown flag. BUTTON17 is hidden yet still enabled; a row that should be both
// hidden and disabled needs both wrappers.
ControlDef hidden(ControlDef d) { d.shown = false; return d; }
ControlDef disabled(ControlDef d) { d.enabled = false; return d; }
ControlDef caption(ControlDef d, const char* t) { d.text = t; return d; }

// A numbered series at a fixed pitch: prefix+first .. prefix+first+count-1.
void series(std::vector<ControlDef>& out, const char* prefix, int first, int count, ControlDef tmpl,
            int dx, int dy)
{
    // Every position is counted from the template's own, not from the previous control. With x 156
    // and dx 36, EDIT2 stands at 156, EDIT3 at 192 and EDIT9 at 408. The template's name is left
    // empty because the names come from prefix and number.
    const int x0 = tmpl.x, y0 = tmpl.y;
    rt::addSeries(out, prefix, first, count, tmpl, [&](int i, ControlDef& d) {
        d.x = x0 + dx * i;
        d.y = y0 + dy * i;
    });
}

} // namespace

// Creates no widget; it only returns the description by value. The right-hand column ends at x
// 1002 and the lowest buttons at y 970, within the 1024 by 1010 outer size, so there is little
// room to move anything outwards.
rt::FormDef mainformDef()
{
    rt::FormDef f;
    f.name = "MAINFORM";
    f.caption = "The Palvex";
    f.outerW = 1024;
    f.outerH = 1010;
    f.minimiseButton = true;
    f.centred = true;
    f.back = rt::colour::white;
    f.font = {"ＭＳ Ｐゴシック", 14};
    f.events = {"START", "RESIZE", "CLICK", "MOUSEUP", "QUERYCLOSE"};

    auto& c = f.controls;
    // Eight boxes of 36 end at 156 + 288 = 444, the same right edge as the 288-wide boxes below,
    // such as EDIT31.
    series(c, "EDIT", 2, 8, edit("", 156, 36, 36, 30, ML, CSK), 36, 0);
    series(c, "EDIT", 11, 7, edit("", 156, 66, 36, 42, ML, CSK), 36, 0);
    series(c, "EDIT", 19, 8, edit("", 582, 36, 36, 30, ML, CSK), 36, 0);
    c.push_back(label("EDIT30", 54, 108, 102, 18));
    c.push_back(edit("EDIT31", 156, 108, 288, 18, ENTRY, CSK));
    c.push_back(back(label("EDIT32", 54, 144, 102, 30), {251, 224, 252}));
    c.push_back(fore(with(edit("EDIT33", 156, 144, 288, 30, ENTRY, CSK), {"ＭＳ Ｐゴシック", 14, true}), rt::colour::blue));
    c.push_back(back(label("EDIT34", 54, 198, 102, 24), {253, 233, 210}));
    c.push_back(edit("EDIT35", 156, 198, 54, 24, ENTRY, CSK));
    c.push_back(label("EDIT36", 54, 174, 102, 24, LABEL | S_NOWRAP));
    c.push_back(label("EDIT37", 54, 222, 102, 54));
    series(c, "EDIT", 38, 2, label("", 396, 228, 48, 23, S_NONE), 0, 24);
    c.push_back(label("EDIT40", 456, 108, 126, 24, S_NONE));
    c.push_back(label("EDIT41", 456, 132, 126, 48));
    c.push_back(edit("EDIT42", 582, 132, 288, 48, ML | S_VSCROLL, CSK));
    c.push_back(label("EDIT43", 456, 180, 126, 24, S_NONE));
    c.push_back(edit("EDIT44", 582, 180, 288, 24, ENTRY | S_NOWRAP, CSK));
    c.push_back(back(label("EDIT45", 456, 204, 126, 24, S_NONE), {253, 233, 210}));
    c.push_back(edit("EDIT48", 582, 228, 288, 24, ENTRY | S_NOWRAP, CSK));
    c.push_back(back(label("EDIT49", 18, 282, 135, 25), {204, 249, 155}));
    c.push_back(label("EDIT51", 816, 66, 54, 18));
    c.push_back(combo("COMBO1", 156, 174, 72, 294));
    c.push_back(combo("COMBO2", 228, 174, 54, 492));
    c.push_back(combo("COMBO3", 300, 174, 54, 588));
    c.push_back(combo("COMBO4", 372, 174, 54, 600));
    series(c, "CHECK", 1, 2, check("", 162, 234), 78, 0);
    series(c, "CHECK", 3, 2, check("", 162, 252), 78, 0);
    c.push_back(hidden(check("CHECK5", 486, 288, 12, 12, NONE)));
    c.push_back(check("CHECK6", 330, 258));
    c.push_back(edit("EDIT50", 156, 282, 141, 25, ENTRY, CSK));
    c.push_back(combo("COMBO5", 582, 108, 288, 510));
    c.push_back(label("EDIT54", 300, 198, 72, 24));
    c.push_back(combo("COMBO6", 372, 198, 72, 246));
    c.push_back(combo("COMBO7", 582, 204, 288, 510));
    c.push_back(label("EDIT46", 882, 42, 120, 30));
    series(c, "BUTTON", 1, 4, button("", 882, 78, 120, 24), 0, 30);
    // Continues the column above without a gap: BUTTON4 is at 168, and one more step of 30 gives
    // 198 for BUTTON7. The numbers skip 5 and 6, the positions do not.
    series(c, "BUTTON", 7, 4, button("", 882, 198, 120, 24), 0, 30);
    c.push_back(hidden(edit("EDIT58", 84, 72, 54, 21, ENTRY, CSK)));
    c.push_back(edit("EDIT59", 726, 282, 144, 25, ML, CSK));
    c.push_back(button("BUTTON15", 882, 318, 120, 24));
    c.push_back(check("CHECK7", 882, 354));
    series(c, "CHECK", 8, 8, disabled(hidden(check("", 24, 6, 12, 12, NONE))), 18, 0);
    c.push_back(label("EDIT61", 18, 714, 138, 24));
    c.push_back(with(edit("EDIT53", 186, 354, 684, 328, ML | S_VSCROLL, CS), MINCHO17));
    c.push_back(edit("EDIT62", 18, 744, 408, 56, ML | S_VSCROLL, CS));
    // Disabled by label() and read-only by style as well, so enabling it later still does not let
    // the user type into it.
    c.push_back(fore(label("EDIT64", 432, 708, 444, 36, ML | S_READONLY), rt::colour::grey));
    c.push_back(button("BUTTON16", 318, 888, 102, 54));
    c.push_back(button("BUTTON18", 18, 888, 114, 54));
    c.push_back(button("BUTTON19", 882, 636, 120, 48));
    c.push_back(with(hidden(ctl(Kind::List, "LIST2", 174, 6, 18, 17, S_SORTED | S_VSCROLL, NONE)),
                     {"ＭＳ Ｐゴシック", 9}));
    c.push_back(back(label("EDIT66", 762, 12, 240, 19, S_NONE), rt::colour::white));
    c.push_back(button("BUTTON20", 558, 888, 84, 54));
    c.push_back(button("BUTTON21", 300, 282, 17, 24));
    c.push_back(button("BUTTON25", 756, 948, 114, 22));
    c.push_back(label("EDIT70", 54, 126, 102, 18));
    c.push_back(edit("EDIT71", 156, 126, 288, 18, ENTRY, CSK));
    // The negative pitch runs from right to left: RADIO1 is at 948 and RADIO2 at 894.
    series(c, "RADIO", 1, 2, ctl(Kind::Radio, "", 948, 762, 12, 12, S_NONE, ON), -54, 0);
    c.push_back(button("BUTTON26", 138, 888, 168, 54));
    c.push_back(button("BUTTON30", 882, 504, 120, 48));
    c.push_back(button("BUTTON54", 882, 690, 120, 48));
    c.push_back(combo("COMBO10", 330, 228, 66, 450, MINCHO14));
    c.push_back(button("BUTTON68", 372, 714, 52, 24));
    // The row from here to EDIT121 is tiled edge to edge, and its numbers do not follow the
    // positions: EDIT109 at 456, EDIT110 at 510, EDIT112 at 534, EDIT111 at 558, EDIT114 at 612,
    // EDIT113 at 636, then seven boxes from 702 to 870. Widening one means shifting all those to
    // its right.
    c.push_back(label("EDIT109", 456, 252, 54, 26, ML));
    c.push_back(with(edit("EDIT110", 510, 252, 24, 26, ML, CSK), GOTHIC20));
    c.push_back(label("EDIT111", 558, 252, 54, 26, ML));
    c.push_back(with(edit("EDIT112", 534, 252, 24, 26, ML, CSK), GOTHIC20));
    c.push_back(label("EDIT113", 636, 252, 66, 26, ML));
    c.push_back(with(edit("EDIT114", 612, 252, 24, 26, ML, CSK), GOTHIC20));
    series(c, "EDIT", 115, 7, edit("", 702, 252, 24, 26, ML, CSK), 24, 0);
    series(c, "BUTTON", 69, 3, button("", 882, 414, 120, 21), 0, 24);
    // 54 + 66 = 120 is where LIST15 begins, and 120 + 66 = 186 is the left edge of EDIT53. The
    // headings EDIT122, EDIT171 and EDIT123 start at the same three positions.
    c.push_back(markColumn("LIST7", 54));
    // Interval 100 in units of 10 ms; the start-up sets the working period.
    ControlDef timer = hidden(ctl(Kind::Timer, "TIMER1", 0, 0, 0, 0, S_NONE, {"TIMER"}));
    timer.interval = 1000;
    c.push_back(timer);
    c.push_back(label("EDIT122", 54, 312, 66, 43));
    c.push_back(label("EDIT123", 186, 312, 546, 43, ML));
    c.push_back(check("CHECK17", 882, 390));
    c.push_back(button("BUTTON72", 882, 948, 120, 22));
    c.push_back(check("CHECK18", 888, 588));
    c.push_back(caption(fore(with(check("CHECK19", 450, 750, 294, 24), MINCHO12), rt::colour::navy),
                        " 保険医療機関へ疑義照会した上で調剤"));
    c.push_back(caption(fore(with(check("CHECK20", 450, 774, 210, 24), MINCHO12), rt::colour::navy),
                        " 保険医療機関へ情報提供"));
    series(c, "EDIT", 124, 8, edit("", 804, 882, 24, 30, ML, CS), 24, 0);
    series(c, "EDIT", 132, 8, edit("", 804, 912, 24, 30, ML, CS), 24, 0);
    series(c, "EDIT", 140, 2, edit("", 486, 6, 24, 28, ML, CS), 78, 0);
    c.push_back(with(button("BUTTON117", 882, 786, 120, 48), PGOTHIC12));
    c.push_back(with(button("BUTTON132", 882, 840, 120, 30), PGOTHIC12));
    c.push_back(caption(with(button("BUTTON136", 456, 888, 96, 54), {"ＭＳ 明朝", 15, false, true}), "Network"));
    c.push_back(with(edit("EDIT28", 582, 66, 234, 42, ML | S_VSCROLL, CSK), MINCHO13));
    // Its ON procedure is also called by name from SCROLL_LOCK_OR_INSERT(), so renaming the button
    // would break the Scroll Lock key as well.
    c.push_back(with(button("BUTTON149", 738, 312, 131, 38), MINCHO10));
    c.push_back(combo("COMBO13", 816, 84, 53, 492));
    c.push_back(combo("COMBO14", 162, 714, 210, 492, MINCHO13));
    c.push_back(label("EDIT171", 120, 312, 66, 43));
    c.push_back(markColumn("LIST15", 120));
    // Dispensing dates: year 48 wide, month and day 30 wide.
    const ControlDef date = with(edit("", 0, 0, 30, 21, ENTRY, CSK), GOTHIC13);
    auto dateBox = [&](const char* n, int x, int y, int w) {
        ControlDef d = date;
        d.name = n; d.x = x; d.y = y; d.w = w;
        c.push_back(d);
    };
    // The year has its own call because of its width; month and day share one size and make a
    // series of two. The pitch is 48 in the first date of a row and 54 in the others:
    // datePair(176, 480, 822, 54) puts EDIT176 at 480 and EDIT177 at 534.
    auto datePair = [&](int first, int x, int y, int dx) {
        ControlDef d = date;
        d.x = x; d.y = y;
        series(c, "EDIT", first, 2, d, dx, 0);
    };
    dateBox("EDIT172", 120, 822, 48);
    datePair(173, 192, 822, 48);
    dateBox("EDIT175", 408, 822, 48);
    datePair(176, 480, 822, 54);
    dateBox("EDIT178", 696, 822, 48);
    datePair(179, 768, 822, 54);
    dateBox("EDIT181", 120, 846, 48);
    datePair(182, 192, 846, 48);
    dateBox("EDIT184", 408, 846, 48);
    datePair(185, 480, 846, 54);
    dateBox("EDIT187", 354, 690, 36);
    // Each check box ends where a year box of the first date row begins: 24 + 96 = 120, 312 + 96 =
    // 408 and 600 + 96 = 696. The pitch of 288 has to match the distance between the dates.
    series(c, "CHECK", 21, 3, fore(with(check("", 24, 828, 96, 12), MINCHO12), rt::colour::navy), 288, 0);
    c.push_back(fore(with(check("CHECK24", 300, 690, 30, 24), MINCHO12), rt::colour::navy));

    // Controls the form holds but never shows; their procedures stay reachable by name.
    c.push_back(caption(with(hidden(button("BUTTON17", 246, 6, 24, 24)), {"ＭＳ 明朝", 18}), "開  く"));
    c.push_back(caption(with(disabled(hidden(button("BUTTON62", 372, 6, 24, 24))), {"ＭＳ 明朝", 22}), "<<"));
    c.push_back(caption(with(disabled(hidden(button("BUTTON63", 402, 6, 24, 24))), {"ＭＳ 明朝", 22}), ">>"));
    c.push_back(caption(with(hidden(button("BUTTON65", 54, 24, 18, 18)), MINCHO14), "高一"));
    c.push_back(caption(with(hidden(button("BUTTON66", 54, 48, 18, 18)), MINCHO14), "高７"));
    c.push_back(caption(with(hidden(button("BUTTON67", 30, 72, 18, 18)), MINCHO14), "６歳"));
    c.push_back(with(disabled(hidden(edit("EDIT63", 204, 6, 42, 18, ML, CHANGE))), MINCHO16));

    // Pale is the back colour of disabled edit boxes, check boxes and radio buttons.
    for (ControlDef& d : c) {
        // Has to run after the last row is added, since it goes by the final enabled state,
        // whether that came from label() or disabled(). EDIT30 becomes pale, EDIT32 keeps the
        // colour given in its row, and the enabled EDIT31 is left without one.
        const bool paleKind = (d.kind == Kind::Edit && !d.enabled) || d.kind == Kind::Check || d.kind == Kind::Radio;
        if (!d.back && paleKind)
            d.back = rt::colour::pale;
    }
    return f;
}

} // namespace palvex
