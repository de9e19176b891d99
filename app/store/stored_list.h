#pragma once
// What the two stored-prescription lists (the file-open form and the batch-print form) do
// alike: walk the stored files newest first, append their rows up to a limit, and test a
// stored file against a search criterion.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rt {
class Control;
class Form;
}

namespace palvex {

// The files of SYO_DATA, put into the sorted working list `sorted` (emptied first), as paths
// from the last name to the first: the newest issue date first. A name that would lead out of
// SYO_DATA is passed over.
std::vector<std::string> storedFilesNewestFirst(rt::Control& sorted);

// Rows for the stored files at `paths`, in that order, appended to `list` up to `limit` rows.
void listRows(rt::Control& list, const std::vector<std::string>& paths, std::vector<std::string> doctors,
              std::vector<std::string> openPaths, double limit);

// Whether any search field, or the doctor choice, holds something other than blanks.
bool searchFieldsFilled(rt::Form& form, std::span<const char* const> fields, const char* doctorCombo);

// SEARCH_MODE values, the same on both forms.
namespace search_mode {
inline constexpr int BY_NAME = 1;     // line 5 contains
inline constexpr int BY_KANA = 2;     // line 4 contains
inline constexpr int BY_ID = 3;       // line 3 equals, both widened
inline constexpr int BY_DRUG = 4;     // a drug line contains
inline constexpr int BY_REMARK = 5;   // line 41, 42 or 43 contains
inline constexpr int BY_DOCTOR = 6;   // line 28 equals the doctor index
}

// Whether the stored lines pass the criterion of the mode.
bool storedLinesMatch(const std::vector<std::string>& lines, int mode, const std::string& text);

// The paths among `paths` (in that order) whose stored file exists and matches; the walk ends
// once `maxHits` are found.
std::vector<std::string> searchHits(const std::vector<std::string>& paths, int mode, const std::string& text,
                                    size_t maxHits);

// A search field's text once the user has pressed Enter in it: the first line break taken out,
// blanks trimmed, and the result written back; nothing while no line break was typed.
std::optional<std::string> enteredSearchText(rt::Control& field);

// The row limit kept in a per-terminal setting file (`fallback` without the file or a record).
std::string readRowLimit(const std::string& settingFile, const std::string& fallback);

// A row-limit radio, the limit it stands for and where it and its painted label begin.
struct LimitRadio {
    const char* name;
    int value;
    int x;
};
// The radio whose label region (from its x, 80 pixels wide, strictly between y 14 and 30) holds
// the point; nullptr outside every region.
const LimitRadio* limitLabelAt(std::span<const LimitRadio> radios, int x, int y);

} // namespace palvex
