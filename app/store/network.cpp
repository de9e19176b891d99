/*
 * Runs FORM12, the modal form that sets the shared data folder and this terminal's user name.
 * BUTTON136_ON opens it and FORM12_START fills it from the path files. The folder and name edits
 * stay in EDIT162 and EDIT163 until BUTTON137_ON has checked both and stored them in M and in the
 * path files, while BUTTON143_ON deletes a user's file at once. LIST10 shows display names and
 * LIST11 holds the file names behind them, so both must keep the same row order.
 */
#include "app/store/network.h"

#include <memory>

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/core/user_key.h"
#include "app/entry/header_entry.h"
#include "app/seams.h"
#include "app/store/open_lock.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

constexpr int kInfo = rt::MB_OK | rt::MB_ICONINFORMATION;
// Upper limit for the rows of LIST11, and so of LIST10. Files listed after the first 200 are not
// shown and cannot be deleted from here.
constexpr int kMaxKeys = 200;
constexpr const char* kMincho = "ＭＳ 明朝";
constexpr const char* kGothic = "ＭＳ ゴシック";
// Kept in upper case and with its closing slash, because endsWithRootFolder compares it with an
// upper-cased tail.
constexpr const char* kRootFolder = "PALVEXRX/";

// Looked up at each call, as the form exists only while BUTTON136_ON runs it. The result is null
// when it is not open, so handlers test it before use.
rt::Form* form12() { return rt::findForm("FORM12"); }

void textAt(rt::Picture& p, const std::string& text, int x, int y, rt::Rgb colour = rt::colour::black)
{
    RAISED_TEXT(p, {{text, x, y}}, colour);
}

void paintForm(rt::Form& f)
{
    // Font settings stay on the picture until changed, so each textAt depends on the setters above
    // it. Moving a block means moving its font lines too.
    rt::Picture& p = f.picture();
    p.setFontFace(kMincho);
    p.setFontSize(32);
    p.setBold(true);
    p.setItalic(true);
    textAt(p, "Network", 10, 2, rt::colour::grey);
    p.setBold(false);
    p.setItalic(false);
    p.setFontSize(18);
    textAt(p, "共有データの保存先：", 20, 50);

    rt::sunkenEdge(p, 19, 180, 808, 405);
    p.setFontSize(16);
    textAt(p, "ネットワーク上にあるデータベースの共有フォルダを設定します。", 36, 189);
    textAt(p, "各端末がデータを共有するためのネットワーク上にある「PALVEXRX」フォルダを指定して下さい。", 36, 225);
    textAt(p, "「PALVEXRX」フォルダ以外を設定することはできません。", 36, 243);
    textAt(p, "「clear」ボタンをクリックした場合は、カレントフォルダ内にデータベースの保存先が設定されます。", 36, 261);
    textAt(p, "「保存先の選択」ボタンによってデータの保存先を設定後、「ＯＫ」ボタンをどうぞ。", 36, 279);
    p.setFontSize(14);
    textAt(p, "　* データベースの保存先をネットワーク上の１箇所に設定し、複数の端末からデータを共有し処方業務を行うことがで", 30, 311);
    textAt(p, "    きます。但し、その際、このデータベースの保存先の設定と管理は、システム管理者などの専門的な知識を有する方", 30, 327);
    textAt(p, "    によって行って下さいますようお願い致します。", 30, 343);
    textAt(p, "  * 本ソフトインストール直後はカレントフォルダ内にデータは保存されます。", 30, 359);
    textAt(p, "  * 注意：共有する「PALVEXRX」フォルダを削除または移動した場合は、必ずここで再設定して下さい。", 30, 375);

    p.setFontSize(18);
    // The 21 full-width blanks keep a gap between the label and （全角） within one drawn string.
    std::string nameLabel = "ユーザー名：";
    for (int i = 0; i < 21; ++i)
        nameLabel += "　";
    textAt(p, nameLabel + "（全角）", 20, 440);
    p.setFontSize(14);
    textAt(p, "　* 本ＰＣをお使いの担当者様のお名前(全角)を入力して下さい(変更した場合は旧ユーザー名を削除して下さい)。", 30, 471);

    rt::sunkenEdge(p, 20, 510, 110, 624);
    p.setFontFace(kGothic);
    p.setFontSize(12);
    textAt(p, "ネットワーク", 30, 545);
    textAt(p, "上のすべての", 30, 561);
    textAt(p, "ユーザー名", 30, 577);

    rt::sunkenEdge(p, 500, 510, 808, 624);
    p.setFontFace(kMincho);
    const char* notice[] = {"左記のリストに表示されたユーザー名の中で、現在使", "用されていないユーザー名を削除して下さい。",
                            "ユーザー名が変更され、使われていないユーザー名が", "残っている場合、問題が発生する場合があります。　",
                            "特に、システム管理者などの方が定期的に点検し、こ", "の作業を行って下さいますようお願い致します。　　"};
    // Lines stand 16 apart: the first at 521, the sixth at 521 + 16 * 5 = 601, which is still
    // above the frame's lower edge at 624.
    for (int i = 0; i < 6; ++i)
        textAt(p, notice[i], 510, 521 + 16 * i);
}

// LIST11 from the files of USERS, LIST10 row for row with their display names.
void refillUserList(rt::Form& f, bool hideWhileFilling)
{
    rt::Control& files = f.control("LIST11");
    rt::Control& names = f.control("LIST10");
    files.clearItems();
    for (const std::string& name : rt::listFiles(dataPath("USERS\\"))) {
        // Tested before adding, so the list stops at exactly kMaxKeys rows.
        if (files.count() >= kMaxKeys)
            break;
        files.addItem(name);
    }
    if (hideWhileFilling)
        names.setVisible(false);
    names.clearItems();
    // Built from LIST11 by the same index. BUTTON143_ON relies on this when it uses a row chosen
    // in LIST10 to find the file.
    for (int i = 0; i < files.count(); ++i)
        names.addItem(lockUserName(rt::trimBlanks(files.itemText(i))));
    if (hideWhileFilling)
        names.setVisible(true);
}

// A null caption stands for the two boxes and the list, whose contents FORM12_START supplies.
constexpr rt::Look kCaptions[] = {
    {"EDIT162", kGothic, 18, nullptr},   {"BUTTON140", kMincho, 18, "保存先の選択"},
    {"BUTTON139", kMincho, 22, "clear"}, {"EDIT163", kMincho, 22, nullptr},
    {"LIST10", kMincho, 18, nullptr},    {"BUTTON143", kMincho, 22, "削 除"},
    {"BUTTON137", kMincho, 18, "Ｏ Ｋ"},  {"BUTTON138", kMincho, 18, "戻 る"},
};

void setCaptions(rt::Form& f)
{
    rt::setLooks(f, kCaptions);
}

// The stored user key, when USER_NAME holds one that may name a lock record.
void rereadUserKey()
{
    const std::string key = rt::trimBlanks(rt::readPathFile("USER_NAME"));
    // A key that fails the test leaves M.USER_KEY unchanged, and the name box then shows the name
    // from the key already in memory.
    if (safeUserKey(key))
        M.USER_KEY = key;
}

// The staff name of the key: the key less "_" and the computer name, cut by length.
std::string staffNameOfKey()
{
    const std::string key = rt::trimBlanks(M.USER_KEY);
    // Cutting by length keeps underscores inside the name itself. With the key 山田_PC01 and the
    // computer name PC01, 9 - (4 + 1) = 4 bytes remain, which is 山田. A key no longer than the
    // suffix gives an empty name.
    const int n = rt::lenB(key) - (rt::lenB(rt::trimBlanks(M.COMPUTER_NAME)) + 1);
    return n > 0 ? rt::leftB(key, n) : std::string();
}

// Every character is one or two bytes wide: fewer bytes than twice the characters means a
// single-byte one among them.
bool holdsSingleByte(const std::string& text)
{
    // Line breaks are single-byte and would be counted as a wrong entry, so they go first. 山田A has
    // 5 bytes against 2 * 3 = 6 and is reported; 山田 has 4 against 4 and passes, as does empty
    // text.
    const std::string plain = rt::withoutLineBreaks(text);
    return rt::lenB(plain) < 2 * rt::lenChars(plain);
}

// Full width line by line: the line breaks stay for the Enter handling.
std::string wideKeepingBreaks(const std::string& text)
{
    std::string out;
    size_t start = 0;
    // The bound includes text.size(), so text that ends in a break gets one last empty piece and
    // the loop leaves through the break below.
    while (start <= text.size()) {
        const size_t brk = text.find_first_of("\r\n", start);
        out += rt::toWide(text.substr(start, brk == std::string::npos ? std::string::npos : brk - start));
        if (brk == std::string::npos)
            break;
        out += text[brk];
        start = brk + 1;
    }
    return out;
}

// The false result lets acceptable show a message and fail in one return statement.
bool refuse(const std::string& text, const std::string& title)
{
    rt::msgBox(text, kInfo, title, form12());
    return false;
}

bool endsWithRootFolder(const std::string& root)
{
    // ASCII case is ignored but the closing slash counts: D:/palvexrx/ passes and D:/palvexrx does
    // not. BUTTON140_ON adds that slash to a chosen folder.
    const size_t n = std::char_traits<char>::length(kRootFolder);
    if (root.size() < n)
        return false;
    std::string tail = root.substr(root.size() - n);
    for (char& c : tail)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return tail == kRootFolder;
}

// The checks of OK, in order; the first that fails shows its message.
bool acceptable(const std::string& root, const std::string& name)
{
    // An empty root is a valid setting, the one BUTTON139_ON prepares, and skips the folder
    // checks.
    if (!root.empty()) {
        const std::string msg = "このフォルダは使用できません。\r\n\r\n";
        if (!endsWithRootFolder(root))
            return refuse(msg + "「PALVEXRX」フォルダを選択して下さい。", "BAD DIRECTORY! ");
        // The name alone is not enough: the folder must also hold DEF_DATA and SYO_DATA. The root
        // is known to end in a slash here, so the subfolder name can be appended directly.
        if (!rt::folderExists(rt::nativePath(root + "DEF_DATA")))
            return refuse(msg + "「Palvex」のフォルダを選択して下さい。", "BAD DIRECTORY !  (DEF_DATA)");
        if (!rt::folderExists(rt::nativePath(root + "SYO_DATA")))
            return refuse(msg + "「Palvex」のフォルダを選択して下さい。", "BAD DIRECTORY !  (SYO_DATA)");
    }
    // A name that cannot form a key naming one file under USERS counts as no name.
    const std::string key = name + "_" + rt::trimBlanks(M.COMPUTER_NAME);
    // The empty name needs its own test, since the key would still hold the underscore and the
    // computer name.
    if (name.empty() || !safeUserKey(key))
        return refuse("ユーザー名がありません。\r\n\r\nユーザー名を入力して下さい。", "NOT USER NAME! ");
    return true;
}

void EDIT163_SETFOCUS()
{
    // The name has to be full width, so the box starts in Hiragana input.
    if (rt::Form* f = form12())
        f->control("EDIT163").setInputMode(IME_HIRAGANA);
}

void FORM12_CLICK()
{
    rt::Form* f = form12();
    if (!f)
        return;
    // A click on the form drops the chosen user, after which BUTTON143_ON finds no row and deletes
    // nothing.
    rt::Control& list = f->control("LIST10");
    if (list.count() > 0)
        rt::skipListError([&] { list.setListIndex(-1); });
}

} // namespace

void BUTTON136_ON()
{
    // EDIT66 holds the name of the loaded prescription. The form is refused meanwhile, because its
    // OK button can change the data root that stored paths are built from.
    if (!rt::trimBlanks(M.EDIT66->text()).empty()) {
        rt::msgBox("現在ファイルを読み込み中のため、「Network」は表示できません。", kInfo, "CAN NOT OPEN!", M.MAINFORM);
        return;
    }
    const std::unique_ptr<rt::Form> form = rt::createForm(form12Def());
    form->showModal();
}

void FORM12_START()
{
    rt::Form* form = form12();
    if (!form)
        return;
    rt::Form& f = *form;
    // Clearing comes before painting, or it would wipe the texts just drawn.
    rt::clearToBackground(f, 20);
    paintForm(f);
    refillUserList(f, true);
    setCaptions(f);
    f.control("EDIT162").setText(rt::trimBlanks(rt::readPathFile("DDRR.DRI")));
    // Has to run before staffNameOfKey, which cuts the name out of M.USER_KEY.
    rereadUserKey();
    f.control("EDIT163").setText(staffNameOfKey());
}

void BUTTON140_ON()
{
    rt::Form* f = form12();
    if (!f)
        return;
    const std::optional<std::string> chosen = seam::chooseFolder(f);
    // No folder chosen leaves the box as it was.
    if (!chosen)
        return;
    const std::string path = rt::trimBlanks(*chosen);
    // The match may lie anywhere in the path, so subfolders such as C:/Program Files/x are refused
    // too.
    if (path.find("/Program Files") != std::string::npos || path.find("/Windows") != std::string::npos) {
        rt::msgBox("この場所にはデータベースを保存できません。   ", kInfo, "bad folder", f);
        return;
    }
    if (!path.empty())
        f->control("EDIT162").setText(path + "/");
}

void BUTTON139_ON()
{
    rt::Form* f = form12();
    if (!f)
        return;
    // Only the box is emptied; the root in use stays until OK is pressed.
    if (rt::msgBox("データベースの保存先をカレントドライブに設定します。\r\n設定後、ＯＫボタンをどうぞ！\r\n\r\nよろしいですか？",
                   rt::MB_YESNO | rt::MB_ICONQUESTION, "clear", f) == rt::IDYES)
        f->control("EDIT162").setText("");
}

void BUTTON137_ON()
{
    rt::Form* f = form12();
    if (!f)
        return;
    const std::string root = rt::trimBlanks(f->control("EDIT162").text());
    const std::string name = rt::trimBlanks(f->control("EDIT163").text());
    // Nothing has been stored yet at this point, so a failed check leaves the old settings whole
    // and the form open for correction.
    if (!acceptable(root, name))
        return;
    M.DATA_ROOT = root;
    rt::writePathFile("DDRR.DRI", root);
    // The same composition that acceptable tested and staffNameOfKey takes apart again. Change all
    // three together.
    M.USER_KEY = name + "_" + rt::trimBlanks(M.COMPUTER_NAME);
    rt::writePathFile("USER_NAME", M.USER_KEY);
    f->close();
}

void BUTTON138_ON()
{
    // Closes without storing the boxes, though users already deleted stay deleted.
    if (rt::Form* f = form12())
        f->close();
}

void EDIT163_CHANGE()
{
    rt::Form* form = form12();
    if (!form)
        return;
    rt::Form& f = *form;
    rt::Control& box = f.control("EDIT163");
    if (holdsSingleByte(rt::trimBlanks(box.text()))) {
        rt::msgBox("半角文字が混入しています。訂正して下さい ！       ", kInfo, "注意", &f);
        // The breaks survive the conversion because the Enter handling below still looks for them.
        box.setText(rt::trimBlanks(wideKeepingBreaks(rt::trimBlanks(box.text()))));
        box.setFocus();
    }
    // Read again, since the conversion above may have replaced the text.
    const std::string text = box.text();
    const size_t brk = text.find("\r\n");
    // Enter puts a line break into the box. The parts on both sides are joined again, and moving
    // the focus to the form ends the entry.
    if (brk != std::string::npos) {
        box.setText(rt::trimBlanks(text.substr(0, brk) + text.substr(brk + 2)));
        f.setFocus();
    }
}

void BUTTON143_ON()
{
    rt::Form* form = form12();
    if (!form)
        return;
    rt::Form& f = *form;
    const int row = f.control("LIST10").listIndex();
    if (row < 0) {
        rt::msgBox("ユーザー名が選択されていません。   ", kInfo, "NOT SELECT!", &f);
        return;
    }
    const std::string file = rt::trimBlanks(f.control("LIST11").itemText(row));
    // This terminal's own record must stay, so the check stands before the question.
    if (isOwnLockRecord(file)) {
        rt::msgBox("本人のユーザー名は削除できません！    ", kInfo, "BAD USER NAME!", &f);
        return;
    }
    if (rt::msgBox("選択したユーザー名を削除します。   \r\n\r\nよろしいですか？    ", rt::MB_YESNO | rt::MB_ICONQUESTION,
                   "DELETE", &f) == rt::IDNO)
        return;
    // The name comes from the folder listing; one that is no plain file name is left alone.
    const std::string path = dataPath("USERS\\") + file;
    if (file.find('/') == std::string::npos && file != "." && file != ".." && rt::fileExists(path))
        rt::removeFile(path);
    // Refilled even when nothing was removed, so a file that has vanished meanwhile leaves both
    // lists.
    refillUserList(f, false);
}

void registerNetworkProcedures()
{
    // FORM12_CLICK and EDIT163_SETFOCUS are local to this unit and are reached only through the
    // names registered here.
    rt::registerProcedure("BUTTON136_ON", BUTTON136_ON);
    rt::registerProcedure("FORM12_START", FORM12_START);
    rt::registerProcedure("FORM12_CLICK", FORM12_CLICK);
    rt::registerProcedure("BUTTON140_ON", BUTTON140_ON);
    rt::registerProcedure("BUTTON139_ON", BUTTON139_ON);
    rt::registerProcedure("BUTTON137_ON", BUTTON137_ON);
    rt::registerProcedure("BUTTON138_ON", BUTTON138_ON);
    rt::registerProcedure("BUTTON143_ON", BUTTON143_ON);
    rt::registerProcedure("EDIT163_CHANGE", EDIT163_CHANGE);
    rt::registerProcedure("EDIT163_SETFOCUS", EDIT163_SETFOCUS);
}

} // namespace palvex
