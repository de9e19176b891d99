// A stored prescription printed by the batch run shows what the main window's own print
// shows once the same prescription is loaded, block for block; where the batch sheet
// differs by design, the difference is the only one.
#include "app/core/module.h"
#include "tests/batch_run/batch_fixture.h"

namespace palvex::test {
namespace {

using SameAsSingle = BatchRunTest;

TEST_F(SameAsSingle, CompletePrescriptionOnBothPapers)
{
    struct Case {
        rt::Paper paper;
        std::vector<std::string> onlySingle, onlyBatch;
    };
    const Case cases[] = {
        // The batch puts the side labels 処 and 方 lower on A4.
        {rt::Paper::A4, {"処 @680,5110", "方 @680,6800"}, {"処 @680,5460", "方 @680,7050"}},
        {rt::Paper::A5, {}, {}},
    };
    givenComplete(kComplete);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper == rt::Paper::A4 ? "A4" : "A5");
        choosePaper(c.paper);
        printTo(c.paper == rt::Paper::A4 ? "single_a4.pdf" : "single_a5.pdf");
        printSingle(kComplete);
        const auto single = pages();
        ASSERT_EQ(single.size(), 1u);

        printTo(c.paper == rt::Paper::A4 ? "batch_a4.pdf" : "batch_a5.pdf");
        // The batch-print button ends the work on the loaded prescription first.
        h.answer(rt::IDYES);
        openForm8();
        h.dialogs.shown.clear();
        select({kComplete});
        pressPrint();
        EXPECT_TRUE(h.dialogs.shown.empty());
        const auto batch = pages();
        ASSERT_EQ(batch.size(), 1u);
        EXPECT_EQ(dialog->lastPaper, c.paper);

        const auto s = placedWords(single[0]), b = placedWords(batch[0]);
        EXPECT_GT(s.size(), 150u);
        EXPECT_EQ(missingFrom(s, b), c.onlySingle);
        EXPECT_EQ(missingFrom(b, s), c.onlyBatch);
        h.click(form8().control("BUTTON55"));
        h.runQueue();
    }
}

} // namespace
} // namespace palvex::test
