// A load resets the form before it fills it; the captions the reset paints look as at the start.
#include <gtest/gtest.h>

#include "app/core/module.h"
#include "tests/appsupport/painted_captions.h"
#include "tests/load/load_fixture.h"

namespace palvex::test {
namespace {

using LoadRepaint = LoadTest;

TEST_F(LoadRepaint, LoadingTwiceLeavesTheResetsCaptionsAsAtTheStart)
{
    const QImage fresh = h.picture(*mainform);
    const std::string stem = "2024_06_03_山田　太郎";
    givenStored("save/complete", stem);
    for (int i = 0; i < 2; ++i) {
        if (i > 0)
            h.answer(rt::IDYES);   // "現在表示している処方箋の処方業務を終了してよろしいですか？"
        load(stem + ".palv");
        ASSERT_EQ(M.EDIT33->text(), "山田　太郎") << i;
    }
    const QImage after = h.picture(*mainform);
    for (const PaintedCaption& c : kRepaintedCaptions)
        EXPECT_EQ(differingPixels(fresh, after, c.area), 0)
            << c.what << ": ink " << ink(fresh, c.area) << " -> " << ink(after, c.area);
}

} // namespace
} // namespace palvex::test
