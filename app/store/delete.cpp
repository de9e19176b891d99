#include "app/store/delete.h"

#include <optional>

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/seams.h"
#include "app/entry/body_marks.h"
#include "app/store/file_list_row.h"
#include "app/store/form5.h"
#include "app/store/in_use_check.h"
#include "app/store/stored_file.h"
#include "purge/cleanup_marker.h"
#include "runtime/error.h"
#include "runtime/files/folder.h"
#include "runtime/files/record_file.h"
#include "runtime/files/text_file.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/system/clipboard.h"
#include "runtime/system/system.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

constexpr int kInfo = rt::MB_OK | rt::MB_ICONINFORMATION;

// Emptied after a deletion: the search boxes, the hidden address box and the file-name cell.
constexpr const char* kEmptiedBoxes[] = {"EDIT78", "EDIT79", "EDIT83", "EDIT85", "EDIT88", "EDIT89", "EDIT92"};
constexpr const char* kCriteriaBoxes[] = {"EDIT78", "EDIT79", "EDIT83", "EDIT85", "EDIT88"};

// The terminals' turn at the hand-over: record 1 of this file, locked from the write of
// DELETE_1 until PURGEX has ended. DELETE_1 itself cannot carry the lock, PURGEX deletes it.
constexpr const char* kDeletionTurn = "DEF_DATA\\DELETE_1.LCK";

constexpr int kTurnPoll = 50;
// This terminal's turn, once no other terminal holds it; nothing when the wait runs out. The
// windows keep their paint meanwhile.
std::optional<rt::RecordFile> awaitTurn()
{
    rt::RecordFile turn(dataPath(kDeletionTurn), rt::RecordFile::Mode::Create, 1);
    for (int waited = 0; !turn.tryLock(1); waited += kTurnPoll) {
        if (waited >= seam::deletionTurnWaitMs())
            return std::nullopt;
        rt::pause(kTurnPoll);
    }
    return turn;
}

// The prescription's files that are still there: its own and its companions.
std::vector<std::string> filesLeft(const std::string& storedFilePath)
{
    const CompanionPaths c = companionPaths(storedFilePath);
    std::vector<std::string> left;
    for (const std::string& path : {storedFilePath, c.extras, c.noChange, c.patientWish, c.refill})
        if (rt::fileExists(path))
            left.push_back(rt::fileNameOf(path));
    return left;
}

// A deletion that did not delete everything: the files still there, by name.
void tellNotDeleted(const std::vector<std::string>& names, rt::Form& f)
{
    std::string text;
    for (const std::string& name : names)
        text += "「　" + name + "　」\r\n";
    text += "\r\nこのファイルを削除できませんでした。" + std::string(9, ' ') + "\r\n\r\n" + "もう一度実行して下さい。" +
            std::string(9, ' ');
    rt::msgBox(text, rt::MB_OK | rt::MB_ICONEXCLAMATION, "NOT DELETED !", &f);
}

// The deletion's error trap: FORM5's pointer back to the arrow, and on with the next step.
bool trapped(const std::function<void()>& step)
{
    return rt::skipError(step, [] {
        if (rt::Form* f = loadedForm5())
            f->setPointer(rt::Form::Pointer::Arrow);
    });
}

// Only a file directly in SYO_DATA under the data root is ever handed over: a row's text must
// not steer a deletion anywhere else.
bool storedFileOfDataRoot(const std::string& path)
{
    const std::string name = rt::fileNameOf(path);
    return !name.empty() && storedPath(name) == path && rt::fileExists(path);
}

bool confirmed(rt::Form& f, const std::string& shownName)
{
    const std::string text = "「　" + shownName + "　」　　　　\r\n\r\n" + "この院外処方箋のファイルを削除します。" +
                             std::string(9, ' ') + "\r\n\r\n" + "よろしいですか？" + std::string(21, ' ');
    return rt::msgBox(text, rt::MB_YESNO | rt::MB_ICONQUESTION, "院外処方箋ファイルの削除", &f) == rt::IDYES;
}

// After PURGEX: blank marks, the stored-file list, a blank main form, and FORM5 relisted.
void showAfterDeletion(rt::Form& f)
{
    trapped([] { rt::pause(20); });
    trapped([] { rt::pause(100); });
    trapped([] { blankMarkColumn(*M.LIST7); });
    trapped([] { blankMarkColumn(*M.LIST15); });
    trapped(refillFileList);
    trapped(MAINFORM_START);
    M.MAINFORM->setEnabled(false);
    f.setEnabled(true);
    trapped(FORM5_START);
    for (const char* box : kEmptiedBoxes)
        trapped([&] { f.control(box).setText(""); });
    f.setFocus();
    f.setEnabled(true);
}

} // namespace

std::vector<std::string> HAND_OVER_TO_PURGEX(const std::string& storedFilePath)
{
    std::optional<rt::RecordFile> turn;
    trapped([&] { turn = awaitTurn(); });
    if (turn) {
        const bool listed = trapped([&] { rt::writeItemLines(dataPath("DEF_DATA\\DELETE_1"), {{storedFilePath}}); });
        trapped([] { rt::pause(20); });
        trapped([] {
            rt::clearClipboard();
            rt::setClipboardText(CLEANUP_MARKER);
        });
        if (listed)
            trapped(seam::runPurge);
    }
    // Looked at before the turn passes on, so no later save of the same name is taken for it.
    std::vector<std::string> left;
    trapped([&] { left = filesLeft(storedFilePath); });
    return left;
}

void BUTTON29_ON()
{
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    rt::Form& f = *form;
    f.setEnabled(false);
    rt::Control& list = f.control("LIST3");
    const int index = list.listIndex();
    if (index < 0) {
        rt::msgBox("削除対象項目が選択されていません。" + std::string(9, ' '), kInfo, "NOT SELECT !", &f);
        f.setEnabled(true);
        return;
    }
    M.LOCK_CHECK_MODE = 3;
    HIRAKU_CHECK();
    if (M.LOCK_BLOCKED > 0) {
        M.LOCK_BLOCKED = 0;
        f.setEnabled(true);
        return;
    }
    const std::string path = fileListRowPath(list.itemText(index));
    trapped([] { rt::pause(20); });
    if (!confirmed(f, rt::fileNameOf(path))) {
        f.setEnabled(true);
        return;
    }
    if (storedFileOfDataRoot(path)) {
        M.CHANGE_COUNT = 0;
        const std::vector<std::string> left = HAND_OVER_TO_PURGEX(path);
        if (!left.empty())
            trapped([&] { tellNotDeleted(left, f); });
        showAfterDeletion(f);
    }
    f.setEnabled(true);
    M.MAINFORM->setEnabled(false);
}

void BUTTON64_ON()
{
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    rt::Form& f = *form;
    bool criterion = !rt::trimBlanks(f.control("COMBO11").text()).empty();
    for (const char* box : kCriteriaBoxes)
        criterion = criterion || !rt::trimBlanks(f.control(box).text()).empty();
    if (criterion && f.control("LIST3").listIndex() >= 0) {
        for (const char* radio : {"RADIO13", "RADIO14", "RADIO15"}) {
            f.control(radio).setChecked(false);
            f.control(radio).setEnabled(true);
        }
        f.control("BUTTON145").setEnabled(true);
    }
    const int answer = rt::msgBox("処方箋ファイルをエクスプローラから開きます。　よろしいですか？　　\r\n"
                                  "( ※ 注意：但し、本プログラムは終了し、再起動が必要となります )",
                                  rt::MB_YESNO | rt::MB_ICONEXCLAMATION, "open by explore", &f);
    if (answer != rt::IDYES)
        return;
    const std::string folder = dataPath("SYO_DATA");
    if (!rt::folderExists(folder))
        throw rt::Error(rt::ERR_PATH, "no folder " + folder);
    seam::openFolder(folder);
    rt::pause(200);
    rt::endProgram(0);
}

void registerDeleteProcedures()
{
    rt::registerProcedure("BUTTON29_ON", BUTTON29_ON);
    rt::registerProcedure("BUTTON64_ON", BUTTON64_ON);
}

} // namespace palvex
