/*
 * Turns the values of a prescription into the text lines, the quoted item line and the
 * fixed-length records kept on disk, reads these back, and forms the file names they go by. On the
 * way out, PrescriptionValues becomes numbered lines or items first, and separate functions then
 * lay these out as bytes and write them. The readers return lines, items or marks by the same
 * numbers, so the constants of the header tie both directions together. Nothing is kept between
 * calls. The companions take their names from the prescription's path, which is how the files of
 * one prescription find each other.
 */
#include "app/store/stored_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "app/core/era_date.h"
#include "app/core/module.h"
#include "runtime/error.h"
#include "runtime/files/file_error.h"
#include "runtime/files/folder.h"
#include "runtime/files/record_file.h"
#include "runtime/files/text_file.h"
#include "runtime/system/system.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

std::string check(bool on) { return on ? "1" : "0"; }

// A one-value line: the trimmed text without any CR or LF, so no value can split a line.
std::string oneLine(std::string_view text)
{
    // Breaks go before the trim, so a blank that stood in front of a trailing line break is
    // trimmed too.
    return rt::trimBlanks(rt::withoutLineBreaks(text));
}

// One character per box, in half width; an empty box stands as one blank.
template <size_t N>
std::string digitCells(const std::array<std::string, N>& boxes)
{
    std::string line;
    for (const auto& box : boxes) {
        // Narrowing comes before the cut to one character, so a full-width digit is stored in half
        // width. Boxes "1", "" and "3" give "1 3": the blank keeps the third digit in the third
        // cell.
        const std::string narrow = oneLine(rt::toNarrow(box));
        line += narrow.empty() ? " " : rt::leftChars(narrow, 1);
    }
    return line;
}

// Row k (from 1) of a box, trimmed; a row the box does not have is empty.
std::string row(const std::vector<std::string>& rows, size_t k)
{
    return k <= rows.size() ? oneLine(rows[k - 1]) : std::string();
}

std::string joinedTrimmed(std::initializer_list<std::string_view> boxes)
{
    std::string out;
    for (auto b : boxes)
        out += oneLine(b);
    return out;
}

// Each box trimmed, an empty one as one blank, so every box keeps its place.
template <size_t N>
std::string boxesInPlace(const std::array<std::string, N>& boxes)
{
    std::string out;
    for (const auto& b : boxes) {
        // Unlike digitCells, a box is neither narrowed nor cut, so a box's place in the result
        // equals its number only while the boxes before it hold one character each.
        const std::string t = oneLine(b);
        out += t.empty() ? " " : t;
    }
    return out;
}

std::string birthDateText(const PrescriptionValues& v)
{
    const std::string text = oneLine(oneLine(v.birthEraText) + oneLine(v.birthYearText) + "年" +
                                     oneLine(v.birthMonthText) + "月" + oneLine(v.birthDayText) + "日");
    // With all four parts empty only the three unit characters remain, and one blank is stored
    // instead. A partly filled date keeps its units, as in "昭和45年月日".
    return text == "年月日" ? " " : text;
}

bool blank(std::string_view text) { return rt::trimBlanks(text).empty(); }

// Characters a file name cannot hold on Linux or Windows, in their full-width forms;
// control characters are dropped.
std::string replaceUnsafe(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "＼"; break;
        case '/': out += "／"; break;
        case ':': out += "："; break;
        case '*': out += "＊"; break;
        case '?': out += "？"; break;
        case '"': out += "＂"; break;
        case '<': out += "＜"; break;
        case '>': out += "＞"; break;
        case '|': out += "｜"; break;
        default:
            // The cast matters where char is signed: the bytes of a multi-byte character would
            // otherwise be negative, compare below 0x20 and be dropped as control characters.
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
                out += c;
        }
    }
    return out;
}

} // namespace

// ---- Contents -------------------------------------------------------------------------------

std::vector<std::string> storedLines(const PrescriptionValues& v)
{
    std::vector<std::string> lines;
    lines.reserve(stored_line::HEADER_LINES + v.drugRows.size());
    // From here the order of the pushes is the file format: the k-th push is line k of
    // stored_line. A line added or left out in between shifts every later one, the drug lines
    // included, for readers that go by number.
    lines.push_back(digitCells(v.payerDigits));
    lines.push_back(digitCells(v.recipientDigits));
    lines.push_back(oneLine(v.patientId));
    lines.push_back(oneLine(v.nameKana));
    lines.push_back(oneLine(v.patientName));
    lines.push_back(oneLine(v.age));
    lines.push_back(std::to_string(v.sex));
    lines.push_back(std::to_string(v.birthEra));
    lines.push_back(std::to_string(v.birthYear));
    lines.push_back(std::to_string(v.birthMonth));
    lines.push_back(std::to_string(v.birthDay));
    lines.push_back(birthDateText(v));
    for (bool c : v.category)
        lines.push_back(check(c));
    lines.push_back(std::to_string(v.insuranceKind));
    lines.push_back(check(v.kokuho));
    lines.push_back(digitCells(v.insurerDigits));
    lines.push_back(row(v.cardSymbolRows, 1));
    lines.push_back(std::to_string(v.department));
    for (size_t k = 1; k <= 5; ++k)
        lines.push_back(row(v.institutionRows, k));
    lines.push_back(oneLine(v.telephone));
    lines.push_back(std::to_string(v.doctor));
    lines.push_back(oneLine(v.narcoticLicence));
    lines.push_back(oneLine(v.issueDate));
    lines.push_back(oneLine(v.validityDays));
    lines.push_back(oneLine(v.lastValidDate));
    for (bool m : v.specialMarks)
        lines.push_back(check(m));
    for (size_t k = 1; k <= 3; ++k)
        lines.push_back(row(v.remarkRows, k));
    lines.push_back(v.residualInquiry ? "Z1" : "0");
    lines.push_back(v.residualInform ? "Z1" : "0");
    lines.push_back(" ");

    // Drug rows as shown, untrimmed; only a blank last row is dropped.
    size_t n = v.drugRows.size();
    // The test for n > 0 guards the index when there are no rows. Rows "A", "", "" are stored as
    // "A", "", since the drop happens once and blank rows further up keep their line.
    if (n > 0 && blank(v.drugRows[n - 1]))
        --n;
    for (size_t i = 0; i < n; ++i)
        lines.push_back(rt::withoutLineBreaks(v.drugRows[i]));
    return lines;
}

ExtrasItems extrasItems(const PrescriptionValues& v)
{
    // The strings start empty, which the += on the institution code relies on. Items 11 to 15 are
    // not set and are stored as empty items.
    ExtrasItems items;
    items[extras_item::PREFECTURE - 1] = joinedTrimmed({v.prefecture1, v.prefecture2});
    items[extras_item::SCORE_TABLE - 1] = oneLine(v.scoreTable);
    for (const auto& box : v.institutionCode)
        items[extras_item::INSTITUTION_CODE - 1] += oneLine(box);
    items[extras_item::PAYER2 - 1] = boxesInPlace(v.payer2Digits);
    items[extras_item::RECIPIENT2 - 1] = boxesInPlace(v.recipient2Digits);
    items[extras_item::SPLIT_COUNT - 1] = oneLine(v.splitCount);
    items[extras_item::SPLIT_PART - 1] = oneLine(v.splitPart);
    items[extras_item::STATUS - 1] = oneLine(v.status);
    items[extras_item::CARD_SYMBOL_ROW2 - 1] = row(v.cardSymbolRows, 2);
    items[extras_item::BRANCH - 1] = std::to_string(v.branch);
    return items;
}

RefillItems refillItems(const PrescriptionValues& v)
{
    RefillItems items;
    items[refill_item::ALLOWED - 1] = check(v.refillAllowed);
    items[refill_item::COUNT - 1] = oneLine(v.refillCount);
    // The three flags land on items 3 to 5 and the fifteen date boxes on 6 to 20, so a date box
    // with index 14 is item 6 - 1 + 14 + 1 = 20, the last one used.
    for (size_t i = 0; i < v.dispensed.size(); ++i)
        items[refill_item::DISPENSED_FIRST - 1 + i] = check(v.dispensed[i]);
    for (size_t i = 0; i < v.dispensingDates.size(); ++i)
        items[refill_item::DATES_FIRST - 1 + i] = oneLine(v.dispensingDates[i]);
    return items;
}

// ---- Files ----------------------------------------------------------------------------------

std::vector<std::string> readStoredPrescription(const std::string& path)
{
    return rt::readLines(path);
}

StoredReading readStoredPrescriptionChecked(const std::string& path)
{
    const std::string bytes = rt::readFileBytes(path);
    // The lines are views into bytes, so bytes has to live until the last of them is converted
    // below.
    const std::vector<std::string_view> lines = rt::sjisLines(bytes);
    StoredReading read;
    // The size is made signed before the subtraction, so a file of 10 lines gives -36 and not a
    // huge unsigned number. 46 + 16384 = 16430 lines still pass; one more returns at once, with
    // cut and foreign left false because they were not examined.
    if (static_cast<long long>(lines.size()) - stored_line::HEADER_LINES > MOST_DRUG_LINES) {
        read.tooLong = true;
        return read;
    }
    // The save ends every line, the last one included.
    read.cut = lines.size() < static_cast<size_t>(stored_line::HEADER_LINES) ||
               (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r');
    // Foreign bytes only set the flag; the lines are still converted and returned, and the caller
    // decides what to do with them.
    read.foreign = rt::firstUnassignedByte(bytes).has_value();
    read.lines.reserve(lines.size());
    for (std::string_view line : lines)
        read.lines.push_back(rt::fromSjis(line));
    return read;
}

std::string extrasBytes(const ExtrasItems& items)
{
    std::vector<std::string> row;
    for (const auto& item : items) {
        std::string clean;
        // The quote mark delimits items in the line, so one inside a value would end its item
        // early and shift those after it.
        for (char c : rt::withoutLineBreaks(item))
            clean += c == '"' ? std::string("＂") : std::string(1, c);
        row.push_back(clean);
    }
    return rt::itemLinesBytes({row});
}

void writeExtras(const std::string& path, const ExtrasItems& items)
{
    rt::writeFileBytes(path, extrasBytes(items));
}

std::optional<ExtrasItems> readExtras(const std::string& path)
{
    const std::optional<rt::FileContent> file = rt::readFileIfPresent(path);
    if (!file)
        return std::nullopt;
    const std::vector<std::string> read = rt::parseItems(file->bytes);
    ExtrasItems items;
    // Both bounds are needed: a shorter line leaves the remaining items empty, and a longer one
    // has its surplus ignored.
    for (size_t i = 0; i < items.size() && i < read.size(); ++i)
        items[i] = read[i];
    return items;
}

std::string marksRecord(const std::vector<bool>& marks)
{
    std::string record = rt::freshRecord(MARK_RECORD_LENGTH);
    for (int i = 1; i <= MARK_ROWS; ++i) {
        // Row i sits in the two bytes at position 2 * i: row 1 at 2, row 950 at 1900, well inside
        // the 2000 bytes. A list shorter than 950 counts as unmarked from its end on.
        const bool marked = static_cast<size_t>(i) <= marks.size() && marks[i - 1];
        rt::putField(record, {2 * i, 2}, marked ? "-1" : "0");
    }
    return record;
}

void writeMarks(const std::string& path, const std::vector<bool>& marks)
{
    rt::RecordFile file(path, rt::RecordFile::Mode::Create, MARK_RECORD_LENGTH);
    file.write(1, marksRecord(marks));
    file.close();
}

std::vector<bool> readMarks(const std::string& path)
{
    std::vector<bool> marks(MARK_ROWS, false);
    // Tested before the open because Mode::Create makes a missing file, and merely looking up
    // marks would then leave an empty one behind.
    if (!rt::fileExists(path))
        return marks;
    rt::RecordFile file(path, rt::RecordFile::Mode::Create, MARK_RECORD_LENGTH);
    if (!file.holdsRecord(1) || file.size() < MARK_RECORD_LENGTH)
        return marks;
    const std::string record = file.read(1);
    file.close();
    // Only the sign counts: "-1" reads as -1 and is marked, "0" is not.
    for (int i = 1; i <= MARK_ROWS; ++i)
        marks[i - 1] = rt::val(rt::fieldValue(record, {2 * i, 2})) < 0;
    return marks;
}

std::string refillRecord(const RefillItems& items)
{
    std::string record = rt::freshRecord(REFILL_RECORD_LENGTH);
    // Item k starts at position 10 * k, so item 1 is at 10 and item 20 at 200. readRefill uses the
    // same positions, and both have to change together.
    for (int k = 1; k <= refill_item::USED; ++k)
        rt::putField(record, {10 * k, 10}, rt::withoutLineBreaks(items[k - 1]));
    return record;
}

void writeRefill(const std::string& path, const RefillItems& items)
{
    rt::RecordFile file(path, rt::RecordFile::Mode::Create, REFILL_RECORD_LENGTH);
    file.write(1, refillRecord(items));
    file.close();
}

std::optional<RefillItems> readRefill(const std::string& path)
{
    rt::RecordFile file(path, rt::RecordFile::Mode::Create, REFILL_RECORD_LENGTH);
    // An empty file, such as one this open has just made, gives nothing, while a partial record
    // gives twenty empty items. Callers can tell the two apart.
    if (file.size() == 0)
        return std::nullopt;
    RefillItems items;
    if (file.size() < REFILL_RECORD_LENGTH)
        return items;   // the record cannot be read whole: every item empty
    const std::string record = file.read(1);
    file.close();
    for (int k = 1; k <= refill_item::USED; ++k)
        items[k - 1] = rt::fieldValue(record, {10 * k, 10});
    return items;
}

// ---- Names ----------------------------------------------------------------------------------

std::string issueDatePart(std::string_view issueDate)
{
    const std::string d = rt::trimBlanks(issueDate);
    std::string year;
    // Positions count double-byte characters as two. In "平成31年04月30日" the era is bytes 1-4, the
    // year 5-6, the month 9-10 and the day 13-14; 1988 + 31 gives 2019. An unknown era gives
    // "_04_30".
    if (const auto base = issueEraBase(rt::leftB(d, 4)))
        year = std::to_string(*base + static_cast<int>(rt::val(rt::midB(d, 5, 2))));
    return year + "_" + rt::midB(d, 9, 2) + "_" + rt::midB(d, 13, 2);
}

std::string fileNameSafe(std::string_view name)
{
    // Windows names the file after the characters alone, as it reads them.
    const std::string out = replaceUnsafe(rt::withoutPairMarks(name));
    // Dots and blanks at the ends: Windows drops them, and "." or ".." would name a folder.
    const auto endChar = [](std::string_view s, bool front) -> size_t {
        // Whole characters are compared and their length returned, because the full-width blank
        // takes several bytes and must not be cut in part.
        for (std::string_view t : {".", " ", "　"})
            if (s.size() >= t.size() && (front ? s.substr(0, t.size()) : s.substr(s.size() - t.size())) == t)
                return t.size();
        return 0;
    };
    std::string_view s = out;
    // Repeated until nothing matches, so mixed runs such as ". ." go completely; a name made only
    // of dots and blanks ends up empty.
    while (size_t n = endChar(s, true))
        s.remove_prefix(n);
    while (size_t n = endChar(s, false))
        s.remove_suffix(n);
    return std::string(s);
}

std::string storedStem(std::string_view issueDate, std::string_view patientName)
{
    // Month and day are copied from the typed date unchecked, so the date part is also cleared of
    // separators; storedPathIn refuses a name that holds one.
    return replaceUnsafe(issueDatePart(issueDate)) + "_" + fileNameSafe(rt::trimBlanks(patientName));
}

std::string timeSuffix(int hours, int minutes, int seconds)
{
    const auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    // Underscores stand between the parts because a colon cannot be in a file name. 9, 5 and 7
    // give "(09_05_07)".
    return "(" + two(hours) + "_" + two(minutes) + "_" + two(seconds) + ")";
}

size_t longestStoredNameBytes(std::string_view stem)
{
    // The suffix has 10 bytes for two-digit parts and the extension 5, so a stem may have up to
    // 240 bytes within FILE_NAME_MAX_BYTES.
    return stem.size() + timeSuffix(0, 0, 0).size() + std::string_view(".palv").size();
}

std::string storedPath(std::string_view fileName)
{
    return storedPathIn(dataPath("SYO_DATA\\"), fileName);
}

std::string storedPathIn(const std::string& folder, std::string_view fileName)
{
    // Without a separator and other than "." or "..", the name can only lie in the folder itself.
    if (fileName.empty() || fileName.find_first_of("/\\") != std::string_view::npos ||
        fileName == "." || fileName == "..")
        return {};
    std::string path;
    path.reserve(folder.size() + fileName.size());
    // The parts are joined as they are, so folder must already end with its separator.
    return path.append(folder).append(fileName);
}

CompanionPaths companionPaths(std::string_view storedFilePath)
{
    const std::string stem = dataPath("SYO_DATA\\TUIK_DATA\\") + rt::baseName(storedFilePath);
    // Filled by position: the order has to follow the fields of CompanionPaths, or the two mark
    // files, which share one format, would be swapped without any error.
    return {stem + ".talv", stem + ".galv", stem + ".kalv", stem + ".salv"};
}

} // namespace palvex
