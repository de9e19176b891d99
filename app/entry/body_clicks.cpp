#include "app/entry/body_clicks.h"

#include <string>

#include "app/core/module.h"
#include "app/entry/body_options.h"
#include "app/entry/header_entry.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"

namespace palvex {

namespace {

struct Region {
    double left, right, top, bottom;
};

// In test order; the bounds are fixed, not measured from the caption texts.
constexpr Region kRegions[] = {
    {185, 300, 690, 712},  // 1 refill caption -> CHECK24
    {162, 234, 234, 246},  // 2 後 期 -> CHECK1
    {240, 312, 234, 246},  // 3 本 人 -> CHECK2
    {162, 234, 251, 263},  // 4 被保険者 -> CHECK3
    {240, 312, 251, 263},  // 5 被扶養者 -> CHECK4
    {335, 395, 256, 271},  // 6 国 保 -> CHECK6
    {882, 996, 354, 378},  // 7 有効期間の日付を表示しない -> CHECK7
    {882, 995, 565, 621},  // 8 issue-date option button -> CHECK18
    {899, 989, 389, 402},  // 9 Ｆ･keyを使用しない -> CHECK17
    {894, 942, 761, 773},  // 10 Ａ５ -> RADIO2
    {948, 996, 761, 773},  // 11 Ａ４ -> RADIO1
};

void toggle(rt::Control* box)
{
    box->setChecked(!box->checked());
}

void chooseRadio(rt::Control* chosen, rt::Control* other)
{
    chosen->setChecked(true);
    other->setChecked(false);
}

void act(int region)
{
    switch (region) {
    case 1:
        toggle(M.CHECK24);
        CHECK24_ON();
        break;
    case 2: toggle(M.CHECK1); rt::callProcedure("CHECK1_ON"); break;
    case 3: toggle(M.CHECK2); rt::callProcedure("CHECK2_ON"); break;
    case 4: toggle(M.CHECK3); rt::callProcedure("CHECK3_ON"); break;
    case 5: toggle(M.CHECK4); rt::callProcedure("CHECK4_ON"); break;
    case 6: toggle(M.CHECK6); rt::callProcedure("CHECK6_ON"); break;
    case 7: toggle(M.CHECK7); rt::callProcedure("CHECK7_ON"); break;
    case 8: toggle(M.CHECK18); CHECK18_ON(); break;
    case 9: toggle(M.CHECK17); CHECK17_ON(); break;
    // Also when the radio is already chosen: its handler then rewrites the option file.
    case 10: chooseRadio(M.RADIO2, M.RADIO1); rt::callProcedure("RADIO2_ON"); break;
    case 11: chooseRadio(M.RADIO1, M.RADIO2); rt::callProcedure("RADIO1_ON"); break;
    default: break;
    }
}

} // namespace

int clickRegionAt(double x, double y)
{
    for (int i = 0; i < int(std::size(kRegions)); ++i) {
        const Region& r = kRegions[i];
        if (r.left < x && x < r.right && r.top < y && y < r.bottom)
            return i + 1;
    }
    return 0;
}

void MAINFORM_MOUSEUP(int button, int shift, double x, double y)
{
    act(clickRegionAt(x, y));
}

void registerBodyClickProcedures()
{
    rt::registerProcedure("MAINFORM_MOUSEUP", [] {
        const rt::EventArgs& a = rt::eventArgs();
        MAINFORM_MOUSEUP(a.button, 0, a.x, a.y);
    });
}

} // namespace palvex
