// A stored prescription printed by the batch run shows what the main window's own print
// shows once the same prescription is loaded, block for block; where the batch sheet
// differs by design, the difference is the only one.
#include <algorithm>
#include <cmath>

#include "app/core/module.h"
#include "runtime/text/text.h"
#include "tests/batch_run/batch_fixture.h"

namespace palvex::test {
namespace {

using SameAsSingle = BatchRunTest;

struct Case {
    const char* name;
    rt::Paper paper;
    std::vector<std::pair<int, std::string>> lines;   // stored lines changed from the complete one
    std::vector<std::string> drugs;                   // none: the complete one's five
    std::string batchPageNumber;                      // the single print shows "1 / 1"
    std::vector<std::string> onlySingle, onlyBatch;   // other placed words
};

std::vector<std::string> sorted(std::vector<std::string> words)
{
    std::sort(words.begin(), words.end());
    return words;
}

// The placed words of a page but those of the page-number row, which the cases check apart.
std::vector<std::string> wordsBut(const pdf::Page& page, int pageNumberY)
{
    std::vector<std::string> out;
    const std::string row = "," + std::to_string(pageNumberY);
    for (const std::string& w : placedWords(page))
        if (w.size() < row.size() || w.compare(w.size() - row.size(), row.size(), row) != 0)
            out.push_back(w);
    return out;
}

TEST_F(SameAsSingle, BlockForBlock)
{
    // A4 side labels 処 and 方 stand lower in the batch.
    const std::vector<std::string> single4 = {"処 @680,5110", "方 @680,6800"};
    const std::vector<std::string> batch4 = {"処 @680,5460", "方 @680,7050"};
    const std::vector<std::pair<int, std::string>> partial = {{12, "昭和45年3月"}, {31, ""}};
    const std::vector<Case> cases = {
        {"complete A4", rt::Paper::A4, {}, {}, "1 / 1", single4, batch4},
        {"complete A5", rt::Paper::A5, {}, {}, "1 / 1", {}, {}},
        // One drug line: the batch prints no page number. The birth date is the stored text,
        // where the single print builds it from the four lists. No validity days: the batch
        // keeps a two-blank gap on A4 as on A5.
        {"one line, birth date as saved, no validity days A4", rt::Paper::A4, partial, {"Rp1　ムコスタ錠１００ｍｇ　３錠"}, "",
         {"めて日以内に保険薬局に提出して下さい。 @3800,3600", "処 @680,5110", "方 @680,6800", "昭和45年3月12日 @1680,2750"},
         {"めて @3800,3600", "日以内に保険薬局に提出して下さい。 @4133,3600", "処 @680,5460", "方 @680,7050",
          "昭和45年3月 @1680,2750"}},
        {"one line, birth date as saved, no validity days A5", rt::Paper::A5, partial, {"Rp1　ムコスタ錠１００ｍｇ　３錠"}, "",
         {"昭和45年3月12日 @910,1770"}, {"昭和45年3月 @910,1770"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stem = "2024_06_03_山田　太郎";
        if (c.lines.empty() && c.drugs.empty())
            givenComplete(stem);
        else
            givenStored(stem, c.lines, c.drugs);
        choosePaper(c.paper);
        printTo("single.pdf");
        printSingle(stem);
        const auto single = pages();
        ASSERT_EQ(single.size(), 1u);

        printTo("batch.pdf");
        printBatch(stem);
        EXPECT_TRUE(h.dialogs.shown.empty());
        const auto batch = pages();
        ASSERT_EQ(batch.size(), 1u);
        EXPECT_EQ(dialog->lastPaper, c.paper);

        const int numberY = c.paper == rt::Paper::A4 ? 680 : 220;
        EXPECT_EQ(single[0].lineAt(numberY + kMargin, 5), "1 / 1");
        EXPECT_EQ(batch[0].lineAt(numberY + kMargin, 5), c.batchPageNumber);
        const auto s = wordsBut(single[0], numberY), b = wordsBut(batch[0], numberY);
        EXPECT_GT(s.size(), 150u);
        EXPECT_EQ(missingFrom(s, b), sorted(c.onlySingle));
        EXPECT_EQ(missingFrom(b, s), sorted(c.onlyBatch));
        h.click(form8().control("BUTTON55"));
        h.runQueue();
    }
}

// A prescription of 23 drug lines fills a first sheet and goes on to a second. Printed from the
// main window and from FORM8, both sheets read back alike word for word, page numbers and the
// end-of-list rule included; the only difference is where A4 puts 処 and 方, on every sheet.
TEST_F(SameAsSingle, SheetForSheetOverTwoSheets)
{
    std::vector<std::string> drugs;
    for (int k = 1; k <= 23; ++k)
        drugs.push_back("Rp" + std::to_string(k) + "　ムコスタ錠１００ｍｇ　" + std::to_string(k) + "錠");
    const std::vector<std::string> onlySingle4 = {"処 @680,5110", "方 @680,6800"};
    const std::vector<std::string> onlyBatch4 = {"処 @680,5460", "方 @680,7050"}, none;
    const std::string stem = "2024_06_03_山田　太郎";
    givenStored(stem, {}, drugs);
    for (rt::Paper paper : {rt::Paper::A4, rt::Paper::A5}) {
        const bool a4 = paper == rt::Paper::A4;
        SCOPED_TRACE(a4 ? "A4" : "A5");
        choosePaper(paper);
        printTo(a4 ? "single4.pdf" : "single5.pdf");
        printSingle(stem);
        const auto single = pages();

        printTo(a4 ? "batch4.pdf" : "batch5.pdf");
        printBatch(stem);
        EXPECT_TRUE(h.dialogs.shown.empty());
        const auto batch = pages();
        h.click(form8().control("BUTTON55"));
        h.runQueue();

        ASSERT_EQ(single.size(), 2u);
        ASSERT_EQ(batch.size(), 2u);
        const int numberY = (a4 ? 680 : 220) + kMargin;
        for (size_t p = 0; p < 2; ++p) {
            SCOPED_TRACE("sheet " + std::to_string(p + 1));
            const std::string number = std::to_string(p + 1) + " / 2";
            EXPECT_EQ(single[p].lineAt(numberY, 5), number);
            EXPECT_EQ(batch[p].lineAt(numberY, 5), number);
            const auto s = placedWords(single[p]), b = placedWords(batch[p]);
            EXPECT_GT(s.size(), 150u);
            EXPECT_EQ(missingFrom(s, b), a4 ? onlySingle4 : none);
            EXPECT_EQ(missingFrom(b, s), a4 ? onlyBatch4 : none);
        }
        // The second sheet holds lines 22 and 23, then the end-of-list rule in its third row.
        EXPECT_EQ(single[1].find("Rp22").size(), 1u);
        EXPECT_TRUE(single[1].find("Rp21").empty());
        EXPECT_EQ(single[1].find("余").size(), 1u);
        EXPECT_TRUE(single[0].find("余").empty());
    }
}

// The generic-substitution note's two long lines end inside the frame's right line (its inner
// edge, half the 12-unit pen left of the line) in both prints: A5 narrows them from where they
// start, just enough; A4 prints them as wide as their characters.
TEST_F(SameAsSingle, TheGenericSubstitutionNoteEndsInsideTheFrame)
{
    struct Line { const char* start; int y; };
    struct Paper { rt::Paper paper; int x, frameRight, points; Line lines[2]; };
    const Paper papers[] = {
        {rt::Paper::A4, 1990, 7500, 8, {{"個々の処方薬", 3780}, {"「変更不可」欄に「レ」を記入し、", 3905}}},
        {rt::Paper::A5, 1300, 5500, 5, {{"個々の処方薬", 2565}, {"し、「保険医署名」", 2655}}},
    };
    givenComplete(kComplete);
    for (const Paper& p : papers) {
        const bool a4 = p.paper == rt::Paper::A4;
        choosePaper(p.paper);
        printTo("single.pdf");
        printSingle(kComplete);
        const auto single = pages();
        printTo("batch.pdf");
        printBatch(kComplete);
        const auto batch = pages();
        h.click(form8().control("BUTTON55"));
        h.runQueue();
        for (const auto* printed : {&single, &batch}) {
            SCOPED_TRACE(std::string(a4 ? "A4 " : "A5 ") + (printed == &single ? "single" : "batch"));
            ASSERT_EQ(printed->size(), 1u);
            for (const Line& l : p.lines) {
                SCOPED_TRACE(l.start);
                const pdf::Word* found = nullptr;
                for (const pdf::Word& w : (*printed)[0].words)
                    if (w.text.rfind(l.start, 0) == 0)
                        found = &w;
                ASSERT_NE(found, nullptr);
                EXPECT_NEAR(found->x, p.x + kMargin, 4);
                EXPECT_NEAR(found->y, l.y + kMargin, 4);
                EXPECT_LT(found->right, p.frameRight - 6 + kMargin);
                const double natural = rt::lenB(found->text) * p.points * 1000.0 / 144.0;
                if (a4)
                    EXPECT_NEAR(found->right - found->x, natural, 20);
                else   // narrowed, not by more than it takes
                    EXPECT_GT(found->right, p.frameRight - 120 + kMargin);
            }
        }
    }
}

} // namespace
} // namespace palvex::test
