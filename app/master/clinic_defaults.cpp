/*
 * Edits the clinic's stored default values from buttons on the main window. For the one-value
 * buttons setClinicValue runs a common course: caution, read the stored value, ask, check, write
 * the file, show the value in the boxes and count the change. The buttons differ only in the
 * ValueButton they pass, while the validity days have their own loop with a range check and the
 * licence numbers open a form. The file is written before the boxes change, so a refused value or
 * a failed write leaves the window's boxes as they were.
 */
#include "app/master/clinic_defaults.h"

#include <vector>

#include "app/core/era_date.h"
#include "app/core/mainform_paint.h"
#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/core/storable.h"
#include "app/master/master_forms.h"
#include "runtime/files/record_file.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

using rt::Control;

// An answer equal to this ends the dialog with nothing changed, unlike a blank answer, which
// clears the value or chooses the default days.
constexpr const char* ESC = "\x1b";

// First bytes of double-byte Shift_JIS characters. The gap from 0xa0 to 0xdf holds the single-byte
// half-width katakana.
bool leadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc);
}

// Byte n (from 1) of a value as a box shows it: in full width, or as stored, where a
// double-byte character is shown whole at its first byte.
std::string byteAt(const std::string& sjis, int n, bool wide)
{
    if (n > int(sjis.size()))
        return {};
    const auto b = static_cast<unsigned char>(sjis[n - 1]);
    // Printable ASCII and half-width katakana are the bytes that form a character alone.
    const bool single = (b >= 0x20 && b <= 0x7e) || (b >= 0xa1 && b <= 0xdf);
    if (wide) {
        if (single)
            return rt::toWide(rt::fromSjis(std::string(1, char(b))));
        if (b == 0x7f || b == 0xa0)
            return "　";
        // In full width each byte is judged by itself, so a lead byte such as 0x83 is shown as
        // this mark.
        return "■";
    }
    // A byte alone does not tell whether it starts a character, so the walk begins at the front.
    // With the bytes 31 83 41 ("1ア"), n = 2 stops at index 1 and shows "ア"; for n = 3 the walk
    // jumps from 1 to 3, misses index 2 and gives an empty box.
    int i = 0;
    while (i < n - 1)
        i += leadByte(static_cast<unsigned char>(sjis[i])) ? 2 : 1;
    if (i != n - 1)
        return {};
    return rt::fromSjis(sjis.substr(n - 1, leadByte(b) ? 2 : 1));
}

} // namespace

std::string readClinicValue(const std::string& path)
{
    rt::RecordFile f(path, rt::RecordFile::Mode::Create);
    if (f.recordCount() == 0)
        return {};
    // The limit counts stored bytes, so the cut comes before the decoding. Without a zero byte,
    // find gives npos and the next line keeps everything.
    std::string raw = f.read(1).substr(0, 50);
    raw = raw.substr(0, raw.find('\0'));
    return rt::trimRightBlanks(rt::fromSjis(raw));
}

void spreadClinicValue(const std::string& value, const std::vector<Control*>& boxes, bool wide)
{
    // Converted once up front, because the boxes count Shift_JIS bytes, not characters. Bytes
    // beyond the last box are not shown.
    const std::string sjis = rt::toSjis(value);
    int n = 1;
    for (Control* box : boxes)
        box->setText(byteAt(sjis, n++, wide));
}

void MASTER_DATA_CAUTION()
{
    for (Control* box : {M.EDIT31, M.EDIT71, M.EDIT33, M.EDIT35}) {
        if (rt::trimBlanks(box->text()).empty())
            continue;
        rt::msgBox("基本データを変更することで現在のデータが変更される場合が\r\nあります。\r\n"
                   "変更後、必ず現在のデータを再度確認して下さい！",
                   rt::MB_OK | rt::MB_ICONINFORMATION, "caution!");
        // One filled box is enough, and leaving here keeps the message from appearing again for
        // the others.
        return;
    }
}

namespace {

// ---- The seven one-value buttons ------------------------------------------------------------

enum class Shown {
    Wide,    // byte k in full width into box k
    Raw,     // byte k as stored into box k
    Whole,   // the value trimmed at both ends, whole, into the one box
};

struct ValueButton {
    const char* file;
    const char* label;   // names the value in the input box's title and prompt
    Shown shown;
    // Shown::Whole uses the first entry without a check, so the list must not be empty.
    std::vector<Control* Module::*> boxes;
};

void setClinicValue(const ValueButton& b)
{
    MASTER_DATA_CAUTION();
    const std::string path = dataPath(std::string("DEF_DATA\\") + b.file);
    std::string current = readClinicValue(path);
    if (b.shown == Shown::Whole)
        current = rt::trimBlanks(current);
    inputMethodOff(*M.MAINFORM);
    const std::string label = b.label;
    const std::string answer = rt::inputBox(label + "を入力して下さい。", label + "の入力", current);
    if (answer != ESC) {
        // A blank answer clears the value; any other is kept as typed, blanks included.
        std::string value = rt::trimBlanks(answer).empty() ? std::string() : answer;
        if (b.shown == Shown::Whole)
            value = rt::trimBlanks(value);
        // The storable check comes first, so refused text never reaches the file. Either failure
        // leaves before the boxes and the change count are touched.
        if (refuseUnstorableText(value, label) || !writtenOrTold(path, [&] { rt::writeSettingFile(path, value); })) {
            inputMethodOff(*M.MAINFORM);
            return;
        }
        if (b.shown == Shown::Whole) {
            (M.*b.boxes.front())->setText(value);
        } else {
            std::vector<Control*> boxes;
            for (Control* Module::*box : b.boxes)
                boxes.push_back(M.*box);
            spreadClinicValue(value, boxes, b.shown == Shown::Wide);
        }
        countChange();
    }
    inputMethodOff(*M.MAINFORM);
}

} // namespace

void BUTTON1_ON()
{
    setClinicValue({"KOUHI_B", "公費負担者番号", Shown::Wide,
                    {&Module::EDIT2, &Module::EDIT3, &Module::EDIT4, &Module::EDIT5, &Module::EDIT6, &Module::EDIT7,
                     &Module::EDIT8, &Module::EDIT9}});
}

void BUTTON2_ON()
{
    setClinicValue({"JUKYU_B", "受給者番号", Shown::Wide,
                    {&Module::EDIT11, &Module::EDIT12, &Module::EDIT13, &Module::EDIT14, &Module::EDIT15,
                     &Module::EDIT16, &Module::EDIT17}});
}

void BUTTON3_ON()
{
    setClinicValue({"HOKEN_B", "保険者番号", Shown::Wide,
                    {&Module::EDIT19, &Module::EDIT20, &Module::EDIT21, &Module::EDIT22, &Module::EDIT23,
                     &Module::EDIT24, &Module::EDIT25, &Module::EDIT26}});
}

void BUTTON8_ON()
{
    setClinicValue({"DENWA_B", "電話番号", Shown::Whole, {&Module::EDIT44}});
}

void BUTTON69_ON()
{
    setClinicValue({"TODOUHU_B", "都道府県番号", Shown::Raw, {&Module::EDIT110, &Module::EDIT112}});
}

// The single box shows the first character only, while the file keeps the whole answer.
void BUTTON70_ON()
{
    setClinicValue({"TENSUU_B", "点数表番号", Shown::Raw, {&Module::EDIT114}});
}

void BUTTON71_ON()
{
    setClinicValue({"IRYOUKIKAN_B", "医療機関コード", Shown::Raw,
                    {&Module::EDIT115, &Module::EDIT116, &Module::EDIT117, &Module::EDIT118, &Module::EDIT119,
                     &Module::EDIT120, &Module::EDIT121}});
}

// ---- Narcotic licence numbers -----------------------------------------------------------------

void BUTTON10_ON()
{
    MASTER_DATA_CAUTION();
    FORM14_HOLDER().load();   // its START shows it
    // backToMainform is the counterpart that enables the main window again.
    M.MAINFORM->setEnabled(false);
}

// ---- Validity period --------------------------------------------------------------------------

namespace {

// The last valid date for days that passed the check; days that are no whole number give no
// date, as an issue date that is no date does.
void lastValidDateForDays(const std::string& days)
{
    // Unlike LAST_VALID_DATE_CALC, this leaves EDIT58 as it is when the days give no date.
    const LastValidDate last = lastValidDate(rt::trimBlanks(M.EDIT50->text()), days);
    M.EDIT59->setText(last.outcome == LastValidDate::Date ? last.text : std::string());
}

} // namespace

void BUTTON15_ON()
{
    MASTER_DATA_CAUTION();
    const std::string path = dataPath("DEF_DATA\\KIKAN_B");
    const std::string stored = readValidityDays();
    inputMethodOff(*M.MAINFORM);
    std::string days;
    for (;;) {
        // Every round offers the stored days again, not the answer just refused.
        days = rt::trimBlanks(rt::inputBox("処方箋の有効期間(日数)を入力して下さい。", "処方箋の有効期間の入力", stored));
        if (days == ESC) {
            inputMethodOff(*M.MAINFORM);
            return;
        }
        if (days.empty())
            days = std::string("4");   // (a literal assigned warns falsely in GCC 12)
        // Both ends, 1 and 365, are accepted. Text that is no number counts as 0 and is refused as
        // too small; "1.5" passes here and is left to lastValidDateForDays, which then empties
        // EDIT59.
        const double value = rt::val(days);
        if (value > 365)
            rt::msgBox("設定日数が大きすぎます！ ", rt::MB_OK | rt::MB_ICONINFORMATION, "BAD DATE!");
        else if (value < 1)
            rt::msgBox("設定日数に異常があります！ ", rt::MB_OK | rt::MB_ICONINFORMATION, "BAD DATE!");
        else
            break;
    }
    if (refuseUnstorableText(days, "処方箋の有効期間") || !writtenOrTold(path, [&] { rt::writeSettingFile(path, days); })) {
        inputMethodOff(*M.MAINFORM);
        return;
    }
    M.EDIT58->setText(days);
    VALIDITY_NOTICE(days);
    // With the omit option on, EDIT59 is not touched.
    if (rt::val(M.OMIT_LAST_DATE) <= 0)
        lastValidDateForDays(days);
    countChange();
    inputMethodOff(*M.MAINFORM);
}

void registerClinicDefaultProcedures()
{
    rt::registerProcedure("BUTTON1_ON", BUTTON1_ON);
    rt::registerProcedure("BUTTON2_ON", BUTTON2_ON);
    rt::registerProcedure("BUTTON3_ON", BUTTON3_ON);
    rt::registerProcedure("BUTTON8_ON", BUTTON8_ON);
    rt::registerProcedure("BUTTON69_ON", BUTTON69_ON);
    rt::registerProcedure("BUTTON70_ON", BUTTON70_ON);
    rt::registerProcedure("BUTTON71_ON", BUTTON71_ON);
    rt::registerProcedure("BUTTON10_ON", BUTTON10_ON);
    rt::registerProcedure("BUTTON15_ON", BUTTON15_ON);
}

} // namespace palvex
