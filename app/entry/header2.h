#pragma once
// Header entry, second part: birth-date picks and the age, the insured-person category panel,
// the insurance kind marks, the insurer-number boxes and card symbol, sex, department and
// doctor, the omit-last-valid-date option, the institution code boxes, the change procedures
// of the clinic fields, drug text and remarks, the issue-date reset and the window's size.
#include <string>

namespace palvex {

// Registers every event procedure of this part of the header entry.
void registerHeaderEntry2Procedures();

// The issue-date reset; the loader of a stored prescription calls it with ISSUE_DATE_QUIET set.
void BUTTON21_ON();

// How the chosen category is marked: circled, or underlined by a row of asterisks.
enum class CategoryMark { Circle, Asterisks };

// Whether the panel is wiped before it is drawn. A click wipes it; a load draws each marked
// line over the last, so several marks stay as the file has them.
enum class PanelStart { Wipe, OverWhatIsThere };

// The category panel with box `chosen` (1 CHECK1 ... 4 CHECK4) marked, or none (0).
// It only draws.
void CATEGORY_PANEL_PAINT(int chosen, CategoryMark mark = CategoryMark::Circle,
                          PanelStart start = PanelStart::Wipe);

// What an institution code box keeps of its text: up to two bytes as typed, or nothing.
std::string institutionDigitValue(const std::string& text);

// The drug text holds at most this many displayed lines.
inline constexpr int kDrugLineLimit = 949;

} // namespace palvex
