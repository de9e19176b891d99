// Where one block's steps fall among another's: the papers draw some blocks in different
// orders.
#include <gtest/gtest.h>

#include "app/print/form_layout.h"

namespace palvex {
namespace {

// Position of the first step that draws `literal` at (x, y), or of the line (x1, y1)-(x2, y2).
int textAt(const std::vector<Step>& steps, const std::string& literal, int x, int y)
{
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].kind == Step::Text && steps[i].literal == literal && steps[i].x1 == x && steps[i].y1 == y)
            return static_cast<int>(i);
    ADD_FAILURE() << literal << " at " << x << "," << y;
    return -1;
}

int textAt(const std::vector<Step>& steps, int x, int y)   // a value's text
{
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].kind == Step::Text && steps[i].value && steps[i].x1 == x && steps[i].y1 == y)
            return static_cast<int>(i);
    ADD_FAILURE() << "value at " << x << "," << y;
    return -1;
}

int lineAt(const std::vector<Step>& steps, int x1, int y1, int x2, int y2)
{
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].kind == Step::Line && steps[i].x1 == x1 && steps[i].y1 == y1 && steps[i].x2 == x2 && steps[i].y2 == y2)
            return static_cast<int>(i);
    ADD_FAILURE() << "line " << x1 << "," << y1 << "-" << x2 << "," << y2;
    return -1;
}

TEST(LayoutOrder, A5DrawsTheLowerBlocksInItsOwnOrder)
{
    const auto& s = pageSteps(Paper::A5);
    // 処 and 方 follow the last valid date and come before the insurer number's caption.
    const int lastDate = textAt(s, 4360, 2370);
    EXPECT_EQ(textAt(s, "処", 170, 3530), lastDate + 1);
    EXPECT_EQ(textAt(s, "方", 170, 4850), lastDate + 2);
    EXPECT_EQ(textAt(s, "保険者番号", 2910, 495), lastDate + 3);
    // Validity sentence between the doctor and the licence line.
    EXPECT_LT(textAt(s, 3600, 1840), textAt(s, "処方箋の", 2180, 2330));
    EXPECT_LT(textAt(s, 2650, 2430), textAt(s, "麻薬施用者免許番号：", 2825, 2010));
    // Frame row 28 right after the rule under the heads; rows 29-35 after the refill caption,
    // before its mark and count.
    EXPECT_EQ(lineAt(s, 100, 7450, 5500, 7450), lineAt(s, 350, 2845, 5500, 2845) + 1);
    const int caption = textAt(s, "リフィル可   □  (      回）", 1350, 5770);
    EXPECT_EQ(lineAt(s, 350, 6600, 5500, 6600), caption + 1);
    EXPECT_EQ(lineAt(s, 1250, 2550, 1250, 5950), caption + 7);
    EXPECT_EQ(textAt(s, "レ", 2071, 5730), caption + 8);
    // Residual-drug box and the dispensing captions after the signature box, then the remarks.
    EXPECT_LT(textAt(s, "印", 5310, 6395), textAt(s, "保険薬局が調剤時に残薬を確認した場合の対応(特に指示がある場合は「レ」を記載すること。)", 470, 6635));
    // Dispensing marks and dates before the bottom box, whose left cell edge follows its box edge.
    EXPECT_LT(textAt(s, 894, 7082), lineAt(s, 2900, 7450, 2900, 7950));
    EXPECT_EQ(lineAt(s, 3740, 7450, 3740, 7950), lineAt(s, 2900, 7450, 2900, 7950) + 1);
    EXPECT_LT(textAt(s, "印", 5310, 6395), textAt(s, "次回調剤予定日(　　　年    月    日）", 170, 7275));
    EXPECT_EQ(s.back().y1, 6335);   // the third remark line ends the sheet
}

TEST(LayoutOrder, A4DrawsEachBlockWhole)
{
    const auto& s = pageSteps(Paper::A4);
    EXPECT_LT(textAt(s, "方", 680, 6800), textAt(s, "患者ＩＤ", 980, 1810));
    EXPECT_EQ(lineAt(s, 600, 10300, 7500, 10300), lineAt(s, 900, 4185, 7500, 4185) + 1);
    // The whole refill box, then frame rows 29-35, then the residual-drug box.
    const int count = textAt(s, 3510, 8105);
    EXPECT_EQ(lineAt(s, 900, 9280, 7500, 9280), count + 1);
    EXPECT_EQ(textAt(s, "保険薬局が調剤時に残薬を確認した場合の対応(特に指示がある場合は「レ」を記載すること。)", 1050, 9320), count + 8);
    // The bottom box's left cell edge opens its rules; the remarks end the sheet.
    EXPECT_LT(lineAt(s, 5340, 10300, 5340, 11000), lineAt(s, 4400, 10300, 4400, 11000));
    EXPECT_EQ(s.back().y1, 8880);
}

} // namespace
} // namespace palvex
