// A completed save resets the form; the picture afterwards is the fresh start's.
#include <gtest/gtest.h>

#include "app/core/module.h"
#include "tests/appsupport/painted_captions.h"
#include "tests/save/save_fixture.h"

namespace palvex::test {
namespace {

using SaveRepaint = SaveTest;

TEST_F(SaveRepaint, TheFormAfterASaveShowsTheFreshStartsPicture)
{
    const QImage fresh = h.picture(*mainform);
    fillMinimal();
    presses = {"BUTTON142"};
    h.answer(rt::IDYES);
    save();
    ASSERT_EQ(storedNames().size(), 1u);
    ASSERT_EQ(M.EDIT33->text(), "");   // the save reset the form
    const QImage after = h.picture(*mainform);
    for (const PaintedCaption& c : kRepaintedCaptions)
        EXPECT_EQ(differingPixels(fresh, after, c.area), 0)
            << c.what << ": ink " << ink(fresh, c.area) << " -> " << ink(after, c.area);
    EXPECT_EQ(differingPixels(fresh, after, fresh.rect()), 0);
}

} // namespace
} // namespace palvex::test
