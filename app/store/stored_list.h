#pragma once
// What the two stored-prescription lists (the file-open form and the batch-print form) do
// alike: walk the stored files newest first, append their rows up to a limit, and test a
// stored file against a search criterion.
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/forms/control_def.h"

namespace rt {
class Control;
class Form;
class Picture;
}

namespace palvex {

class FileListMemory;

// The files of SYO_DATA, put into the sorted working list `sorted` (emptied first), walked as
// paths from the last name to the first: the newest issue date first. A name that would lead
// out of SYO_DATA is passed over. A path is formed only for the files a walk reaches.
class StoredFilesNewestFirst {
public:
    explicit StoredFilesNewestFirst(rt::Control& sorted);
    // The next file's path; nothing once the first name is passed.
    std::optional<std::string> next();

private:
    std::string folder_;
    std::vector<std::string> names_;
    size_t left_;
};

// Rows for the stored files at `paths`, in that order, appended to `list` up to `limit` rows.
void listRows(rt::Control& list, const std::vector<std::string>& paths, std::vector<std::string> doctors,
              std::vector<std::string> openPaths, double limit);

// `list` emptied and refilled with the rows of the stored files, newest first, up to `limit`;
// `sorted` is the hidden working list the names are sorted in.
void relistStored(rt::Form& form, const char* list, const char* sorted, std::vector<std::string> doctors,
                  std::vector<std::string> openPaths, double limit);

// As relistStored, for a refresh: the rows are all built first and replace the shown ones only
// when they differ, so that a refresh that finds nothing changed leaves the list as it is
// shown, apart from its selection and scroll position, which return to the start. Only the
// stored files that changed since `memory` last saw them are read.
void refreshStored(rt::Form& form, const char* list, const char* sorted, std::vector<std::string> doctors,
                   std::vector<std::string> openPaths, double limit, FileListMemory& memory);

// The doctor choice `combo` emptied to its blank item and the doctor names, which it returns.
// Nothing is chosen.
std::vector<std::string> fillDoctorChoice(rt::Form& form, const char* combo);

void emptyFields(rt::Form& form, std::span<const char* const> fields);

// Before a list opens over the main window: the save prompt, after a refused save the
// question `reopenQuestion` under `reopenTitle`, the end of the prescription on show, then
// everything cleared. False where the user stays with the prescription.
bool leaveForStoredList(const char* reopenQuestion, const char* reopenTitle);

// A list form closed and unloaded, the main window given back.
void closeStoredList(std::unique_ptr<rt::Form>& holder);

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

// The paths of the stored files (newest first) that exist and match; the walk ends once
// `maxHits` are found.
std::vector<std::string> searchHits(StoredFilesNewestFirst files, int mode, const std::string& text, size_t maxHits);

// `list` emptied and refilled with the rows of the stored files that pass the criterion,
// newest first: at most `maxHits` files and `limit` rows.
void relistHits(rt::Form& form, const char* list, const char* sorted, int mode, const std::string& text,
                size_t maxHits, double limit);

// A search field's text once the user has pressed Enter in it: the first line break taken out,
// blanks trimmed, and the result written back; nothing while no line break was typed.
std::optional<std::string> enteredSearchText(rt::Control& field);

// The search side of a stored-file list: how to find the form while it is open, the timer that
// refreshes the list, the search that lists the hits, the fields a focus empties and the
// doctor choice.
struct SearchPanel {
    rt::Form* (*loaded)();
    const char* timer;
    void (*search)();
    std::span<const char* const> fields;
    const char* doctorCombo;
};

// The fields emptied, all but `except`; no doctor chosen.
void emptySearchFields(rt::Form& form, std::span<const char* const> fields, const char* except = nullptr);
void chooseNoDoctor(rt::Form& form, const char* doctorCombo);

// A search field's change: the timer stops; once Enter ends the text, the search by `mode`
// runs and the form, while still open, takes the focus back.
void searchFieldChanged(const SearchPanel& panel, const char* field, int mode);
// A search field taking the focus: its text selected, its input mode set, the other fields
// and the doctor choice emptied.
void searchFieldFocused(const SearchPanel& panel, const char* field, int ime);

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

// The row-limit radios for a form's table, the 100-row one opening the group.
void addLimitRadios(std::vector<rt::ControlDef>& controls, std::span<const LimitRadio> radios, const char* face);

// What a limit that no radio stands for does to the radios: FORM5 leaves them as they were,
// FORM8 shows none checked.
enum class OtherLimit { KeepsRadios, ClearsRadios };

// The radio whose limit is `limit` checked; for a limit no radio stands for, as `other` says.
void checkLimitRadio(rt::Form& form, std::span<const LimitRadio> radios, const std::string& limit,
                     OtherLimit other);

// Where a list keeps its row limit per terminal and how it shows the list again.
struct RowLimitChoice {
    std::span<const LimitRadio> radios;
    const char* settingFile;
    rt::Form* (*loaded)();
    void (*relist)();
};
// <radio>_ON for each radio and <formName>_MOUSEUP, where a release on a painted label chooses
// its radio: the chosen limit is written, the list shown again and the form given the focus.
void registerLimitProcedures(const std::string& formName, RowLimitChoice choice);

// The painted labels of the row-limit radios, in the current face at 16 points.
void paintLimitLabels(rt::Picture& p, rt::Rgb colour);

// The sunken frame behind the painted "検 索" on the left.
void paintSearchFrame(rt::Picture& p, rt::Rgb edge, rt::Rgb inside);

} // namespace palvex
