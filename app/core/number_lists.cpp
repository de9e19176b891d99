/*
 * Builds the texts of the drop-down lists as new vectors, the numbered ones in loops and the
 * others from literals. In the numbered lists a blank item is put in first, which is what makes
 * index and number agree.
 */
#include "app/core/number_lists.h"

#include "runtime/text/text.h"

namespace palvex {

namespace {

// A number after one blank, as the system writes a positive number: " 1", " 12".
std::vector<std::string> blankThenSigned(int last)
{
    // The blank item takes index 0, so n lands on index n: a last number of 12 gives 13 items.
    std::vector<std::string> items{"  "};
    for (int n = 1; n <= last; ++n)
        items.push_back(" " + std::to_string(n));
    return items;
}

} // namespace

std::vector<std::string> eraItems(const std::string& currentEra)
{
    // With 令和 as the current era, 平成 sits at index 1 and 明治 at index 4.
    return {rt::trimBlanks(currentEra), "平成", "昭和", "大正", "明治"};
}

std::vector<std::string> yearItems(int lastYear)
{
    std::vector<std::string> items{"  "};
    // Padding stops at 10: 9 becomes "09", while 100 keeps its three digits.
    for (int n = 1; n <= lastYear; ++n)
        items.push_back(n < 10 ? "0" + std::to_string(n) : std::to_string(n));
    return items;
}

std::vector<std::string> yearItems() { return yearItems(100); }
std::vector<std::string> monthItems() { return blankThenSigned(12); }
std::vector<std::string> dayItems() { return blankThenSigned(31); }

std::vector<std::string> sexItems() { return {" ", " 男", " 女"}; }

std::vector<std::string> insuranceKindItems()
{
    return {"select", "社 保", "協 会", "船 員", "日 雇", "組 合", "共 済", "生 保",
            "自衛官", "公 害", "労 災", "自 費", "学 校", "国 公", "地 公", "警 察"};
}

std::vector<std::string> branchItems()
{
    std::vector<std::string> items{"   "};
    for (int n = 1; n <= 99; ++n)
        items.push_back(n < 10 ? " 0" + std::to_string(n) : " " + std::to_string(n));
    // "00" goes last because putting it first would shift branches 1 to 99 off their indexes.
    items.push_back(" 00");
    return items;
}

std::vector<std::string> remarkItems()
{
    return {"   ",        " 国保 前期高齢２割", " 国保 マル子負無", " マル親", " マル乳",
            " マル子",    " マル障",            " 高一",             " 高７",   " ６歳",
            " 後期高齢者 退教互", " 割合：10割", " 割合：３割", " 割合：２割"};
}

} // namespace palvex
