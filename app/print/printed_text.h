#pragma once
// How values are shaped for the printed form, shared by the single print and the batch
// print. Widths count Shift-JIS bytes; no cut ever splits a double-byte character: the cut
// falls at the character's edge and a half-width blank stands in for its lost half.
#include <string>
#include <string_view>

namespace palvex {

// The first / last `bytes` bytes of a text (the whole text when it is shorter).
std::string firstBytes(std::string_view text, int bytes);
std::string lastBytes(std::string_view text, int bytes);

// The text trimmed of half- and full-width blanks, right-aligned in a field of exactly
// `bytes` bytes: blanks in front, a longer text keeps its last bytes.
std::string rightAlignB(std::string_view text, int bytes);

// Full-width digits and the full-width blank as their half-width forms; all else unchanged.
std::string narrowDigits(std::string_view text);

// A dispensing date part in its slot (year 4 bytes, month and day 2), and the refill count
// in its 3 bytes: narrowed, then right-aligned, so "１２" is the month 12 and "7" "   7".
std::string slotText(std::string_view text, int bytes);

// The department name right-aligned in 30 bytes.
std::string departmentText(std::string_view department);

// The era of the issue date: its first four bytes once trimmed ("令和"); empty for none.
std::string issueEra(std::string_view issueDate);

// The printed word of an insurance-kind list index: "社保" for none (-1), "select" (0) and
// 1; "協会" … "警察" for 2 to 15; nothing past the list.
std::string insuranceKindWord(int index);

// The branch number of a branch-list index: "01" … "99" for 1 to 99, "00" for 100, else empty.
std::string branchNumberText(int index);

// "(男)" for a sex, empty for none.
std::string sexText(std::string_view sex);
// "54 歳", empty for no age.
std::string ageText(std::string_view age);
// era + year + "年" + month + "月" + day + "日", only when all four parts are there.
std::string birthDateText(std::string_view era, std::string_view year, std::string_view month,
                          std::string_view day);

// The validity days trimmed, in half-width characters; `blankWhenEmpty` gives two
// half-width blanks for none, so the sentence keeps the number's gap.
std::string validityDaysText(std::string_view days, bool blankWhenEmpty);

} // namespace palvex
