#pragma once
// Items of the main window's drop-down lists. The system stores a choice as its list index
// and prints or converts it by that index, so items, order and blanks are fixed: item 0 is
// blank wherever index n stands for the number n.
#include <string>
#include <vector>

namespace palvex {

// Birth-date era: the current era first (trimmed), then the older ones, newest first.
std::vector<std::string> eraItems(const std::string& currentEra);
// "  ", "01".."09", "10".."100": index n is year n of the era.
std::vector<std::string> yearItems();
// As yearItems() but only up to `lastYear` (an era's last year).
std::vector<std::string> yearItems(int lastYear);
// "  ", " 1".." 12".
std::vector<std::string> monthItems();
// "  ", " 1".." 31".
std::vector<std::string> dayItems();
std::vector<std::string> sexItems();
std::vector<std::string> insuranceKindItems();
// "   ", " 01".." 99", then " 00" at index 100.
std::vector<std::string> branchItems();
std::vector<std::string> remarkItems();

} // namespace palvex
