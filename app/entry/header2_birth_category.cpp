// Birth-date picks, the insured-person category panel and the insurance kind marks.
#include <string>

#include "app/core/mainform_paint.h"
#include "app/core/module.h"
#include "app/entry/body_age.h"
#include "app/entry/header2.h"
#include "app/entry/header2_parts.h"
#include "app/entry/header_entry.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"

namespace palvex {

namespace {

namespace colour = rt::colour;

constexpr const char* kKindMark = " ○";
constexpr const char* kAsterisks = "************";

// How one category is drawn, in fixed picture coordinates: the caption's dark copy and the centre
// of the circle it gets when chosen.
struct Category {
    const char* caption;
    int size;            // character height
    int darkX, darkY;    // the white copy lies one pixel right and down
    int circleX, circleY;
};

// CHECK1 ... CHECK4, in box order.
constexpr Category kCategories[] = {
    {"後 期", 14, 185, 234, 202, 240},
    {"本 人", 14, 267, 234, 284, 240},
    {"被保険者", 12, 181, 253, 202, 259},
    {"被扶養者", 12, 263, 253, 284, 259},
};

// k is a box number from 1 to 4, not an array index; callers must keep to that range.
rt::Control* categoryBox(int k)
{
    rt::Control* boxes[] = {M.CHECK1, M.CHECK2, M.CHECK3, M.CHECK4};
    return boxes[k - 1];
}

// The picture has one-pixel lines; the circle's two-pixel line is two rings.
void thickCircle(rt::Picture& p, int cx, int cy, rt::Rgb c)
{
    p.circle(cx, cy, 11, c);
    p.circle(cx, cy, 10, c);
}

// Draws the captions first and first + 1, both in the height of the first. first counts from 0 but
// chosen from 1, hence k + 1 below: with first 2 and chosen 4, 被保険者 comes out grey and 被扶養者 black
// at 263, 253 over its white copy at 264, 254.
void captionRow(rt::Picture& p, int first, int chosen)
{
    p.setFontSize(kCategories[first].size);
    p.setTextColour(colour::white);
    for (int k = first; k < first + 2; ++k)
        p.text(kCategories[k].caption, kCategories[k].darkX + 1, kCategories[k].darkY + 1);
    for (int k = first; k < first + 2; ++k) {
        p.setTextColour(k + 1 == chosen ? colour::black : colour::grey);
        p.text(kCategories[k].caption, kCategories[k].darkX, kCategories[k].darkY);
    }
}

// ON procedure of category box k: one box at most stays checked.
void categoryOn(int k)
{
    countChange();
    // Unticking leaves the other boxes as they are and draws the panel without a mark.
    if (!categoryBox(k)->checked()) {
        CATEGORY_PANEL_PAINT(0);
        return;
    }
    for (int other = 1; other <= 4; ++other)
        if (other != k)
            categoryBox(other)->setChecked(false);
    CATEGORY_PANEL_PAINT(k);
}

void COMBO10_CHANGE()
{
    countChange();
    // Index 0 and -1 (nothing selected) both count as no choice. A later entry excludes CHECK6, so
    // its tick and its mark in EDIT39 go.
    if (M.COMBO10->listIndex() > 0) {
        M.CHECK6->setChecked(false);
        M.EDIT38->setText(kKindMark);
        M.EDIT39->setText("");
    } else {
        M.EDIT38->setText("");
    }
    M.MAINFORM->setFocus();
}

void CHECK6_ON()
{
    countChange();
    // The counterpart of COMBO10_CHANGE: ticking puts the list back to entry 0 and moves the mark
    // from EDIT38 to EDIT39.
    if (M.CHECK6->checked()) {
        rt::skipListError([] { M.COMBO10->setListIndex(0); });
        M.EDIT39->setText(kKindMark);
        M.EDIT38->setText("");
    } else {
        M.EDIT39->setText("");
    }
    M.MAINFORM->setFocus();
}

} // namespace

// The drawing order matters: the wipe removes earlier marks, the new mark follows, and the
// captions come last so that the circle does not cover them. A chosen value outside 1 to 4 draws
// no mark and leaves all four captions grey.
void CATEGORY_PANEL_PAINT(int chosen, CategoryMark mark, PanelStart start)
{
    rt::Picture& p = M.MAINFORM->picture();
    if (start == PanelStart::Wipe)
        rt::backgroundPatch(p, 174, 220, 328, 279);
    p.setFontFace(paint::MINCHO);
    p.setBold(false);
    if (chosen >= 1 && chosen <= 4 && mark == CategoryMark::Asterisks) {
        p.setFontSize(10);
        p.setTextColour(colour::white);
        p.text(kAsterisks, 176, 262);
        p.setTextColour(colour::blue);
        p.text(kAsterisks, 175, 261);
    } else if (chosen >= 1 && chosen <= 4) {
        const Category& c = kCategories[chosen - 1];
        // For chosen 1 the white rings centre on 203, 241 and the navy ones on 202, 240; navy goes
        // on second and stays whole where they cross.
        thickCircle(p, c.circleX + 1, c.circleY + 1, colour::white);
        thickCircle(p, c.circleX, c.circleY, colour::navy);
    }
    captionRow(p, 0, chosen);
    captionRow(p, 2, chosen);
    if (start == PanelStart::Wipe)
        rt::sunkenEdge(p, 157, 223, 325, 275);
}

void registerBirthCategoryProcedures()
{
    // The birth-date update is shared with the issue-date reset.
    for (const char* name : {"COMBO2_CHANGE", "COMBO3_CHANGE", "COMBO4_CHANGE"})
        rt::registerProcedure(name, BIRTH_DATE_UPDATE);

    // k is captured by value, so each procedure keeps its own box number once the loop has moved
    // on.
    for (int k = 1; k <= 4; ++k)
        rt::registerProcedure("CHECK" + std::to_string(k) + "_ON", [k] { categoryOn(k); });

    rt::registerProcedure("COMBO10_CHANGE", COMBO10_CHANGE);
    rt::registerProcedure("CHECK6_ON", CHECK6_ON);
    rt::registerProcedure("EDIT38_SETFOCUS", [] { M.MAINFORM->setFocus(); });
    rt::registerProcedure("EDIT39_SETFOCUS", [] { M.MAINFORM->setFocus(); });
    rt::registerProcedure("EDIT38_KILLFOCUS", [] { removeSelection(*M.EDIT38); });
    rt::registerProcedure("EDIT39_KILLFOCUS", [] { removeSelection(*M.EDIT39); });
}

} // namespace palvex
