// FORM14: the narcotic practitioner licence number and expiry of each insurance doctor, one
// 600-byte record per doctor in DEF_DATA\MAYAKU_BB, tied to the doctor list by position.
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/core/storable.h"
#include "app/entry/header_entry.h"
#include "app/master/clinic_lists.h"
#include "app/master/clinic_master.h"
#include "app/master/licence_file.h"
#include "app/master/master_sets.h"
#include "app/master/master_forms.h"
#include "runtime/error.h"
#include "runtime/files/folder.h"
#include "runtime/files/record_file.h"
#include "runtime/files/text_file.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

using rt::Control;
using rt::RecordFile;

constexpr int RECORD_LENGTH = LICENCE_RECORD_LENGTH;
constexpr rt::Field NAME_FIELD = LICENCE_NAME_FIELD;
constexpr rt::Field LICENCE_FIELD = LICENCE_NUMBER_FIELD;
constexpr rt::Field EXPIRY_FIELD = LICENCE_EXPIRY_FIELD;
constexpr rt::Field SPARE_FIELD = LICENCE_SPARE_FIELD;
constexpr int BLANK_RECORDS = 100;
// What a list row shows of a licence number and of an expiry, and so what OK keeps.
constexpr int ROW_KEEPS = 24;

rt::Form& F14() { return *form14(); }
Control& C(const char* name) { return F14().control(name); }

// The licence file's records as the list was last filled from them, and the records this form
// registered since it opened: OK writes only over records nobody else changed meanwhile.
std::vector<std::string> seen;
std::set<int> registeredHere;

// LICENCE_LIST_ROW: a blank, the name in 22 bytes, three blanks, the licence number in 24
// bytes, three blanks, the expiry in full.
std::string licenceRow(const std::string& record)
{
    return " " + rt::padRightB(rt::fieldValue(record, NAME_FIELD), 22) + "   " +
           rt::padRightB(rt::fieldValue(record, LICENCE_FIELD), ROW_KEEPS) + "   " + rt::fieldValue(record, EXPIRY_FIELD);
}

// The doctor list into DOCTOR_LINES and DOCTOR_COUNT (DOCTOR_NAMES too when asked).
void readDoctors(bool names)
{
    readClinicList(listTables(DOCTOR_LIST), [&](int k, const std::string& item) {
        if (names)
            M.DOCTOR_NAMES[k] = item;
    });
}

std::string nameRecord(int n)
{
    return licenceNameRecord(rt::trimBlanks(M.DOCTOR_NAMES[n]));
}

// Every whole record of the licence file. Read past the record locks: the caller holds the file.
std::vector<std::string> readRecords()
{
    const std::string bytes = rt::readFileBytes(licencePath());
    std::vector<std::string> records;
    for (size_t at = 0; at + RECORD_LENGTH <= bytes.size(); at += RECORD_LENGTH)
        records.push_back(bytes.substr(at, RECORD_LENGTH));
    return records;
}

// The doctor list read for the opening; false, after a message naming it, when something is in
// its place that could not be read (a folder, an I/O error): the licence file then keeps
// every record as it is, instead of taking the names of no doctors.
bool doctorListRead()
{
    const std::string path = listTables(DOCTOR_LIST).listPath;
    const bool read = !(rt::entryExists(path) && !rt::fileExists(path)) && rt::skipError([] { readDoctors(true); });
    if (!read)
        tellUnread(path, &F14());
    return read;
}

// A licence file the form may write: none yet, or a plain file of whole records. Anything else
// (a folder in its place, a last record cut short) is named and left as it is.
bool licenceFileWritable()
{
    const std::string path = licencePath();
    if (!rt::entryExists(path))
        return true;
    bool whole = false;
    if (rt::fileExists(path))
        rt::skipError([&] {
            whole = RecordFile(path, RecordFile::Mode::Create, RECORD_LENGTH).size() % RECORD_LENGTH == 0;
        });
    if (!whole)
        tellUnread(path, &F14());
    return whole;
}

// ---- Opening ----------------------------------------------------------------------------------

void paintForm14(rt::Form& f)
{
    rt::Picture& p = f.picture();
    p.setFontFace(MASTER_MINCHO);
    p.setBold(true);
    p.setItalic(true);
    p.setFontSize(22);
    RAISED_TEXT(p, {{"保険医師名", 75, 8}}, rt::colour::grey);
    p.setFontSize(20);
    RAISED_TEXT(p, {{"麻薬施用者免許番号", 275, 8}}, rt::colour::grey);
    p.setTextColour(rt::colour::grey);
    p.text("有効期限", 565, 8);
    p.setBold(false);
    p.setItalic(false);
    p.setFontSize(16);
    RAISED_TEXT(p, {{"* 保険医師名を選択した後、麻薬施用者免許番号、有効期限を入力して登録ボタンによって登録し", 23, 320}},
                rt::colour::black);
    RAISED_TEXT(p, {{"  て下さい。", 23, 338}}, rt::colour::black);

    struct Look {
        const char* name;
        int size;
        const char* text;
    };
    for (const Look& l : {Look{"LIST14", 18, nullptr}, Look{"EDIT169", 20, nullptr}, Look{"EDIT168", 22, nullptr},
                          Look{"EDIT170", 20, nullptr}, Look{"BUTTON148", 18, "登  録(変更)"},
                          Look{"BUTTON146", 20, "Ｏ  Ｋ"}, Look{"BUTTON147", 20, "キャンセル"}}) {
        rt::setLook(C(l.name), MASTER_MINCHO, l.size, l.text);
    }
}

// Brings the licence file in line with the doctor list: every record's name from the list,
// a record for every doctor, or 100 blank records while there is no doctor. The caller holds it.
void alignLicenceFile(bool doctors)
{
    RecordFile f(licencePath(), RecordFile::Mode::Create, RECORD_LENGTH);
    if (!doctors) {
        std::string blank = rt::freshRecord(RECORD_LENGTH);
        for (rt::Field field : {NAME_FIELD, LICENCE_FIELD, EXPIRY_FIELD, SPARE_FIELD})
            rt::putField(blank, field, "");
        for (int n = 1; n <= BLANK_RECORDS; ++n)
            f.write(n, blank);
        return;
    }
    const std::vector<std::string> held = readRecords();
    const long long records = f.recordCount();
    for (long long n = 1; n <= std::min<long long>(held.size(), LIST_LINES_MAX); ++n) {
        std::string record = held[n - 1];
        rt::putField(record, NAME_FIELD, rt::trimBlanks(M.DOCTOR_NAMES[n]));
        f.write(n, record);
    }
    for (long long n = records + 1; n <= M.DOCTOR_COUNT; ++n)
        f.write(n, nameRecord(int(n)));
}

// LIST14 from the records: a row per doctor, stopping at the first blank name unless `all`.
void fillLicenceList(bool all)
{
    C("LIST14").clearItems();
    for (int n = 1; n <= M.DOCTOR_COUNT && n <= int(seen.size()); ++n) {
        if (!all && rt::fieldValue(seen[n - 1], NAME_FIELD).empty())
            break;
        C("LIST14").addItem(licenceRow(seen[n - 1]));
    }
}

void FORM14_START()
{
    rt::Form& f = F14();
    rt::clearToBackground(f, 20);
    f.show();
    f.setAlwaysOnTop(true);
    paintForm14(f);
    seen.clear();
    registeredHere.clear();

    // Left empty when a file could not be read: register and OK then write nothing.
    if (!doctorListRead() || !licenceFileWritable())
        return;
    {
        // The doctor list read again holding it and the licence file, as a doctor's deletion
        // holds both for its change: the two are read as one.
        const std::string doctorPath = listTables(DOCTOR_LIST).listPath;
        settleListSets(doctorPath);   // what a killed deletion left
        std::unique_ptr<rt::FileLock> doctors;
        if (rt::fileExists(doctorPath))
            doctors = std::make_unique<rt::FileLock>(doctorPath);
        const rt::FileLock hold(licencePath(), true);
        if (!rt::skipError([] { readDoctors(true); }))
            return;
        alignLicenceFile(rt::fileExists(listTables(DOCTOR_LIST).listPath) && M.DOCTOR_COUNT > 0);
        seen = readRecords();
    }
    fillLicenceList(false);
}

// ---- Pick and register ------------------------------------------------------------------------

void LIST14_CLICK()
{
    const int p = C("LIST14").listIndex() + 1;
    M.DOCTOR_COUNT = 0;
    readDoctors(false);
    if (M.DOCTOR_COUNT == 0)
        return;
    std::array<std::string, LIST_LINES_MAX + 1> name, licence, expiry;
    if (rt::fileExists(licencePath())) {
        RecordFile f(licencePath(), RecordFile::Mode::Create, RECORD_LENGTH);
        for (int n = 1; n <= M.DOCTOR_COUNT; ++n) {
            const std::string record = f.read(n);
            name[n] = rt::fieldValue(record, NAME_FIELD);
            licence[n] = rt::fieldValue(record, LICENCE_FIELD);
            expiry[n] = rt::fieldValue(record, EXPIRY_FIELD);
        }
    }
    C("EDIT169").setText(" " + name[p]);
    C("EDIT168").setText(licence[p]);
    C("EDIT170").setText(" " + expiry[p]);
    C("EDIT168").setFocus();
}

// Writes the boxes into record p, under the hold of the whole file; false, writing nothing, when
// another terminal's deletion has moved another doctor's record to that place since the list
// was filled.
bool registered(int p)
{
    const rt::FileLock hold(licencePath());
    const std::vector<std::string> records = readRecords();
    if (p > int(records.size()))
        throw rt::Error(rt::ERR_BAD_FILE, licencePath() + ": record " + std::to_string(p) + " is not held in full");
    std::string record = records[p - 1];
    if (p <= int(seen.size()) && rt::fieldValue(record, NAME_FIELD) != rt::fieldValue(seen[p - 1], NAME_FIELD))
        return false;
    rt::putField(record, LICENCE_FIELD, rt::trimBlanks(C("EDIT168").text()));
    rt::putField(record, EXPIRY_FIELD, rt::trimBlanks(C("EDIT170").text()));
    RecordFile(licencePath(), RecordFile::Mode::Create, RECORD_LENGTH).write(p, record);
    registeredHere.insert(p);
    seen = readRecords();
    return true;
}

// The picked doctor is no longer at his place: said so, and the list shown as the file holds it.
void tellDoctorGone()
{
    rt::msgBox("選択した項目は、他の端末で変更または削除されています。   \r\n\r\n"
               "一覧を読み直しましたので、もう一度選択して下さい。   ",
               rt::MB_OK | rt::MB_ICONINFORMATION, "NOT EXIST!", &F14());
    seen = readRecords();
    fillLicenceList(true);
}

void BUTTON148_ON()
{
    M.DOCTOR_COUNT = 0;
    readDoctors(false);
    if (M.DOCTOR_COUNT == 0)
        return;
    const int p = C("LIST14").listIndex() + 1;
    if (p < 1) {
        rt::msgBox("担当医師名が選択されていません。　　　   ", rt::MB_OK | rt::MB_ICONINFORMATION, "NOT SELECT !");
        C("EDIT168").setText("");
        return;
    }
    // Longer than the row shows, OK would later cut it without a word.
    const std::vector<NamedBox> boxes{{&C("EDIT168"), "麻薬施用者免許番号"}, {&C("EDIT170"), "有効期限"}};
    if (refuseUnstorable(boxes, &F14()) || refuseTooLong(boxes, ROW_KEEPS, &F14()) || !licenceFileWritable())
        return;
    if (rt::fileExists(licencePath()) && !registered(p))
        return tellDoctorGone();
    rt::skipListError([] { C("LIST14").setListIndex(-1); });
    for (const char* box : {"EDIT168", "EDIT169", "EDIT170"})
        C(box).setText("");
    F14().setFocus();
    C("LIST14").clearItems();
    RecordFile f(licencePath(), RecordFile::Mode::Create, RECORD_LENGTH);
    for (int n = 1; n <= M.DOCTOR_COUNT; ++n) {
        const std::string record = f.read(n);
        C("LIST14").addItem(licenceRow(record));
        M.NARCOTIC_LICENCE_NOS[n] = rt::fieldValue(record, LICENCE_FIELD);
    }
}

void EDIT168_SETFOCUS()
{
    selectWholeText(C("EDIT168"));
    C("EDIT168").setInputMode(IME_OFF);
}

void EDIT170_SETFOCUS()
{
    selectWholeText(C("EDIT170"));
    C("EDIT170").setInputMode(IME_HIRAGANA);
}

// Enter in one box moves on to the other.
void enterMoves(const char* box, const char* next)
{
    if (const auto text = enteredText(C(box).text(), LineBreaks::FirstOnly)) {
        C(box).setText(*text);
        C(next).setFocus();
    }
}

// ---- OK and cancel ----------------------------------------------------------------------------

// What OK makes of record n from its row: the name, licence number and expiry as the row shows
// them, the spare field blank.
std::string recordFromRow(std::string record, const std::string& row)
{
    rt::putField(record, NAME_FIELD, rt::trimBlanks(rt::midB(row, 1, 24)));
    rt::putField(record, LICENCE_FIELD, rt::trimBlanks(rt::midB(row, 27, ROW_KEEPS)));
    rt::putField(record, EXPIRY_FIELD, rt::trimBlanks(rt::midB(row, 54, ROW_KEEPS)));
    rt::putField(record, SPARE_FIELD, "");
    return record;
}

// Registrations of this form that another terminal has changed since: named, with the list
// shown again as the file holds it.
void tellChangedElsewhere(const std::vector<std::string>& names)
{
    std::string text = "次の保険医師の麻薬施用者免許番号は、この端末で登録した後に他の端末で変更されました。   \r\n\r\n";
    for (const std::string& name : names)
        text += "「　" + name + "　」\r\n";
    text += "\r\n他の端末の内容をそのまま残しました。一覧を確認して、必要なら登録し直して下さい。   ";
    rt::msgBox(text, rt::MB_OK | rt::MB_ICONINFORMATION, "CHANGED !", &F14());
}

// Writes back the records this form's rows show, under the hold of the whole file, each only
// where the file still holds what the list was filled from; the names of the doctors whose
// registration here another terminal has changed since, which are left as they are.
std::vector<std::string> writeRows()
{
    Control& list = C("LIST14");
    const rt::FileLock hold(licencePath());
    RecordFile f(licencePath(), RecordFile::Mode::Create, RECORD_LENGTH);
    std::vector<std::string> changed;
    const std::vector<std::string> held = readRecords();
    for (long long n = 1; n <= (long long)held.size(); ++n) {
        std::string record = held[n - 1];
        const std::string row = list.itemText(int(n - 1));
        if (n <= (long long)seen.size() && record == seen[n - 1]) {
            const std::string wanted = recordFromRow(record, row);
            if (wanted != record)
                f.write(n, wanted);
            record = wanted;
        } else if (registeredHere.count(int(n))) {
            changed.push_back(rt::trimBlanks(rt::midB(row, 1, 24)));
            registeredHere.erase(int(n));
        }
        if (n <= LIST_LINES_MAX)
            M.NARCOTIC_LICENCE_NOS[n] = rt::fieldValue(record, LICENCE_FIELD);
    }
    if (!changed.empty())
        seen = readRecords();
    return changed;
}

void BUTTON146_ON()
{
    if (C("LIST14").count() == 0 || !licenceFileWritable())
        return;
    const std::vector<std::string> changed = writeRows();
    if (!changed.empty()) {
        tellChangedElsewhere(changed);
        fillLicenceList(true);
        return;
    }
    inputMethodOff(F14());
    backToMainform(FORM14_HOLDER());
    countChange();
}

void BUTTON147_ON()
{
    inputMethodOff(F14());
    backToMainform(FORM14_HOLDER());
}

} // namespace

void registerLicenceFormProcedures()
{
    registerFormProcedure(FORM14_HOLDER(), "FORM14_START", FORM14_START);
    registerFormProcedure(FORM14_HOLDER(), "LIST14_CLICK", LIST14_CLICK);
    registerFormProcedure(FORM14_HOLDER(), "EDIT168_SETFOCUS", EDIT168_SETFOCUS);
    registerFormProcedure(FORM14_HOLDER(), "EDIT170_SETFOCUS", EDIT170_SETFOCUS);
    registerFormProcedure(FORM14_HOLDER(), "EDIT168_CHANGE", [] { enterMoves("EDIT168", "EDIT170"); });
    registerFormProcedure(FORM14_HOLDER(), "EDIT170_CHANGE", [] { enterMoves("EDIT170", "EDIT168"); });
    registerFormProcedure(FORM14_HOLDER(), "BUTTON148_ON", BUTTON148_ON);
    registerFormProcedure(FORM14_HOLDER(), "BUTTON146_ON", BUTTON146_ON);
    registerFormProcedure(FORM14_HOLDER(), "BUTTON147_ON", BUTTON147_ON);
    // Without a close box; a close that comes another way must not leave the main window disabled.
    registerFormProcedure(FORM14_HOLDER(), "FORM14_QUERYCLOSE", BUTTON147_ON);
}

} // namespace palvex
