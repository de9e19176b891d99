#include "app/print/printed_text.h"

#include <array>

#include "runtime/text/text.h"

namespace palvex {

namespace {

std::string blanks(int n) { return std::string(n > 0 ? n : 0, ' '); }

} // namespace

std::string firstBytes(std::string_view text, int bytes)
{
    const int want = std::min(bytes, rt::lenB(text));
    const std::string kept = rt::leftB(text, want);
    return kept + blanks(want - rt::lenB(kept));
}

std::string lastBytes(std::string_view text, int bytes)
{
    const int want = std::min(bytes, rt::lenB(text));
    const std::string kept = rt::rightB(text, want);
    return blanks(want - rt::lenB(kept)) + kept;
}

std::string rightAlignB(std::string_view text, int bytes)
{
    return lastBytes(blanks(bytes) + rt::trimBlanks(text), bytes);
}

std::string narrowDigits(std::string_view text)
{
    static const std::string wideDigit = "０";   // U+FF10 .. U+FF19: EF BC 90 .. EF BC 99
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text.substr(i, 3) == "\u3000") {
            out += ' ';
            i += 3;
        } else if (i + 3 <= text.size() && text.compare(i, 2, wideDigit, 0, 2) == 0 &&
                   static_cast<unsigned char>(text[i + 2]) >= 0x90 && static_cast<unsigned char>(text[i + 2]) <= 0x99) {
            out += static_cast<char>('0' + (static_cast<unsigned char>(text[i + 2]) - 0x90));
            i += 3;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string slotText(std::string_view text, int bytes) { return rightAlignB(narrowDigits(text), bytes); }

std::string departmentText(std::string_view department) { return rightAlignB(department, 30); }

std::string issueEra(std::string_view issueDate) { return firstBytes(rt::trimBlanks(issueDate), 4); }

std::string insuranceKindWord(int index)
{
    static const std::array<const char*, 16> words = {"社保", "社保", "協会", "船員", "日雇", "組合", "共済", "生保",
                                                      "自衛官", "公害", "労災", "自費", "学校", "国公", "地公", "警察"};
    if (index < 0)
        return words[0];
    return index < static_cast<int>(words.size()) ? words[index] : "";
}

std::string branchNumberText(int index)
{
    if (index == 100)
        return "00";
    if (index < 1 || index > 99)
        return {};
    return (index < 10 ? "0" : "") + std::to_string(index);
}

std::string sexText(std::string_view sex)
{
    const std::string s = rt::trimBlanks(sex);
    return s.empty() ? s : "(" + s + ")";
}

std::string ageText(std::string_view age)
{
    const std::string s = rt::trimBlanks(age);
    return s.empty() ? s : s + " 歳";
}

std::string birthDateText(std::string_view era, std::string_view year, std::string_view month, std::string_view day)
{
    const std::string e = rt::trimBlanks(era), y = rt::trimBlanks(year), m = rt::trimBlanks(month),
                      d = rt::trimBlanks(day);
    if (e.empty() || y.empty() || m.empty() || d.empty())
        return {};
    return e + y + "年" + m + "月" + d + "日";
}

std::string validityDaysText(std::string_view days, bool blankWhenEmpty)
{
    const std::string narrow = rt::toNarrow(rt::trimBlanks(days));
    return narrow.empty() && blankWhenEmpty ? "  " : narrow;
}

} // namespace palvex
