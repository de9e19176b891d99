// FORM2, the editor of the department and insurance-doctor lists: opening from the main
// window, set-up, register, pick, delete, default marking, OK and cancel.
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/core/storable.h"
#include "app/entry/header_entry.h"
#include "app/master/clinic_defaults.h"
#include "app/master/clinic_lists.h"
#include "app/master/clinic_master.h"
#include "app/master/licence_file.h"
#include "app/master/master_forms.h"
#include "app/master/master_sets.h"
#include "runtime/files/file_set.h"
#include "runtime/files/file_error.h"
#include "runtime/files/folder.h"
#include "runtime/error.h"
#include "runtime/files/list_file.h"
#include "runtime/files/record_file.h"
#include "runtime/files/single_record.h"
#include "runtime/files/text_file.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

using rt::Control;

constexpr const char* DEFAULT_MARK = " (DEFAULT)";
constexpr int NO_DEFAULT = -1;

rt::Form& F2() { return *form2(); }
Control& C(const char* name) { return F2().control(name); }
ListTables current() { return listTables(M.FORM2_MODE); }

// MASTER_LIST_ROW without its ending: the number in four bytes, then the item trimmed.
std::string rowText(int k, const std::string& item)
{
    return rt::padRightB(std::to_string(k), 4) + rt::trimBlanks(item);
}

std::string rowEnding(int k, double defaultNumber)
{
    return k - 1 == defaultNumber ? DEFAULT_MARK : std::string(41, ' ');
}

// A name as the list file can hold it: a double quote would end the quoted item early and a
// line break would start a new one, shifting every later item's number.
std::string storableName(const std::string& text)
{
    std::string out;
    for (char c : rt::withoutLineBreaks(text)) {
        if (c == '"')
            out += "＂";
        else
            out += c;
    }
    return rt::trimBlanks(out);
}

// False, with the file named, when the default could not be written.
bool writeDefault(int index)
{
    const std::string path = current().defaultPath;
    return writtenOrTold(path, [&] { rt::writeDefaultIndex(path, index); }, &F2());
}

// The name box, when it holds a character the list file cannot hold.
bool refuseUnstorableName()
{
    return refuseUnstorable({{&C("EDIT55"), M.FORM2_MODE == DEPT_LIST ? "診療科" : "保険医師名"}}, &F2());
}

// The rows shown, without their ending: every item of the file, also past the 500th, which
// the module tables cannot hold; a change finds its picked item again by them.
std::vector<std::string> shownRows;

// Rows for the list as the file holds it; `keepNames`: the items array stays as it was. The
// tables take the first 500 items.
void fillRows(double defaultNumber, bool keepNames)
{
    const ListTables t = current();
    shownRows.clear();
    const std::optional<std::vector<std::string>> lines = readListLines(t);
    if (!lines)
        return;
    t.count = 0;
    int k = 0;
    for (const std::string& item : *lines) {
        if (rt::trimBlanks(item).empty())
            continue;
        shownRows.push_back(rowText(++k, item));
        if (k <= LIST_LINES_MAX) {
            t.count = int16_t(k);
            if (!keepNames)
                t.names[k] = item;
            t.items[k] = shownRows.back();
        }
        C("LIST1").addItem(shownRows.back() + rowEnding(k, defaultNumber));
    }
}

void finishRegister()
{
    M.FORM2_SELECTED = 0;
    M.FORM2_EDITING = 0;
    C("EDIT55").setText("");
    C("EDIT55").setFocus();
}

void noDataMessage()
{
    rt::msgBox("未入力です !    ", rt::MB_OK | rt::MB_ICONINFORMATION, "NO DATA");
    C("EDIT55").setText("");
}

void noRowMessage()
{
    rt::msgBox("項目が選択されていません。   ", rt::MB_OK | rt::MB_ICONINFORMATION, "NOT SELECT!");
    F2().setFocus();
}

void unselectRow()
{
    rt::skipListError([] { C("LIST1").setListIndex(-1); });
}

// ---- Opening and set-up -------------------------------------------------------------------

void openEditor(int16_t mode)
{
    MASTER_DATA_CAUTION();
    M.FORM2_MODE = mode;
    FORM2_HOLDER().load();   // its START follows this procedure
    M.MAINFORM->setEnabled(false);
}

struct HelpLine {
    int y;
    const char* dept;
    const char* doctor;
};

const HelpLine HELP[] = {
    {437, " ( ﾀﾞﾌﾞﾙｸﾘｯｸで削除、ｼﾝｸﾞﾙｸﾘｯｸで修正、デフォル", " ( ﾀﾞﾌﾞﾙｸﾘｯｸで削除、ｼﾝｸﾞﾙｸﾘｯｸで修正、デフォル"},
    {456, "   トで表示する場合は、診療科を選択して「DEF", "   トで表示する場合は、保険医師名を選択して「"},
    {475, "   AULT ON」を、解除する場合は、｢DEFAULT OFF」", "   DEFAULT ON」を、解除する場合は、｢DEFAULT "},
    {494, "   をどうぞ )", "   OFF」をどうぞ )"},
    {513, "* 初期設定として登録した診療科は、過去のそれ", "* 初期設定として登録した保険医師名は、過去の"},
    {532, "　ぞれのファイルに登録されています。このマス", "　それぞれのファイルに登録されています。この"},
    {551, "　タを削除または変更した場合、過去のファイル", "　マスタを削除または変更した場合、過去のファ"},
    {570, "　に影響しますので追加する以外は可能な限り、", "　イルに影響しますので追加する以外は可能な限"},
    {589, "　削除または変更しないようにお願い致します。", "　り削除または変更しないようにお願い致します。"},
};

// One help line: white one pixel right and down, then black in place.
void helpLine(rt::Picture& p, const std::string& white, const std::string& black, int y)
{
    p.setTextColour(rt::colour::white);
    p.text(white, 21, y + 1);
    p.setTextColour(rt::colour::black);
    p.text(black, 20, y);
}

void paintHeadingAndHelp(rt::Picture& p, bool dept)
{
    rt::Form& f = F2();
    p.setFontFace(MASTER_MINCHO);
    p.setBold(true);
    p.setItalic(true);
    if (dept) {
        f.setCaption("診 療 科");
        p.setFontSize(24);
        RAISED_TEXT(p, {{"診  療  科", 110, 15}}, rt::colour::grey);
    } else {
        f.setCaption("保険医師名");
        p.setFontSize(22);
        RAISED_TEXT(p, {{"保 険 医 師 名", 100, 15}}, rt::colour::grey);
    }
    p.setFontSize(14);
    p.setBold(false);
    p.setItalic(false);
    if (dept)
        helpLine(p, "* 診療科を入力して下さい 。", "* 診療科を入力して下さい。", 418);
    else
        helpLine(p, "* 保険医師名を入力して下さい 。", "* 保険医師名を入力して下さい。", 418);
    for (const HelpLine& h : HELP)
        helpLine(p, dept ? h.dept : h.doctor, dept ? h.dept : h.doctor, h.y);
}

void setUpControls()
{
    struct Look {
        const char* name;
        int size;
        const char* text;
    };
    for (const Look& l : {Look{"EDIT55", 20, ""}, Look{"BUTTON6", 16, "登録(新規/編集)"}, Look{"LIST1", 18, nullptr},
                          Look{"BUTTON13", 16, "DEFAULT ON"}, Look{"BUTTON14", 16, "DEFAULT OFF"},
                          Look{"BUTTON5", 20, "Ｏ  Ｋ"}, Look{"BUTTON61", 16, "キャンセル"}}) {
        rt::setLook(C(l.name), MASTER_MINCHO, l.size, l.text);
    }
    C("LIST1").move(18, 114, 318, 240);
}

void FORM2_START()
{
    rt::Form& f = F2();
    rt::clearToBackground(f, 20);
    f.show();
    f.setAlwaysOnTop(true);
    setUpControls();
    for (int k = 1; k <= LIST_LINES_MAX; ++k) {
        M.DEPT_ITEMS[k].clear();
        M.DOCTOR_ITEMS[k].clear();
    }
    const std::string defaultText = readListDefaultText(current());
    paintHeadingAndHelp(f.picture(), M.FORM2_MODE == DEPT_LIST);
    M.FORM2_EDITING = 0;
    M.FORM2_SELECTED = 0;
    fillRows(rt::val(defaultText), false);
    C("EDIT55").setText("");
    C("EDIT55").setFocus();
}

// ---- Changing the list file ---------------------------------------------------------------

// What a change of the list file came to.
enum class Change { Written, Gone, Missing, Failed, Full };

// What a change makes of the list as the file holds it now.
struct Edit {
    Change refused = Change::Written;               // Gone or Full: nothing is written
    std::optional<std::vector<std::string>> lines;  // the list to write; nullopt: it stays
    std::optional<int> defaultIndex;                // the default to write, before the list
    std::function<void()> licences;                 // the doctors' licence records moved along
    std::optional<int> removedDoctor;               // a doctor deleted: his licence record goes
};
using ListChange = std::function<Edit(std::vector<std::string>& lines)>;

// The licence file without doctor n's record, the later ones moved up; nothing when the file
// or the record is not there. Read under the licence file's hold.
std::optional<std::string> licencesWithout(int n)
{
    const std::string path = licencePath();
    if (n < 1 || !rt::fileExists(path))
        return std::nullopt;
    rt::refuseRewriteOfUnread(path);
    std::string bytes = rt::readFileBytes(path);
    const size_t at = size_t(n - 1) * LICENCE_RECORD_LENGTH;
    if (at >= bytes.size())
        return std::nullopt;
    bytes.erase(at, LICENCE_RECORD_LENGTH);
    return bytes;
}

std::string defaultRecord(int index)
{
    std::string record = rt::freshRecord(rt::DEFAULT_INDEX_FILE.recordLength);
    rt::putField(record, {0, rt::DEFAULT_INDEX_FILE.fieldWidth}, std::to_string(index));
    return record;
}

// A deletion as one set: the default, then the licence file (whose move decides the set, else
// the list's), the list last, while the list (and the licence file) are held. A crash leaves
// the old files or the new ones, settled at the next start or by the list's next holder.
void writeListSet(const ListTables& t, const Edit& e, const std::optional<std::string>& licences)
{
    rt::refuseRewriteOfUnread(t.listPath);
    std::vector<std::string> locks{t.listPath};
    if (licences)
        locks.push_back(licencePath());
    rt::FileSet set(dataPath("DEF_DATA\\"), "." + rt::fileNameOf(t.listPath), locks);
    if (e.defaultIndex)
        set.put(t.defaultPath, rt::DEFAULT_INDEX_FILE.recordLength, 1, defaultRecord(*e.defaultIndex));
    if (licences)
        set.move(licencePath(), *licences, false, true);
    set.move(t.listPath, rt::listFileBytes(*e.lines));
    set.run();
}

// Reads the list file again and writes what `change` makes of it, holding the file so that no
// other terminal's change comes between the read and the write (a crash's leftovers settled
// first): a deletion as one set (writeListSet); otherwise the default first, then the licence
// records, the list last. A failure is told, naming its file, after the hold is let go.
Change changeListFile(bool createMissing, const ListChange& change)
{
    const ListTables t = current();
    if (!createMissing && !rt::fileExists(t.listPath))
        return Change::Missing;
    Change result = Change::Failed;
    std::string failing = t.listPath;
    std::exception_ptr error;
    try {
        rt::FileLock hold(t.listPath, createMissing);
        settleListSets(t.listPath, true);
        std::optional<std::vector<std::string>> lines;
        if (!rt::skipError([&] { lines = readListLines(t); }))
            throw rt::Error(rt::ERR_NOT_REWRITTEN, t.listPath);   // not rewritten from a failed read
        if (!lines) {
            result = Change::Missing;
        } else if (const Edit e = change(*lines); e.refused != Change::Written) {
            result = e.refused;
        } else if (e.lines && (e.defaultIndex || e.removedDoctor)) {
            std::optional<rt::FileLock> licenceHold;
            std::optional<std::string> licences;
            if (e.removedDoctor && rt::fileExists(licencePath())) {
                failing = licencePath();
                licenceHold.emplace(licencePath());   // after the list, as FORM14 takes them
                licences = licencesWithout(*e.removedDoctor);
            }
            failing = t.listPath;
            writeListSet(t, e, licences);
            result = Change::Written;
        } else {
            if (e.defaultIndex) {
                failing = t.defaultPath;
                rt::writeDefaultIndex(t.defaultPath, *e.defaultIndex);
            }
            if (e.licences) {
                failing = licencePath();
                e.licences();
            }
            if (e.lines) {
                failing = t.listPath;
                try {
                    rt::writeListFile(t.listPath, *e.lines);
                } catch (...) {
                    if (hold.created())   // an add that made the file leaves none behind
                        rt::skipError([&] { rt::removeFile(t.listPath); });
                    throw;
                }
            }
            result = Change::Written;
        }
    } catch (const rt::Error&) {
        error = std::current_exception();
    }
    if (error)
        writtenOrTold(failing, [&] { std::rethrow_exception(error); }, &F2());
    return result;
}

// The line of item `p` in `lines` when it still shows the row the user picked (its number
// and its text), 0 when it does not; `p` 0 (no row) stands for no line.
int pickedLine(const std::vector<std::string>& lines, int p)
{
    const int line = lineOfItem(lines, p);
    if (p > 0 && (line == 0 || p > int(shownRows.size()) || rowText(p, lines[line - 1]) != shownRows[p - 1]))
        return -1;
    return line;
}

// The picked item is no longer at its place: said so, and the list shown as the file holds it.
void tellItemGone()
{
    rt::msgBox("選択した項目は、他の端末で変更または削除されています。   \r\n\r\n"
               "一覧を読み直しましたので、もう一度選択して下さい。   ",
               rt::MB_OK | rt::MB_ICONINFORMATION, "NOT EXIST!", &F2());
    C("LIST1").clearItems();
    fillRows(rt::val(readListDefaultText(current())), false);
}

// A list at its limit takes no more; the typed name stays in the box.
void tellListFull()
{
    rt::msgBox("登録できる項目は" + std::to_string(LIST_LINES_MAX) + "件までです。これ以上は登録できません。   \r\n\r\n"
               "不要な項目を削除してから登録して下さい。   ",
               rt::MB_OK | rt::MB_ICONINFORMATION, "LIST FULL!", &F2());
    C("EDIT55").setFocus();
}

// The items of the list, blank lines left out.
std::vector<std::string> itemsOf(const std::vector<std::string>& lines)
{
    std::vector<std::string> items;
    for (const std::string& line : lines)
        if (!rt::trimBlanks(line).empty())
            items.push_back(line);
    return items;
}

// ---- Register ---------------------------------------------------------------------------------

void registerNew()
{
    const ListTables t = current();
    const double defaultNumber = rt::val(readListDefaultText(t));
    const std::string text = C("EDIT55").text();
    if (rt::trimBlanks(text).empty()) {
        noDataMessage();
        finishRegister();
        return;
    }
    if (refuseUnstorableName())
        return;
    // Appended to the list as the file holds it now, so another terminal's add stays. A new
    // doctor starts without a licence, whatever record a deleted one left at his number.
    const std::string name = storableName(text);
    const Change done = changeListFile(true, [&](std::vector<std::string>& lines) {
        Edit e;
        std::vector<std::string> items = itemsOf(lines);
        if (items.size() >= size_t(LIST_LINES_MAX)) {
            e.refused = Change::Full;
            return e;
        }
        items.push_back(name);
        if (M.FORM2_MODE == DOCTOR_LIST)
            e.licences = [n = int(items.size()), name] { emptyLicenceRecord(n, name); };
        e.lines = items;
        return e;
    });
    if (done == Change::Full)
        tellListFull();
    if (done != Change::Written)
        return;
    C("LIST1").clearItems();
    C("EDIT55").setText("");
    fillRows(defaultNumber, false);
    finishRegister();
}

void registerChange()
{
    const ListTables t = current();
    const double defaultNumber = rt::val(readListDefaultText(t));
    if (!rt::fileExists(t.listPath)) {
        finishRegister();
        return;
    }
    const std::string text = C("EDIT55").text();
    if (rt::trimBlanks(text).empty()) {
        noDataMessage();   // still editing the same row
        return;
    }
    if (refuseUnstorableName())
        return;
    const Change done = changeListFile(false, [&](std::vector<std::string>& lines) {
        Edit e;
        const int line = pickedLine(lines, M.FORM2_SELECTED);
        if (line < 0) {
            e.refused = Change::Gone;
            return e;
        }
        if (line > 0)
            lines[line - 1] = storableName(text);
        for (std::string& l : lines)
            l = rt::trimBlanks(l);
        e.lines = lines;
        return e;
    });
    if (done == Change::Gone) {
        tellItemGone();
        M.FORM2_SELECTED = 0;
        M.FORM2_EDITING = 0;   // the typed name stays; a register now adds it
        C("EDIT55").setFocus();
        return;
    }
    if (done == Change::Failed)
        return;
    C("LIST1").clearItems();
    if (done == Change::Written)
        fillRows(defaultNumber, false);
    finishRegister();
}

void BUTTON6_ON()
{
    unselectRow();
    if (M.FORM2_EDITING > 0)
        registerChange();
    else
        registerNew();
}

// ---- Pick, delete and the default -------------------------------------------------------------

void LIST1_CLICK()
{
    M.FORM2_SELECTED = int16_t(C("LIST1").listIndex() + 1);
    if (const auto lines = readListLines(current())) {
        const int line = lineOfItem(*lines, M.FORM2_SELECTED);
        C("EDIT55").setText(line > 0 ? (*lines)[line - 1] : std::string());
        M.FORM2_EDITING = 1;
    }
    C("EDIT55").setFocus();
}

void deleteRow()
{
    const ListTables t = current();
    F2().setPointer(rt::Form::Pointer::Hourglass);
    const int p = C("LIST1").listIndex() + 1;
    M.FORM2_SELECTED = int16_t(p);
    if (!rt::fileExists(t.listPath)) {
        if (writeDefault(NO_DEFAULT))   // a deletion always ends the default
            C("LIST1").clearItems();
        return;
    }
    bool anyLeft = false;
    const Change done = changeListFile(false, [&](std::vector<std::string>& lines) {
        Edit e;
        const int gone = pickedLine(lines, p);
        if (gone < 0) {
            e.refused = Change::Gone;
            return e;
        }
        std::vector<std::string> kept;
        for (int j = 1; j <= int(lines.size()); ++j)
            if (j != gone) {
                kept.push_back(rt::trimBlanks(lines[j - 1]));
                anyLeft = anyLeft || !kept.back().empty();
            }
        if (!anyLeft)   // the last item gone: the list is stored as one empty item
            kept.clear();
        e.lines = kept;
        e.defaultIndex = NO_DEFAULT;
        if (M.FORM2_MODE == DOCTOR_LIST && gone > 0)   // his licence goes with him
            e.removedDoctor = p;
        return e;
    });
    if (done == Change::Gone) {
        tellItemGone();
        return;
    }
    if (done == Change::Missing)
        C("LIST1").clearItems();
    if (done != Change::Written)
        return;
    if (!anyLeft) {
        for (int k = 1; k <= LIST_LINES_MAX; ++k) {
            t.items[k].clear();
            t.names[k].clear();
        }
        t.count = 0;
        shownRows.clear();
        C("LIST1").clearItems();
        return;
    }
    C("LIST1").clearItems();
    fillRows(NO_DEFAULT, false);
}

void LIST1_DBLCLICK()
{
    M.FORM2_EDITING = 0;
    C("EDIT55").setText("");
    C("EDIT55").setFocus();
    const int answer = rt::msgBox("選択した項目を削除してよろしいですか ?     \r\n"
                                  "( 注意：削除によってデフォルト表示は解除されます ）",
                                  rt::MB_YESNO | rt::MB_ICONINFORMATION, "DELETE");
    if (answer == rt::IDYES)
        deleteRow();
    unselectRow();
    F2().setPointer(rt::Form::Pointer::Arrow);
    C("EDIT55").setText("");
    C("EDIT55").setFocus();
}

// Writes the default `index` (NO_DEFAULT: none) for the item of row `x`, found again in the list
// as the file holds it now; with `mustBeDefault` the default file must still name it. Otherwise
// NOT EXIST! and nothing written. Then the rows with their mark and the name box emptied.
void markDefault(int x, int index, bool mustBeDefault)
{
    const Change done = changeListFile(false, [&](std::vector<std::string>& lines) {
        Edit e;
        if (pickedLine(lines, x + 1) <= 0 ||
            (mustBeDefault && rt::val(readListDefaultText(current())) != x)) {
            e.refused = Change::Gone;
            return e;
        }
        e.defaultIndex = index;
        return e;
    });
    if (done == Change::Failed)
        return;
    unselectRow();
    if (done != Change::Written) {
        tellItemGone();
        return;
    }
    C("LIST1").clearItems();
    fillRows(index, true);
    F2().setPointer(rt::Form::Pointer::Arrow);
    C("EDIT55").setText("");
    F2().setFocus();
}

void BUTTON13_ON()
{
    M.FORM2_EDITING = 0;
    const int x = C("LIST1").listIndex();
    if (x < 0) {
        noRowMessage();
        rt::beep();
        return;
    }
    markDefault(x, x, false);
}

bool isDefaultRow(const std::string& row)
{
    const std::string mark = DEFAULT_MARK;
    return row.size() >= mark.size() && row.compare(row.size() - mark.size(), mark.size(), mark) == 0;
}

void BUTTON14_ON()
{
    M.FORM2_EDITING = 0;
    const int x = C("LIST1").listIndex();
    if (x < 0) {
        noRowMessage();
        return;
    }
    if (!isDefaultRow(C("LIST1").itemText(x))) {
        rt::beep();
        C("EDIT55").setSel(0, 0);
        unselectRow();
        F2().setFocus();
        return;
    }
    markDefault(x, NO_DEFAULT, true);
}

void EDIT55_SETFOCUS()
{
    C("EDIT55").setInputMode(IME_HIRAGANA);
    selectWholeText(C("EDIT55"));
}

void EDIT55_CHANGE()
{
    if (const auto text = enteredText(C("EDIT55").text(), LineBreaks::FirstOnly)) {
        C("EDIT55").setText(*text);
        C("BUTTON6").setFocus();
    }
}

// ---- OK and cancel ----------------------------------------------------------------------------

// The doctors refilled: their licence numbers read with them, as the licence file now pairs them
// (a deletion moved the later ones up), and EDIT48 showing the chosen doctor's.
void pairLicencesAnew()
{
    loadLicenceNumbers(rt::statement);
    const int i = M.COMBO7->listIndex();
    M.EDIT48->setText(i >= 0 && i < int(M.NARCOTIC_LICENCE_NOS.size()) ? M.NARCOTIC_LICENCE_NOS[i] : std::string());
}

void BUTTON5_ON()
{
    inputMethodOff(F2());
    backToMainform(FORM2_HOLDER());
    countChange();
    std::string defaultText;
    readWithList(M.FORM2_MODE, [&] {
        fillListCombo(M.FORM2_MODE, M.FORM2_MODE == DEPT_LIST ? *M.COMBO5 : *M.COMBO7, defaultText, rt::statement);
        if (M.FORM2_MODE == DOCTOR_LIST)
            pairLicencesAnew();
    });
}

void BUTTON61_ON()
{
    inputMethodOff(F2());
    backToMainform(FORM2_HOLDER());
}

// Without a close box; a close that comes another way is a cancel.
void FORM2_QUERYCLOSE()
{
    BUTTON61_ON();
}

} // namespace

void registerListEditorProcedures()
{
    rt::registerProcedure("BUTTON4_ON", [] { openEditor(DEPT_LIST); });
    rt::registerProcedure("BUTTON9_ON", [] { openEditor(DOCTOR_LIST); });
    registerFormProcedure(FORM2_HOLDER(), "FORM2_START", FORM2_START);
    registerFormProcedure(FORM2_HOLDER(), "FORM2_QUERYCLOSE", FORM2_QUERYCLOSE);
    registerFormProcedure(FORM2_HOLDER(), "BUTTON6_ON", BUTTON6_ON);
    registerFormProcedure(FORM2_HOLDER(), "BUTTON5_ON", BUTTON5_ON);
    registerFormProcedure(FORM2_HOLDER(), "BUTTON61_ON", BUTTON61_ON);
    registerFormProcedure(FORM2_HOLDER(), "LIST1_CLICK", LIST1_CLICK);
    registerFormProcedure(FORM2_HOLDER(), "LIST1_DBLCLICK", LIST1_DBLCLICK);
    registerFormProcedure(FORM2_HOLDER(), "BUTTON13_ON", BUTTON13_ON);
    registerFormProcedure(FORM2_HOLDER(), "BUTTON14_ON", BUTTON14_ON);
    registerFormProcedure(FORM2_HOLDER(), "EDIT55_SETFOCUS", EDIT55_SETFOCUS);
    registerFormProcedure(FORM2_HOLDER(), "EDIT55_CHANGE", EDIT55_CHANGE);
}

} // namespace palvex
