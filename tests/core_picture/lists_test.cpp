// The items of the main window's lists: index n stands for the number n, so the exact text
// at each index is what stored prescriptions and the printout rely on.
#include <gtest/gtest.h>

#include "app/core/number_lists.h"

using namespace palvex;

namespace {

struct ListCase {
    const char* list;
    std::vector<std::string> items;
    size_t size;
    std::vector<std::pair<int, std::string>> at;
};

TEST(NumberLists, ItemsAtTheirIndexes)
{
    const ListCase cases[] = {
        {"era", eraItems(" 令和　"), 5, {{0, "令和"}, {1, "平成"}, {2, "昭和"}, {3, "大正"}, {4, "明治"}}},
        {"year", yearItems(), 101, {{0, "  "}, {1, "01"}, {9, "09"}, {10, "10"}, {45, "45"}, {100, "100"}}},
        {"year of 昭和", yearItems(64), 65, {{0, "  "}, {7, "07"}, {64, "64"}}},
        {"month", monthItems(), 13, {{0, "  "}, {1, " 1"}, {3, " 3"}, {9, " 9"}, {10, " 10"}, {12, " 12"}}},
        {"day", dayItems(), 32, {{0, "  "}, {1, " 1"}, {31, " 31"}}},
        {"sex", sexItems(), 3, {{0, " "}, {1, " 男"}, {2, " 女"}}},
        {"insurance kind", insuranceKindItems(), 16,
         {{0, "select"}, {1, "社 保"}, {2, "協 会"}, {3, "船 員"}, {4, "日 雇"}, {5, "組 合"}, {6, "共 済"},
          {7, "生 保"}, {8, "自衛官"}, {9, "公 害"}, {10, "労 災"}, {11, "自 費"}, {12, "学 校"},
          {13, "国 公"}, {14, "地 公"}, {15, "警 察"}}},
        {"branch", branchItems(), 101, {{0, "   "}, {1, " 01"}, {9, " 09"}, {10, " 10"}, {11, " 11"}, {99, " 99"}, {100, " 00"}}},
        {"remark", remarkItems(), 14,
         {{0, "   "}, {1, " 国保 前期高齢２割"}, {2, " 国保 マル子負無"}, {3, " マル親"}, {4, " マル乳"},
          {5, " マル子"}, {6, " マル障"}, {7, " 高一"}, {8, " 高７"}, {9, " ６歳"}, {10, " 後期高齢者 退教互"},
          {11, " 割合：10割"}, {12, " 割合：３割"}, {13, " 割合：２割"}}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.list);
        ASSERT_EQ(c.items.size(), c.size);
        for (const auto& [index, text] : c.at)
            EXPECT_EQ(c.items[index], text) << "index " << index;
    }
}

// Every year, month and day index reads back as its own number.
TEST(NumberLists, IndexIsTheNumber)
{
    const auto years = yearItems();
    const auto days = dayItems();
    for (int n = 1; n <= 100; ++n)
        EXPECT_EQ(std::stoi(years[n]), n);
    for (int n = 1; n <= 31; ++n)
        EXPECT_EQ(std::stoi(days[n]), n);
    const auto branches = branchItems();
    for (int n = 1; n <= 99; ++n)
        EXPECT_EQ(std::stoi(branches[n]), n);
}

} // namespace
