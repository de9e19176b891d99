// Every reset paints its captions again over themselves; the picture must not change by it.
#include <gtest/gtest.h>

#include <QImage>

#include "app/core/module.h"
#include "runtime/forms/dialogs.h"
#include "tests/appsupport/app_fixture.h"
#include "tests/appsupport/painted_captions.h"

namespace palvex::test {
namespace {

using Repaint = MainformTest;

TEST_F(Repaint, SixNewPrescriptionsLeaveThePictureOfTheFirstReset)
{
    runStart();
    const QImage first = h.picture(*mainform);
    for (int i = 0; i < 6; ++i) {
        h.answer(rt::IDYES);   // "現在のデータを消去して、..."
        h.click(*M.BUTTON18);
        h.runQueue();
    }
    ASSERT_EQ(h.dialogs.shown.size(), 6u);
    const QImage after = h.picture(*mainform);
    for (const PaintedCaption& c : kRepaintedCaptions)
        EXPECT_EQ(differingPixels(first, after, c.area), 0)
            << c.what << ": ink " << ink(first, c.area) << " -> " << ink(after, c.area);
    EXPECT_EQ(differingPixels(first, after, first.rect()), 0);
}

} // namespace
} // namespace palvex::test
