/*
 * Takes the program from the launch check through the data root, window preparation, instance
 * check and user key to the endless main loop. The steps take no arguments and pass their results
 * on through M, so their order matters: the data root has to be read before the first data access,
 * and M.MAINFORM has to be set before the window is prepared. Fatal conditions show a message and
 * then end the program.
 */
#include "app/core/startup.h"

#include <QCryptographicHash>
#include <QString>
#include <QSysInfo>

#include "app/core/mainform_def.h"
#include "app/core/mainform_paint.h"
#include "app/core/module.h"
#include "app/core/main_loop_keys.h"
#include "app/core/user_key.h"
#include "runtime/files/folder.h"
#include "runtime/files/record_file.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/system/clipboard.h"
#include "runtime/system/system.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

// The computer name in a form that can serve as a user key: "A/B" becomes "A_B". A name that
// safeUserKey still refuses, such as "..", gives an empty string.
std::string sanitisedComputerName()
{
    std::string name = rt::trimBlanks(M.COMPUTER_NAME);
    // Without the cast, bytes of multi-byte characters could be negative where char is signed, and
    // would be replaced as if they were control characters.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\')
            c = '_';
    return safeUserKey(name) ? name : std::string{};
}

} // namespace

std::unique_ptr<rt::Form> createMainform()
{
    return rt::createForm(mainformDef());
}

void LAUNCH_CHECK()
{
    const std::string text = rt::trimBlanks(rt::clipboardText());
    if (text != LAUNCH_TOKEN) {
        rt::msgBox("このプログラムは、直接実行することはできません。  　 ",
                   rt::MB_OK | rt::MB_ICONEXCLAMATION, "sorry  !");
        rt::clearClipboard();
        rt::endProgram(0);
    }
    // The token is used up by a successful start, so it does not stay on the clipboard for another
    // one.
    rt::clearClipboard();
}

void READ_DATA_ROOT()
{
    // A missing file counts as a local installation: it is created empty and the root stays empty,
    // which leaves data paths relative to the current folder.
    if (!rt::fileExists("DDRR.DRI")) {
        rt::writePathFile("DDRR.DRI", "");
        M.DATA_ROOT.clear();
        return;
    }
    M.DATA_ROOT = rt::trimBlanks(rt::readPathFile("DDRR.DRI"));
}

void FIRST_DATA_ACCESS()
{
    // A fresh program folder has no DEF_DATA yet; create it so the first start can work.
    if (M.DATA_ROOT.empty() && !rt::folderExists("DEF_DATA"))
        rt::makeFolder("DEF_DATA");
    // Where an unreachable data root first shows, before anything is painted.
    rt::readSettingFile(dataPath("DEF_DATA\\KIKAN_B"));
}

void NUMBERING_BUTTON()
{
    rt::Control& b = M.MAINFORM->control("BUTTON149");
    b.setFontFace("ＭＳ 明朝");
    b.setFontSize(12);
    b.setText("Nunbering(Sc.Lock)");
}

// Assigns the listed values one by one instead of replacing M as a whole, because the data root
// and the control pointers already in M must survive. Defaults declared in Module are repeated
// here, so a changed default has to be changed in both places.
void SET_MODULE_VALUES()
{
    M.SAVE_REFUSED = "0";
    M.STATUS_CHOICE = "0";
    M.LOCK_CHECK_MODE = 0;
    M.LOCK_BLOCKED = 0;
    M.FORM8_LIST_HOLD = 0;
    M.CURRENT_ERA = "令和";
    M.SAVE_CHOICE = 1;
    M.BLANK_LINE_FOUND = 0;
    M.FKEY_OPTION = "0";
    M.VERSION_TEXT = "1.13";
    M.CONTACT_MAIL_ADDRESS = PALVEX_CONTACT_MAIL;
    M.CHANGE_COUNT = 0;
    M.DAIAG_OPTION = "0";
    M.QUIET_SAVE = 0;
    M.ISSUE_DATE_QUIET = 0;
    M.AUTO_ISSUE_DATE = 0;
    M.OS_NAME = QSysInfo::prettyProductName().toStdString();
}

void PREPARE_MAINFORM_WINDOW()
{
    rt::Form& f = *M.MAINFORM;
    rt::clearToBackground(f);
    f.setEnabled(false);
    f.setCaption("Palvex ver." + M.VERSION_TEXT);
}

void MAKE_FOLDERS()
{
    // A parent comes before its subfolder: SYO_DATA has to exist before TUIK_DATA is made in it.
    // The paths do not go through dataPath, so these folders are made under the current folder
    // even when a data root is set.
    for (const char* folder : {"DEF_DATA", "SYO_DATA", "SYO_DATA/TUIK_DATA", "USERS"})
        rt::statement([&] {
            if (!rt::folderExists(folder))
                rt::makeFolder(folder);
        });
}

void RESIDUAL_DRUG_CAPTION()
{
    rt::Control& c = M.MAINFORM->control("EDIT64");
    c.setFontFace("ＭＳ 明朝");
    c.setFontSize(14);
    c.setText("保険薬局が調剤時に残薬を確認した場合の対応(特に指示がある場合は「レ」を記載すること。)");
}

std::string instanceMarkName()
{
    // Named after the executable, so other programs do not count, and after its folder: a
    // program folder is one terminal (its user key, data root and options live there), so a
    // second program folder on the same machine runs as another terminal.
    const QByteArray folder = QByteArray::fromStdString(rt::programFolder());
    // Hashing turns a folder path of any length into 16 hexadecimal digits without separators,
    // which fit into a mark name. The digits are the first 8 bytes of the SHA-1 value.
    const QByteArray tag = QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16);
    // The program name is put in upper case so that a difference in letter case does not yield a
    // second mark.
    return "palvex-" + QString::fromStdString(rt::programBaseName()).toUpper().toStdString() + "-" +
           tag.toStdString();
}

void SINGLE_INSTANCE_CHECK()
{
    if (rt::acquireInstanceMark(instanceMarkName()))
        return;
    rt::pause(10);
    rt::msgBox("既に同じアプリケ－ションが起動されています。", rt::MB_OK | rt::MB_ICONINFORMATION,
               "PREVINSTANCE !", M.MAINFORM);
    rt::endProgram(0);
}

// The key stored in USER_NAME takes precedence over the computer name, so a terminal keeps its key
// when the computer is renamed. The computer name is stored on the first start, when the file does
// not exist yet.
void SETTLE_USER_KEY()
{
    M.COMPUTER_NAME = rt::computerName();
    M.LOGON_USER = rt::logonUser();
    const std::string computer = sanitisedComputerName();
    if (!rt::fileExists("USER_NAME")) {
        rt::writePathFile("USER_NAME", computer);
        M.USER_KEY = computer;
        return;
    }
    M.USER_KEY = rt::trimBlanks(rt::readPathFile("USER_NAME"));
    // An unusable stored key is replaced for this run only; the file keeps its text. The result
    // can still be empty when the computer name is unusable too.
    if (!safeUserKey(M.USER_KEY))
        M.USER_KEY = computer;
}

// The order carries dependencies: the module values come before the window step, whose caption
// shows VERSION_TEXT, and that step clears the background, so the painting has to follow it.
void PREPARE_MAINFORM()
{
    rt::Form& f = *M.MAINFORM;
    rt::statement(FIRST_DATA_ACCESS);
    rt::statement(NUMBERING_BUTTON);
    rt::statement(SET_MODULE_VALUES);
    rt::statement(PREPARE_MAINFORM_WINDOW);
    rt::statement([&] { paintTitleBlock(f); });
    rt::statement(MAKE_FOLDERS);
    rt::statement([&] { paintHeaderCellsAndButtons(f); });
    rt::statement([&] { setUpPatientBlock(f); });
    rt::statement([&] { setUpIssueDateAndRemarkItems(f); });
    rt::statement([&] { setUpInstitutionBlock(f); });
    rt::statement([&] { setUpDrugArea(f); });
    rt::statement([&] { paintDrugAreaHeadsAndValidity(f); });
    rt::statement(RESIDUAL_DRUG_CAPTION);
}

void MODULE_ERROR_HANDLER(int number)
{
    // An error can arrive before the window exists, hence the test. The arrow is restored for
    // every error number, including those that get no message below.
    if (M.MAINFORM)
        M.MAINFORM->setPointer(rt::Form::Pointer::Arrow);
    if (number == rt::ERR_BAD_FILE) {
        rt::msgBox("ファイルに関するエラーが発生しました。\r\n"
                   "重要なファイルが破壊されている可能性があり、この場合は修復困難と考えられ、　　　　　\r\n"
                   "本プログラムの再セットアップを行う必要があります。",
                   rt::MB_OK | rt::MB_ICONINFORMATION, "ERROR: 54", M.MAINFORM);
        rt::endProgram(0);
    }
    if (number == rt::ERR_PATH || number == rt::ERR_ACCESS) {
        rt::msgBox("ネットワークに問題が発生しました。　　　\r\n\r\n"
                   "本ソフトを再起動して「NETWORK」を再設定して下さい。　　　",
                   rt::MB_OK | rt::MB_ICONINFORMATION, "ERROR: " + std::to_string(number), M.MAINFORM);
        // Emptying the stored root lets the next start fall back to the program folder instead of
        // failing on the same unreachable path.
        rt::writePathFile("DDRR.DRI", "");
        rt::endProgram(0);
    }
}

void MAIN_LOOP()
{
    // The loop has no exit condition of its own.
    for (;;)
        rt::loopPass(MAIN_LOOP_KEYS);
}

} // namespace palvex
