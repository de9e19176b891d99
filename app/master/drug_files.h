#pragma once
// The stored form of the drug sets: the thirty set files DEF_DATA\SET_1..SET_30, the shared
// edit flag DEF_DATA\YAKU_FOM and the terminal's confirmation option DAIAG_HYOUJI_CHE.
#include <optional>
#include <string>
#include <vector>

namespace palvex {

inline constexpr int kDrugSetCount = 30;
inline constexpr const char* kDrugSetWord = "薬剤セット";

// DATA_ROOT + "DEF_DATA\SET_<n>", n in plain decimal.
std::string drugSetPath(int n);

// The menu's caption of an unnamed set: "薬剤セット １" .. "薬剤セット ９", "薬剤セット 10" ..
std::string drugSetDefaultCaption(int n);
// The editor's proposal for an unnamed set: "薬剤セット  " and the number in full-width digits.
std::string drugSetDefaultName(int n);

// A name that marks its set as not set: empty, or holding the word of the default captions.
bool drugSetNameUnset(const std::string& name);

// The longest line a set holds: what a box takes when typed into. A longer one comes only from
// a damaged file, and the boxes would take minutes to lay it out.
inline constexpr size_t DRUG_SET_LINE_MAX_BYTES = 32767;

// A set as its file holds it: line 1 trimmed, then every later line as read.
struct DrugSet {
    std::string name;
    std::vector<std::string> lines;
    int tooLongLine = 0;   // the first line (from 1) longer than that; name and lines then empty
};
// nullopt when no file of that name exists (a folder does not count).
std::optional<DrugSet> readDrugSet(int n);
// The menu's name of a set: the trimmed first line (cut to the longest line a set holds), empty
// when the file is missing or blank.
std::string readDrugSetName(int n);
// Rewrites the set's file whole: the name, then the lines, each with CR LF.
void writeDrugSet(int n, const std::string& name, const std::vector<std::string>& lines);

// The edit flag. Its 50-byte field holds "1" while an editor is open and "0" otherwise; the
// user key of the terminal that set it follows in the record, so that no terminal clears
// another's flag by accident.
struct EditFlag {
    std::string value;   // the field, trimmed; empty when there is no flag file
    std::string owner;   // the user key that set it; empty for a flag that names nobody
    bool set() const;    // the field's number is above 0
    bool heldByOther() const;
};
std::string editFlagPath();
// Reads the flag without a lock; a missing file (or a folder) is a free flag.
EditFlag readEditFlag();
// Test and set under the record's lock: false, with nothing written, while another user holds it.
bool takeEditFlag();
// Writes "0" unless another user has taken the flag meanwhile.
void releaseEditFlag();
// Writes "0" whoever holds it: how a flag left by a stopped terminal is cleared.
void clearEditFlag();

// DAIAG_HYOUJI_CHE in the program folder, created empty when missing: "0" when it holds no
// record, else its field trimmed.
std::string readDaiagOption();
void writeDaiagOption(const std::string& value);

} // namespace palvex
