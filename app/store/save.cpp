#include "app/store/save.h"

#include <optional>

#include "app/core/mainform_start.h"
#include "app/core/messages.h"
#include "app/core/module.h"
#include "app/core/storable.h"
#include "app/seams.h"
#include "app/store/form11.h"
#include "app/store/form13.h"
#include "app/store/in_use_check.h"
#include "app/store/store.h"
#include "runtime/error.h"
#include "runtime/files/folder.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

constexpr int16_t kCancel = 1;
constexpr int16_t kOverwrite = 5;
constexpr int16_t kAnotherFile = 6;

void focusMainform()
{
    rt::skipError([] { M.MAINFORM->setFocus(); });
}

std::string patientName()
{
    return rt::trimBlanks(M.EDIT33->text());
}

bool refuseEmptyName()
{
    if (M.QUIET_SAVE > 0) {
        M.QUIET_SAVE = 0;
        return patientName().empty();
    }
    if (!patientName().empty())
        return false;
    rt::msgBox("「患者氏名」が入力されていません。   ", rt::MB_OK | rt::MB_ICONINFORMATION, "未入力！");
    focusMainform();
    M.SAVE_REFUSED = "1";
    return true;
}

// A patient name that would make the stored file's name longer than the disk takes: no retry
// could store it, so it is refused before anything is asked or written.
bool refuseLongName()
{
    if (longestStoredNameBytes(storedStem(M.EDIT50->text(), M.EDIT33->text())) <= FILE_NAME_MAX_BYTES)
        return false;
    rt::msgBox("「氏　名」が長すぎるため、保存するファイルの名前を作れません。   \r\n\r\n"
               "氏名を短くしてから、もう一度実行して下さい。   ",
               rt::MB_OK | rt::MB_ICONINFORMATION, "NAME TOO LONG !");
    rt::skipError([] { M.EDIT33->setFocus(); });
    return true;
}

bool refuseBlankDrugLine()
{
    if (!refuseBlankLine(rt::shownLines(*M.EDIT53)))
        return false;
    M.BLANK_LINE_FOUND = 1;
    return true;
}

// Every box whose text goes into the stored files, by the name the form shows beside it.
std::vector<NamedBox> storedBoxes()
{
    std::vector<NamedBox> boxes = {
        {M.EDIT31, "患者ＩＤ"},   {M.EDIT71, "フリガナ"},   {M.EDIT33, "氏　名"},
        {M.EDIT35, "年　齢"},     {M.EDIT28, "記号・番号"}, {M.EDIT42, "保険医療機関の所在地及び名称"},
        {M.EDIT44, "電話番号"},   {M.EDIT48, "麻薬施用者免許番号"}, {M.EDIT50, "交付年月日"},
        {M.EDIT58, "処方箋の有効期間"}, {M.EDIT59, "処方箋の有効期間"}, {M.EDIT62, "備考"},
        {M.EDIT53, "薬剤名"},     {M.EDIT110, "都道府県番号"}, {M.EDIT112, "都道府県番号"},
        {M.EDIT114, "点数表番号"}, {M.EDIT140, "分割指示"},  {M.EDIT141, "分割指示"},
        {M.EDIT187, "リフィル可"},
    };
    const auto add = [&](std::initializer_list<rt::Control*> row, const char* label) {
        for (rt::Control* c : row)
            boxes.push_back({c, label});
    };
    add({M.EDIT2, M.EDIT3, M.EDIT4, M.EDIT5, M.EDIT6, M.EDIT7, M.EDIT8, M.EDIT9}, "公費負担者番号");
    add({M.EDIT11, M.EDIT12, M.EDIT13, M.EDIT14, M.EDIT15, M.EDIT16, M.EDIT17}, "公費負担医療の受給者番号");
    add({M.EDIT19, M.EDIT20, M.EDIT21, M.EDIT22, M.EDIT23, M.EDIT24, M.EDIT25, M.EDIT26}, "保険者番号");
    add({M.EDIT115, M.EDIT116, M.EDIT117, M.EDIT118, M.EDIT119, M.EDIT120, M.EDIT121}, "医療機関コード");
    add({M.EDIT124, M.EDIT125, M.EDIT126, M.EDIT127, M.EDIT128, M.EDIT129, M.EDIT130, M.EDIT131}, "公費負担者番号");
    add({M.EDIT132, M.EDIT133, M.EDIT134, M.EDIT135, M.EDIT136, M.EDIT137, M.EDIT138, M.EDIT139}, "受給者番号");
    add({M.EDIT172, M.EDIT173, M.EDIT174, M.EDIT175, M.EDIT176, M.EDIT177, M.EDIT178, M.EDIT179, M.EDIT180,
         M.EDIT181, M.EDIT182, M.EDIT183, M.EDIT184, M.EDIT185, M.EDIT186},
        "調剤日");
    return boxes;
}

bool confirmed()
{
    const int answer = rt::msgBox("この患者の院外処方箋データをファイルに保存します。\r\n\r\nよろしいいですか？   ",
                                  rt::MB_YESNO | rt::MB_ICONQUESTION, "保存");
    if (answer == rt::IDYES)
        return true;
    focusMainform();
    return false;
}

std::vector<std::string> listEntries()
{
    std::vector<std::string> entries;
    for (int i = 0; i < M.LIST2->count(); ++i)
        entries.push_back(M.LIST2->itemText(i));
    return entries;
}

// Whether the save may replace the stored file at `path`: not while another terminal has it
// open, for that terminal's next save would discard this one without a word. A lock record
// that cannot be read leaves the holder unknown and refuses as well.
bool freeToReplace(const std::string& path)
{
    if (path.empty() || !rt::fileExists(path))
        return true;
    try {
        const std::optional<OpenLock> holder = otherHolderOf(path);
        if (!holder)
            return true;
        showInUse(*holder, nullptr);
    } catch (const rt::Error&) {
        tellCantAccessRun();
    }
    return false;
}

// Where the prescription goes and whether it replaces a file there.
struct Destination {
    std::string path;
    SetMove move = SetMove::New;
};

// Where the prescription goes: the built name, or the answer of FORM11 when the name is taken
// in the list or on the disk (another terminal may have saved it since the list was read), or
// `taken` says it was at the moment of the save. An overwrite of a file another terminal has
// open is refused and FORM11 asked again. Empty when the user cancels.
std::optional<Destination> chooseStoredPath(const std::string& stem, bool taken)
{
    const std::string built = storedPath(stem + ".palv");
    rt::pause(20);
    if (!taken && !listedClash(listEntries(), built) && !rt::fileExists(built)) {
        seam::nameFoundFree(built);
        return Destination{built, SetMove::New};
    }
    for (;;) {
        SHOW_FORM11();
        switch (M.SAVE_CHOICE) {
        case kOverwrite: {
            const std::string open = rt::trimBlanks(M.EDIT66->text());
            std::string target = built;
            if (!open.empty()) {
                rt::pause(20);
                target = storedPath(open);
            }
            // Refused: FORM11 again, for another name or a cancel.
            if (!freeToReplace(target))
                continue;
            return Destination{target, SetMove::Replace};
        }
        case kAnotherFile: {
            const seam::TimeOfDay t = seam::timeOfDay();
            const std::string second = storedPath(stem + timeSuffix(t.hours, t.minutes, t.seconds) + ".palv");
            // The second name is taken as well (the same second twice): ask again.
            if (!second.empty() && rt::fileExists(second))
                continue;
            return Destination{second, SetMove::New};
        }
        case kCancel:
        default:   // a close without a button left the cancel set before
            return std::nullopt;
        }
    }
}

enum class Written { Done, Taken, Failed };

// The prescription and its companions as one set: all five are stored, or a failure leaves
// what was there before (nothing for a new name) and the form stays for another try. A new
// name another terminal took at that moment is Taken, with nothing written.
Written writePrescription(const Destination& to, PrescriptionValues& v)
{
    rt::skipError([&] { readMarkValues(v); });
    rt::skipError([&] { readRefillValues(v); });
    try {
        if (to.path.empty())
            throw rt::Error(rt::ERR_PATH, "no file name inside SYO_DATA");
        const StoredSet set{storedLines(v), extrasItems(v), v.noChangeMarks, v.patientWishMarks, refillItems(v)};
        return writeStoredSet(to.path, set, to.move) ? Written::Done : Written::Taken;
    } catch (const rt::Error&) {
        tellCantAccessRun();
        focusMainform();
        return Written::Failed;
    }
}

void SAVE()
{
    if (refuseEmptyName() || refuseLongName() || refuseBlankDrugLine() || refuseUnstorable(storedBoxes(), M.MAINFORM) || !confirmed())
        return;

    PrescriptionValues v;
    rt::skipError([&] { v = valuesFromMainform(); });
    SHOW_FORM13();
    v.status = rt::trimBlanks(M.STATUS_CHOICE);
    M.STATUS_CHOICE = "0";
    rt::skipError([&] { v.drugRows = rt::shownLines(*M.EDIT53); });

    const std::string stem = storedStem(M.EDIT50->text(), M.EDIT33->text());
    std::optional<Destination> to;
    for (Written w = Written::Taken; w == Written::Taken;) {
        // Taken again: FORM11, as for a name found on the disk.
        to = chooseStoredPath(stem, to.has_value());
        if (!to) {
            focusMainform();
            return;
        }
        w = writePrescription(*to, v);
        if (w == Written::Failed)
            return;
    }
    rt::skipError(refillFileList);
    rt::pause(20);
    M.EDIT66->setText(rt::fileNameOf(to->path));

    focusMainform();
    M.CHANGE_COUNT = 0;
    rt::skipError(ZENBU_KESU);
}

} // namespace

bool listedClash(const std::vector<std::string>& entries, const std::string& path)
{
    for (const std::string& entry : entries) {
        const std::string head = entry.substr(0, entry.find('('));
        if (!rt::trimBlanks(head).empty() && path.find(head) != std::string::npos)
            return true;
    }
    return false;
}

void BUTTON16_ON()
{
    // Whatever fails, the save returns to its caller.
    rt::skipError(SAVE);
}

void registerSaveProcedures()
{
    rt::registerProcedure("BUTTON16_ON", BUTTON16_ON);
}

} // namespace palvex
