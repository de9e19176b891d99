/*
 * Fills a form's list with rows for the stored prescriptions, searches them, and runs the search
 * fields and row-limit radios around that list. A walk over SYO_DATA gives one path at a time, and
 * buildRows turns the paths into rows. These are either appended in batches as they come or
 * gathered whole and compared with the rows on show. A search takes the same walk but reads each
 * file's lines, collects the matching paths and only then lists them. The forms are reached by
 * control names and function pointers from the caller, while the search criterion and the outcome
 * of a save travel through the shared M.
 */
#include "app/store/stored_list.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/entry/header_entry.h"
#include "app/store/control_builders.h"
#include "app/store/file_list_row.h"
#include "app/store/store.h"
#include "app/store/stored_file.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

using namespace search_mode;

// A yes/no box has no cancel, so the answer is IDYES or IDNO and each test below needs to name
// just one of them.
constexpr int kQuestion = rt::MB_YESNO | rt::MB_ICONQUESTION;

// Widens only the line: `wideText` has to come in widened already, so that a caller testing many
// lines converts its text once.
bool contains(const std::string& line, const std::string& wideText)
{
    return rt::instrChar(rt::toWide(line), wideText) > 0;
}

} // namespace

StoredFilesNewestFirst::StoredFilesNewestFirst(rt::Control& sorted)
    : folder_(dataPath("SYO_DATA\\")), names_(rt::listFiles(folder_))
{
    // Sorted here in the list's own order, so the list takes them in one go and the names need
    // not be read back from it.
    rt::sortInListOrder(names_);
    sorted.clearItems();
    sorted.addItems(names_);
    // One past the index of the next name to give. An empty folder starts at 0, so the first
    // next() returns nothing.
    left_ = names_.size();
}

std::optional<std::string> StoredFilesNewestFirst::next()
{
    // The count goes down for a skipped name too, so the loop moves on past it. With three names
    // the indexes tried are 2, 1, 0.
    while (left_ > 0) {
        // A name that would lead out of SYO_DATA is no stored prescription.
        std::string path = storedPathIn(folder_, rt::trimBlanks(names_[--left_]));
        if (!path.empty())
            return path;
    }
    return std::nullopt;
}

namespace {

// Each row of the stored files whose paths `nextPath` gives, in that order, up to `limit`
// rows, handed to `take`.
template <class NextPath, class Take>
void buildRows(NextPath nextPath, std::vector<std::string> doctors, std::vector<std::string> openPaths,
               double limit, Take take, FileListMemory* memory = nullptr)
{
    FileListBuild build(std::move(doctors), std::move(openPaths), limit, memory);
    while (const std::optional<std::string> path = nextPath()) {
        std::optional<std::string> row = build.next(*path);
        // Asked after next() and before the row is used: the path that makes the build full has
        // already been handed to it, and a row returned for that path is dropped.
        if (build.full())
            break;
        // A path without a row does not end the walk; the next one is tried.
        if (row)
            take(std::move(*row));
    }
}

// The rows appended to `list` a handful at a time, a few times a second: the user sees the
// list grow during a long build, and the list is not laid out again for every row.
template <class NextPath>
void appendRows(rt::Control& list, NextPath nextPath, std::vector<std::string> doctors,
                std::vector<std::string> openPaths, double limit)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto kShowEvery = std::chrono::milliseconds(250);
    std::vector<std::string> rows;
    // Counted from before the first row, so the first batch also waits its 250 ms. The clock is
    // steady, so a change of the system time does not disturb the interval.
    auto shown = Clock::now();
    buildRows(nextPath, std::move(doctors), std::move(openPaths), limit, [&](std::string row) {
        rows.push_back(std::move(row));
        // Looked at only when a row arrives: a slow file delays the showing until its row is
        // built.
        if (Clock::now() - shown >= kShowEvery) {
            list.addItems(rows);
            // addItems appends, so rows left in here would be listed a second time with the next
            // batch.
            rows.clear();
            shown = Clock::now();
        }
    });
    // The rows gathered since the last showing, or all of them when the build took under 250 ms.
    list.addItems(rows);
}

// Same rows in the same order. The count is compared first, which keeps every index below within
// the list.
bool holdsItems(rt::Control& list, const std::vector<std::string>& items)
{
    if (list.count() != int(items.size()))
        return false;
    for (size_t i = 0; i < items.size(); ++i)
        if (list.itemText(int(i)) != items[i])
            return false;
    return true;
}

} // namespace

void listRows(rt::Control& list, const std::vector<std::string>& paths, std::vector<std::string> doctors,
              std::vector<std::string> openPaths, double limit)
{
    // Captured by reference: appendRows and buildRows take the callable by value, and their copies
    // must advance this one position.
    size_t at = 0;
    appendRows(
        list, [&]() -> std::optional<std::string> { return at < paths.size() ? std::optional(paths[at++]) : std::nullopt; },
        std::move(doctors), std::move(openPaths), limit);
}

void relistStored(rt::Form& form, const char* list, const char* sorted, std::vector<std::string> doctors,
                  std::vector<std::string> openPaths, double limit)
{
    rt::Control& rows = form.control(list);
    rows.clearItems();
    StoredFilesNewestFirst files(form.control(sorted));
    // The walk is captured by reference for the same reason: a copy of the lambda still moves this
    // one `files` on.
    appendRows(rows, [&] { return files.next(); }, std::move(doctors), std::move(openPaths), limit);
}

void refreshStored(rt::Form& form, const char* list, const char* sorted, std::vector<std::string> doctors,
                   std::vector<std::string> openPaths, double limit, FileListMemory& memory)
{
    std::vector<std::string> built;
    StoredFilesNewestFirst files(form.control(sorted));
    // Nothing touches the visible list during the walk; the rows go to `built`, and `memory` lets
    // the build draw on what earlier refreshes saw.
    buildRows([&] { return files.next(); }, std::move(doctors), std::move(openPaths), limit,
              [&](std::string row) { built.push_back(std::move(row)); }, &memory);
    memory.forgetUnasked();
    rt::Control& rows = form.control(list);
    // The list is emptied only when a row differs, is missing or is new, or when the order
    // changed.
    if (!holdsItems(rows, built)) {
        rows.clearItems();
        rows.addItems(built);
        return;
    }
    // The same rows: the list stays laid out as it is, only as if refilled: nothing selected
    // (a multiple-selection list keeps its rows' selection apart from its caret), back at its
    // start.
    for (int i = 0; i < rows.count(); ++i)
        if (rows.selected(i))
            rows.setSelected(i, false);
    if (rows.listIndex() >= 0)
        rows.setListIndex(-1);
    if (rows.count() > 0 && rows.topIndex() != 0)
        rows.setTopIndex(0);
}

std::vector<std::string> fillDoctorChoice(rt::Form& form, const char* combo)
{
    rt::Control& c = form.control(combo);
    c.clearItems();
    // The blank item takes index 0, so the name at index 0 of the returned vector stands at index
    // 1 of the combo.
    c.addItem(" ");
    std::vector<std::string> doctors = readDoctorNames();
    for (const std::string& name : doctors)
        c.addItem(name);
    return doctors;
}

void emptyFields(rt::Form& form, std::span<const char* const> fields)
{
    for (const char* field : fields)
        form.control(field).setText("");
}

bool leaveForStoredList(const char* reopenQuestion, const char* reopenTitle)
{
    // Answering no goes on without a save; the changes are then lost at ZENBU_KESU unless a later
    // question is answered with no.
    if (M.CHANGE_COUNT > 0 &&
        rt::msgBox("データが変更されています。\r\n保存しますか？", kQuestion, "ファイルに保存？", M.MAINFORM) == rt::IDYES) {
        BUTTON16_ON();
        // A save that wrote nothing keeps the prescription instead of clearing it unasked; only
        // the empty patient name has its own question below.
        if (M.CHANGE_COUNT > 0 && M.SAVE_REFUSED != "1")
            return false;
    }
    // Tested outside the save branch, so a refusal already noted before this call is asked about
    // as well.
    if (M.SAVE_REFUSED == "1") {
        const int answer = rt::msgBox(reopenQuestion, kQuestion, reopenTitle, M.MAINFORM);
        // Reset before the answer is looked at, so that neither answer leaves the refusal standing
        // for the next call.
        M.SAVE_REFUSED = "0";
        if (answer == rt::IDNO)
            return false;
    }
    // The box comes up only when EDIT66 holds more than blanks; with nothing there the clearing
    // goes ahead unasked.
    if (!rt::trimBlanks(M.EDIT66->text()).empty() &&
        rt::msgBox("現在表示している処方箋の処方業務を終了してよろしいですか？    ", kQuestion, "処方業務の終了",
                   M.MAINFORM) == rt::IDNO)
        return false;
    // Reached only when no question held the user back: each return of false above comes before
    // the clearing.
    ZENBU_KESU();
    return true;
}

void closeStoredList(std::unique_ptr<rt::Form>& holder)
{
    // Closed while the holder still owns it, then released, so `f` must not be used after the
    // reset. Without an open form the main window is shown and enabled all the same.
    if (rt::Form* f = rt::openForm(holder))
        f->close();
    holder.reset();
    M.MAINFORM->show();
    M.MAINFORM->setEnabled(true);
}

bool storedLinesMatch(const std::vector<std::string>& lines, int mode, const std::string& text)
{
    // Counts lines from 1, as the stored_line constants do: line(5) is lines[4], and nullptr when
    // the file has fewer than five lines. `n` must be at least 1, since 0 would wrap the index.
    const auto line = [&](size_t n) -> const std::string* { return n <= lines.size() ? &lines[n - 1] : nullptr; };
    const std::string wide = rt::toWide(text);
    switch (mode) {
    case BY_NAME:
        return line(stored_line::PATIENT_NAME) && contains(*line(stored_line::PATIENT_NAME), wide);
    case BY_KANA:
        return line(stored_line::NAME_KANA) && contains(*line(stored_line::NAME_KANA), wide);
    case BY_ID:
        // As the other searches compare: a pair Windows writes another way is its character.
        return line(stored_line::PATIENT_ID) &&
               rt::trimBlanks(rt::withoutPairMarks(rt::toWide(*line(stored_line::PATIENT_ID)))) ==
                   rt::trimBlanks(rt::withoutPairMarks(wide));
    case BY_DRUG:
        // Starts at index HEADER_LINES, the first line after the header. A file that ends with its
        // header has no turn and does not match.
        for (size_t n = stored_line::HEADER_LINES + 1; n <= lines.size(); ++n)
            if (contains(lines[n - 1], wide))
                return true;
        return false;
    case BY_REMARK:
        // Three lines in a row, each tested for itself, so a file that ends among them is still
        // searched in those it has.
        for (size_t n = stored_line::REMARK_FIRST; n < stored_line::REMARK_FIRST + 3; ++n)
            if (line(n) && contains(*line(n), wide))
                return true;
        return false;
    // The whole trimmed text has to be equal, without widening: a search for "1" does not find
    // "10".
    case BY_DOCTOR:
        return line(stored_line::DOCTOR) && rt::trimBlanks(*line(stored_line::DOCTOR)) == rt::trimBlanks(text);
    }
    // A mode outside the six matches no file.
    return false;
}

// Takes the walk by value, so it runs its own copy to the end. A `maxHits` of 0 returns at once
// without forming a path.
std::vector<std::string> searchHits(StoredFilesNewestFirst files, int mode, const std::string& text, size_t maxHits)
{
    std::vector<std::string> hits;
    while (hits.size() < maxHits) {
        const std::optional<std::string> next = files.next();
        if (!next)
            break;
        const std::string& path = *next;
        // The names were listed when the walk was made; a file removed since then is passed over.
        if (!rt::fileExists(path))
            continue;
        // Made anew for each file, so a read that brings nothing cannot be tested against the
        // lines of the file before.
        std::vector<std::string> lines;
        rt::statement([&] { lines = readStoredPrescription(path); });
        if (storedLinesMatch(lines, mode, text))
            hits.push_back(path);
    }
    return hits;
}

void relistHits(rt::Form& form, const char* list, const char* sorted, int mode, const std::string& text,
                size_t maxHits, double limit)
{
    std::vector<std::string> openPaths = otherOpenPaths();
    std::vector<std::string> doctors = readDoctorNames();
    rt::Control& rows = form.control(list);
    rows.clearItems();
    // The search is finished before the first row is built, so the list stays empty while it runs.
    // `maxHits` bounds the files found here, `limit` the rows made from them.
    const std::vector<std::string> hits = searchHits(StoredFilesNewestFirst(form.control(sorted)), mode, text, maxHits);
    if (!hits.empty())
        listRows(rows, hits, std::move(doctors), std::move(openPaths), limit);
}

std::optional<std::string> enteredSearchText(rt::Control& field)
{
    std::string text = field.text();
    // Only the first break goes, wherever the caret stood: "ab\r\nc" becomes "abc".
    const size_t br = text.find("\r\n");
    if (br == std::string::npos)
        return std::nullopt;
    text = rt::trimBlanks(text.erase(br, 2));
    // Should writing the text back raise another change, a text whose only break is gone ends at
    // the test above.
    field.setText(text);
    return text;
}

std::string readRowLimit(const std::string& settingFile, const std::string& fallback)
{
    if (!rt::fileExists(settingFile))
        return fallback;
    return rt::readSettingFile(settingFile).value_or(fallback);
}

// The bounds are strict: a radio at x 390 answers for x 391 to 469 and y 15 to 29. Where regions
// overlap, the first radio in the span wins.
const LimitRadio* limitLabelAt(std::span<const LimitRadio> radios, int x, int y)
{
    for (const LimitRadio& r : radios)
        if (x > r.x && x < r.x + 80 && y > 14 && y < 30)
            return &r;
    return nullptr;
}

void addLimitRadios(std::vector<rt::ControlDef>& controls, std::span<const LimitRadio> radios, const char* face)
{
    for (const LimitRadio& r : radios) {
        rt::ControlDef d = defs::control(rt::Kind::Radio, r.name, r.x, 18, 12, 12, {"ON"}, face);
        // The group opens at the entry whose value is 100. Controls are appended in the span's
        // order, so that entry belongs at the front.
        if (r.value == 100)
            d.style = rt::S_GROUP;
        controls.push_back(d);
    }
}

void checkLimitRadio(rt::Form& form, std::span<const LimitRadio> radios, const std::string& limit,
                     OtherLimit other)
{
    const double value = rt::val(limit);
    // For a limit of "300" with no such radio, KeepsRadios writes to no control, while
    // ClearsRadios unchecks each one. For a known limit, KeepsRadios checks the matching radio and
    // does not touch the others.
    for (const LimitRadio& r : radios)
        if (value == r.value || other == OtherLimit::ClearsRadios)
            form.control(r.name).setChecked(value == r.value);
}

void registerLimitProcedures(const std::string& formName, RowLimitChoice choice)
{
    // The choice is captured by value because the procedures run long after this call. Its span
    // and the `r` references still point into the caller's array, which must live as long as the
    // procedures do. The setting is written before the relist, so a relist that reads it finds the
    // new limit.
    const auto choose = [choice](const LimitRadio& r) {
        rt::writeSettingFile(choice.settingFile, std::to_string(r.value));
        choice.relist();
        // Asked for again, since the relist may have left no form open.
        if (rt::Form* f = choice.loaded())
            f->setFocus();
    };
    for (const LimitRadio& r : choice.radios)
        rt::registerProcedure(std::string(r.name) + "_ON", [choice, choose, &r] {
            rt::Form* f = choice.loaded();
            // An event that leaves the radio unchecked writes nothing and does not relist.
            if (f && f->control(r.name).checked())
                choose(r);
        });
    rt::registerProcedure(formName + "_MOUSEUP", [choice, choose] {
        rt::Form* f = choice.loaded();
        if (!f)
            return;
        const rt::EventArgs& a = rt::eventArgs();
        const LimitRadio* r = limitLabelAt(choice.radios, a.x, a.y);
        if (!r)
            return;
        // Compared by address, which works because limitLabelAt returns a pointer into this same
        // span. Just the radio hit ends up checked.
        for (const LimitRadio& other : choice.radios)
            f->control(other.name).setChecked(&other == r);
        choose(*r);
    });
}

// The limits stand 96 apart from x 390 on. A click is tested against the radios' own x, not
// against these, so the two have to be moved together.
void paintLimitLabels(rt::Picture& p, rt::Rgb colour)
{
    p.setFontSize(16);
    RAISED_TEXT(p,
                {{"最大表示件数：", 250, 16},
                 {"100 件", 390, 16},
                 {"500 件", 486, 16},
                 {"1000 件", 582, 16},
                 {"2000 件", 678, 16},
                 {"5000 件", 774, 16}},
                colour);
}

// The white lines come after the box because they go over its right and lower sides; `edge`
// remains on the left and top, which gives the sunken look.
void paintSearchFrame(rt::Picture& p, rt::Rgb edge, rt::Rgb inside)
{
    p.box(18, 54, 50, 165, edge);
    p.line(50, 54, 50, 165, rt::colour::white);
    p.line(18, 165, 50, 165, rt::colour::white);
    p.box(19, 55, 49, 164, inside);
}

bool searchFieldsFilled(rt::Form& form, std::span<const char* const> fields, const char* doctorCombo)
{
    for (const char* field : fields)
        if (!rt::trimBlanks(form.control(field).text()).empty())
            return true;
    // The combo is judged by its text, so its blank item counts as no doctor chosen.
    return !rt::trimBlanks(form.control(doctorCombo).text()).empty();
}

void emptySearchFields(rt::Form& form, std::span<const char* const> fields, const char* except)
{
    // `except` is compared as text, not as a pointer, so a name from another array also spares its
    // field. With nullptr all are emptied.
    for (const char* field : fields)
        if (!except || std::string(field) != except)
            form.control(field).setText("");
}

void chooseNoDoctor(rt::Form& form, const char* doctorCombo)
{
    rt::Control& combo = form.control(doctorCombo);
    rt::skipListError([&] { combo.setListIndex(-1); });
}

void searchFieldChanged(const SearchPanel& panel, const char* field, int mode)
{
    rt::Form* form = panel.loaded();
    if (!form)
        return;
    // Stopped at the first change, before Enter is known, so the timer does not refresh the list
    // while the user is typing. It is not started again here.
    form->control(panel.timer).setEnabled(false);
    const std::optional<std::string> text = enteredSearchText(form->control(field));
    if (!text)
        return;
    // The search takes no arguments and finds its criterion in M, so both values must be set
    // before the call.
    M.SEARCH_TEXT = *text;
    M.SEARCH_MODE = static_cast<int16_t>(mode);
    panel.search();
    // The search may have unloaded the form, so `form` is not used past it and the pointer is
    // fetched anew.
    if (rt::Form* still = panel.loaded())
        still->setFocus();
}

void searchFieldFocused(const SearchPanel& panel, const char* field, int ime)
{
    rt::Form* form = panel.loaded();
    if (!form)
        return;
    rt::Control& edit = form->control(field);
    selectWholeText(edit);
    edit.setInputMode(ime);
    // The field's own name is spared, which keeps the text just selected; the rest goes, so one
    // criterion stands at a time.
    emptySearchFields(*form, panel.fields, field);
    chooseNoDoctor(*form, panel.doctorCombo);
}

} // namespace palvex
