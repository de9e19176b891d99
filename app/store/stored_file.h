#pragma once
// The stored prescription (SYO_DATA\<stem>.palv: 46 header lines, then the drug lines) and its
// companions under SYO_DATA\TUIK_DATA\ (.talv extras line, .galv/.kalv mark records, .salv
// refill record). The save is its one writer; the loaders, lists, searches, status change and
// batch print read it back here. CP932 on disk, CR LF line ends.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvex {

// Line numbers of the stored prescription's header.
namespace stored_line {
constexpr int PAYER = 1;               // public-expense payer number, 8 digit cells
constexpr int RECIPIENT = 2;           // recipient number, 7 digit cells
constexpr int PATIENT_ID = 3;
constexpr int NAME_KANA = 4;
constexpr int PATIENT_NAME = 5;
constexpr int AGE = 6;
constexpr int SEX = 7;                 // COMBO6 index
constexpr int BIRTH_ERA = 8;           // COMBO1 index, -1 for none
constexpr int BIRTH_YEAR = 9;          // COMBO2 index
constexpr int BIRTH_MONTH = 10;        // COMBO3 index
constexpr int BIRTH_DAY = 11;          // COMBO4 index
constexpr int BIRTH_TEXT = 12;         // "昭和45年3月12日", " " when all four are empty
constexpr int CATEGORY_FIRST = 13;     // 13-16: 後期, 本人, 被保険者, 被扶養者
constexpr int INSURANCE_KIND = 17;     // COMBO10 index
constexpr int KOKUHO = 18;
constexpr int INSURER = 19;            // insurer number, 8 digit cells
constexpr int CARD_SYMBOL = 20;        // first row of EDIT28
constexpr int DEPARTMENT = 21;         // COMBO5 index
constexpr int INSTITUTION_FIRST = 22;  // 22-26: rows 1-5 of EDIT42
constexpr int TELEPHONE = 27;
constexpr int DOCTOR = 28;             // COMBO7 index
constexpr int NARCOTIC_LICENCE = 29;
constexpr int ISSUE_DATE = 30;
constexpr int VALIDITY_DAYS = 31;
constexpr int LAST_VALID_DATE = 32;
constexpr int SPECIAL_MARK_FIRST = 33; // 33-40: CHECK8-CHECK15
constexpr int REMARK_FIRST = 41;       // 41-43: rows 1-3 of EDIT62
constexpr int RESIDUAL_INQUIRY = 44;   // "Z1" / "0"
constexpr int RESIDUAL_INFORM = 45;    // "Z1" / "0"
constexpr int RESERVED = 46;           // " "
constexpr int HEADER_LINES = 46;       // drug line i is line HEADER_LINES + i
} // namespace stored_line

// Items of the extras line (.talv), numbered from 1.
namespace extras_item {
constexpr int PREFECTURE = 1;
constexpr int SCORE_TABLE = 2;
constexpr int INSTITUTION_CODE = 3;
constexpr int PAYER2 = 4;
constexpr int RECIPIENT2 = 5;
constexpr int SPLIT_COUNT = 6;
constexpr int SPLIT_PART = 7;
constexpr int STATUS = 8;              // "1" 済, "2" 属, "0" ＊
constexpr int CARD_SYMBOL_ROW2 = 9;
constexpr int BRANCH = 10;             // COMBO13 index
constexpr int COUNT = 15;
} // namespace extras_item

// Items of the refill record (.salv), numbered from 1.
namespace refill_item {
constexpr int ALLOWED = 1;             // "1" / "0"
constexpr int COUNT = 2;
constexpr int DISPENSED_FIRST = 3;     // 3-5: dispensing done 1st-3rd time
constexpr int DATES_FIRST = 6;         // 6-20: year, month, day of five dates
constexpr int USED = 20;
} // namespace refill_item

constexpr int MARK_ROWS = 950;         // drug rows whose marks are stored
constexpr int MARK_RECORD_LENGTH = 2000;
constexpr int REFILL_RECORD_LENGTH = 2010;

using ExtrasItems = std::array<std::string, extras_item::COUNT>;
using RefillItems = std::array<std::string, refill_item::USED>;

// What the save takes from the main form, control by control, as the controls hold it.
// Rows are the rows a multi-line box shows (a wrapped line is several rows).
struct PrescriptionValues {
    std::array<std::string, 8> payerDigits;      // EDIT2-EDIT9
    std::array<std::string, 7> recipientDigits;  // EDIT11-EDIT17
    std::string patientId;                       // EDIT31
    std::string nameKana;                        // EDIT71
    std::string patientName;                     // EDIT33
    std::string age;                             // EDIT35
    int sex = 0;                                 // COMBO6 index
    int birthEra = -1;                           // COMBO1 index
    int birthYear = 0;                           // COMBO2 index
    int birthMonth = 0;                          // COMBO3 index
    int birthDay = 0;                            // COMBO4 index
    std::string birthEraText, birthYearText, birthMonthText, birthDayText;  // their chosen items
    std::array<bool, 4> category{};              // CHECK1-CHECK4
    int insuranceKind = 0;                       // COMBO10 index
    bool kokuho = false;                         // CHECK6
    std::array<std::string, 8> insurerDigits;    // EDIT19-EDIT26
    std::vector<std::string> cardSymbolRows;     // EDIT28
    int department = 0;                          // COMBO5 index
    std::vector<std::string> institutionRows;    // EDIT42
    std::string telephone;                       // EDIT44
    int doctor = 0;                              // COMBO7 index
    std::string narcoticLicence;                 // EDIT48
    std::string issueDate;                       // EDIT50
    std::string validityDays;                    // EDIT58
    std::string lastValidDate;                   // EDIT59
    std::array<bool, 8> specialMarks{};          // CHECK8-CHECK15
    std::vector<std::string> remarkRows;         // EDIT62
    bool residualInquiry = false;                // CHECK19
    bool residualInform = false;                 // CHECK20
    std::vector<std::string> drugRows;           // EDIT53

    std::string prefecture1, prefecture2;        // EDIT110, EDIT112
    std::string scoreTable;                      // EDIT114
    std::array<std::string, 7> institutionCode;  // EDIT115-EDIT121
    std::array<std::string, 8> payer2Digits;     // EDIT124-EDIT131
    std::array<std::string, 8> recipient2Digits; // EDIT132-EDIT139
    std::string splitCount;                      // EDIT140
    std::string splitPart;                       // EDIT141
    std::string status;                          // the answer of FORM13
    int branch = 0;                              // COMBO13 index

    std::vector<bool> noChangeMarks;             // selected rows of LIST7
    std::vector<bool> patientWishMarks;          // selected rows of LIST15

    bool refillAllowed = false;                  // CHECK24
    std::string refillCount;                     // EDIT187
    std::array<bool, 3> dispensed{};             // CHECK21-CHECK23
    std::array<std::string, 15> dispensingDates; // EDIT172-EDIT186
};

// ---- Contents -------------------------------------------------------------------------------

// The lines of the stored prescription: 46 header lines, then the drug rows, of which a blank
// last row is dropped (once). No line holds a CR or LF.
std::vector<std::string> storedLines(const PrescriptionValues& v);

// The 15 items of the extras line.
ExtrasItems extrasItems(const PrescriptionValues& v);

// Items 1-20 of the refill record.
RefillItems refillItems(const PrescriptionValues& v);

// ---- Files ----------------------------------------------------------------------------------
// File errors are rt::Error with the system's numbers (63 missing path, 75 refused access).

// Writes the lines, each ended by CR LF, through a temporary file in the same folder that is
// renamed over the target: the old file stays whole until the new one is complete.
void writeStoredPrescription(const std::string& path, const std::vector<std::string>& lines);

// The five files of one save.
struct StoredSet {
    std::vector<std::string> lines;         // the prescription, as storedLines gives them
    ExtrasItems extras;
    std::vector<bool> noChangeMarks;        // .galv
    std::vector<bool> patientWishMarks;     // .kalv
    RefillItems refill;
};

// How the prescription takes its name: a new one only while nothing has that name, or in
// place of the file there (the overwrite).
enum class SetMove { New, Replace };

// Writes the prescription and its four companions as temporary files beside their names, then
// a set file that names the five moves, and moves them in: the prescription first (a new one
// only while its name is free, in one step of the file system), then its companions. False
// when a new prescription's name was taken at that moment: nothing of this save stays and
// nothing there is touched. A failure before the prescription is in leaves what was there
// before; once it is in, the set is finished, now or at the next start (removeStaleSaveFiles).
bool writeStoredSet(const std::string& path, const StoredSet& set, SetMove move = SetMove::Replace);

// At start: this host's saves whose process has ended are settled by their set files, each
// finished when its prescription is in and undone otherwise; then their temporary files are
// removed (a link among them as the link itself). Those of other hosts and of running
// processes stay.
void removeStaleSaveFiles();

// The lines as read (a bare LF also ends a line); fewer than 46 when the file is short.
std::vector<std::string> readStoredPrescription(const std::string& path);

// The most drug lines a stored prescription of the main window holds: its drug text takes
// 32,767 characters, a line break counting two, which makes at most 16,384 rows, and every
// row is a stored line.
constexpr int MOST_DRUG_LINES = 16384;

// The stored prescription read as above, with what shows that the save did not write it so.
struct StoredReading {
    std::vector<std::string> lines;
    bool cut = false;          // ends before the header's last line, or inside a line
    bool foreign = false;      // holds bytes that are no CP932 character
    bool tooLong = false;      // more than MOST_DRUG_LINES drug lines; then no line is kept
};
StoredReading readStoredPrescriptionChecked(const std::string& path);

// One line of 15 quoted items. A '"' inside an item becomes "＂" and CR/LF are dropped, so
// the line always reads back as 15 items.
std::string extrasBytes(const ExtrasItems& items);
void writeExtras(const std::string& path, const ExtrasItems& items);

// The items as read; those the line lacks are empty. Nothing when the file does not exist.
std::optional<ExtrasItems> readExtras(const std::string& path);

// The .galv/.kalv record: "-1" for a marked row, "0 " for another, rows 1-950. The file is
// rewritten in place as one record; later rows are not stored.
std::string marksRecord(const std::vector<bool>& marks);
void writeMarks(const std::string& path, const std::vector<bool>& marks);

// Rows 1-950 (index 0 is row 1): marked where the item's number is below zero. A missing
// file, or one shorter than a record, marks nothing.
std::vector<bool> readMarks(const std::string& path);

// The .salv record: items 1-20 in 10-byte slots, cut without splitting a double-byte character.
std::string refillRecord(const RefillItems& items);
void writeRefill(const std::string& path, const RefillItems& items);

// Items 1-20, trimmed. The file is created empty when missing (the loader and the batch run
// leave one behind). Nothing when it holds no byte; a record cut short reads as empty items.
std::optional<RefillItems> readRefill(const std::string& path);

// ---- Names ----------------------------------------------------------------------------------

// "2019_04_30" from "平成31年04月30日": the western year (four digits) of 昭和, 平成 or the
// current era, then the month and day bytes as they stand. Another era leaves the year empty.
std::string issueDatePart(std::string_view issueDate);

// A patient name as it may stand in a file name: \ / : * ? " < > | become their full-width
// forms, control characters and pair marks are dropped, and so are dots and blanks at either end.
std::string fileNameSafe(std::string_view name);

// date part + "_" + the safe name.
std::string storedStem(std::string_view issueDate, std::string_view patientName);

// "(hh_mi_ss)", the suffix of a second file of the same stem.
std::string timeSuffix(int hours, int minutes, int seconds);

// The most bytes a file name may have on the disk; names are written there as UTF-8.
inline constexpr size_t FILE_NAME_MAX_BYTES = 255;
// The longest name the save may give a file of this stem, as the disk holds it: with the time
// a second file adds (the companions' names are as long).
size_t longestStoredNameBytes(std::string_view stem);

// DATA_ROOT + "SYO_DATA\" + fileName. Empty when the result would not lie directly in
// SYO_DATA (a name holding a folder separator or naming "." or "..").
std::string storedPath(std::string_view fileName);
// The same with the folder, DATA_ROOT + "SYO_DATA\", formed once by the caller.
std::string storedPathIn(const std::string& folder, std::string_view fileName);

struct CompanionPaths {
    std::string extras;       // .talv
    std::string noChange;     // .galv
    std::string patientWish;  // .kalv
    std::string refill;       // .salv
};
// DATA_ROOT + "SYO_DATA\TUIK_DATA\" + the stored file's base name + each extension.
CompanionPaths companionPaths(std::string_view storedFilePath);

} // namespace palvex
