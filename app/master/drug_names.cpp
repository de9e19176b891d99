// The generic drug-name list FORM10: names read from DEF_DATA\IPPANMEI.csv, narrowed by the
// kana index, one name pasted into the drug text at its caret.
#include <QListWidget>
#include <filesystem>
#include <set>

#include "app/core/main_loop_keys.h"
#include "app/core/mainform_start.h"
#include "app/core/messages.h"
#include "app/core/module.h"
#include "app/master/drug_parts.h"
#include "app/master/drug_sets.h"
#include "runtime/error.h"
#include "runtime/files/folder.h"
#include "runtime/files/text_file.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/system/clipboard.h"
#include "runtime/system/system.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

constexpr int kOpeningLimit = 9000;
constexpr int kIndexLimit = 10000;

// Items of the supplied file that only mark its columns.
const std::set<std::string> kMarkers = {"ＮＥ", "ＭＴ", "ＲＥ", "１", "２", "３", "４"};

struct IndexButton {
    const char* name;
    const char* caption;
    const char* firsts;   // the first characters it lists; empty: see `rest` and `all`
    bool rest, all;
};
// Left to right on the form.
const IndexButton kIndex[] = {
    {"BUTTON120", "ア", "アイウエオ", false, false},
    {"BUTTON121", "カ", "カキクケコガギグゲゴ", false, false},
    {"BUTTON122", "サ", "サシスセソザジズゼゾ", false, false},
    {"BUTTON123", "タ", "タチツテトダヂヅデド", false, false},
    {"BUTTON124", "ナ", "ナニヌネノ", false, false},
    {"BUTTON125", "ハ", "ハヒフヘホバビブベボパピプペポ", false, false},
    {"BUTTON126", "マ", "マミムメモ", false, false},
    {"BUTTON127", "ヤ", "ヤユヨ", false, false},
    {"BUTTON128", "ラ", "ラリルレロ", false, false},
    {"BUTTON129", "ワ", "ワンヲ", false, false},
    {"BUTTON119", "他", "", true, false},
    {"BUTTON130", "ALL", "", false, true},
};

rt::Form* namesForm = nullptr;   // FORM10 while it is shown

std::string namesFile()
{
    return dataPath("DEF_DATA\\IPPANMEI.csv");
}

// The file's trimmed, non-empty items in file order; none when there is no file. The clinic
// keeps the file in its own editor, which on Linux ends lines with a bare LF.
template <class Keep>
void readNames(Keep keep)
{
    const std::string path = namesFile();
    if (!rt::fileExists(path))
        return;
    for (const std::string& item : rt::readItems(path, true, rt::LoneLf::EndsLine)) {
        const std::string name = rt::trimBlanks(item);
        if (!name.empty() && !keep(name))
            return;
    }
}

// A name's first character as the index compares it: its first two Shift-JIS bytes.
bool startsWithOneOf(const std::string& name, const std::string& firsts)
{
    const std::string first = rt::leftB(name, 2);
    return rt::lenB(first) == 2 && rt::instrChar(firsts, first) > 0;
}

bool listedUnder(const IndexButton& b, const std::string& name)
{
    if (b.all)
        return true;
    if (b.rest) {
        for (const IndexButton& k : kIndex)
            if (*k.firsts && startsWithOneOf(name, k.firsts))
                return false;
        return true;
    }
    return startsWithOneOf(name, b.firsts);
}

void BUTTON_CL()
{
    if (!namesForm)
        return;
    for (int n = 119; n <= 130; ++n) {
        rt::Control& b = namesForm->control("BUTTON" + std::to_string(n));
        b.setFontSize(24);
        b.setBold(false);
    }
}

void markButton(const IndexButton& b)
{
    rt::Control& c = namesForm->control(b.name);
    c.setFontSize(b.all ? 28 : 32);
    c.setBold(true);
}

void indexClick(const IndexButton& b)
{
    if (!namesForm)
        return;
    rt::Control& list = namesForm->control("LIST9");
    list.clearItems();
    BUTTON_CL();
    markButton(b);
    std::vector<std::string> kept;
    readNames([&](const std::string& name) {
        if (listedUnder(b, name) && int(kept.size()) < kIndexLimit)
            kept.push_back(name);
        return true;   // the whole file is read
    });
    for (const std::string& name : kept)
        list.addItem(name);
    namesForm->setFocus();
}

void FORM10_START()
{
    if (!namesForm)
        return;
    rt::Form& f = *namesForm;
    rt::clearToBackground(f, 20);
    rt::Picture& p = f.picture();
    paintDrugTitle(p, "薬 剤 名");

    const rt::Look texts[] = {
        {"EDIT161", kDrugMincho, 16, "上記の薬剤名をダブルクリックによって、処方入力画面に張り付けることができます。"},
        {"LIST9", kDrugGothic, 22, nullptr},
        {"BUTTON118", kDrugMincho, 22, "戻 る"},
        {"BUTTON131", kDrugMincho, 22, "Export to Excel"},
    };
    rt::setLooks(f, texts);
    for (const IndexButton& b : kIndex)
        rt::setLook(f.control(b.name), kDrugGothic, b.all ? 28 : 24, b.caption);
    BUTTON_CL();
    markButton(kIndex[11]);

    std::vector<std::string> kept;
    readNames([&](const std::string& name) {
        if (kMarkers.count(name))
            return true;
        if (int(kept.size()) == kOpeningLimit)
            return false;
        kept.push_back(name);
        return true;
    });
    rt::Control& list = f.control("LIST9");
    for (const std::string& name : kept)
        list.addItem(name);
}

void closeNames()
{
    if (namesForm)
        namesForm->close();
}

void LIST9_DBLCLICK()
{
    // A double-click still queued behind the one that closed the list inserts nothing.
    if (!namesForm || namesForm->closed())
        return;
    const std::string name = rt::trimBlanks(namesForm->control("LIST9").text());
    if (name.empty())
        return;
    PHRASE_PASTE(name);
    closeNames();
    rt::statement(rt::clearClipboard);
    rt::statement([] { M.EDIT53->setFocus(); });
}

void BUTTON131_ON()
{
    const std::string question = std::string("ＥＸＣＥＬにこのデータをＣＳＶファイル形式でエクスポートしま") + "\r\n" +
                                 "す。 " + "\r\n" + "\r\n" + "よろしいですか？        " + "\r\n" + "\r\n" +
                                 "   追加、または編集した場合は、上書き保存して下さい。      " + "\r\n" +
                                 "   また、データには、「 ￥ ，：； (半角) 」は入力しないで下さい(全角可)。" + "\r\n" +
                                 "   マスタ・ファイルが壊れる場合があります。 ";
    if (rt::msgBox(question, rt::MB_YESNO | rt::MB_ICONINFORMATION, "Export to Excel", namesForm) != rt::IDYES)
        return;
    closeNames();
    try {
        // An absolute path: a data root that looks like an address must not open one.
        std::error_code ec;
        const auto path = std::filesystem::absolute(namesFile(), ec);
        if (!ec && rt::fileExists(path.string()) && !rt::shellOpen(path.string()))
            tellCannotOpen("IPPANMEI.csv", namesForm);
    } catch (const rt::Error& e) {
        if (e.number() != rt::ERR_ACCESS)
            return;
        rt::msgBox("csvファイルが他のアプリケーションによって既に開かれています。      \r\n"
                   "このアプリケーションを閉じて再度検索して下さい。    ",
                   rt::MB_OK | rt::MB_ICONINFORMATION, "FILE ALREADY OPEN", namesForm);
        if (namesForm)
            namesForm->setPointer(rt::Form::Pointer::Arrow);
    }
}

void BUTTON117_ON()
{
    const auto form = rt::createForm(form10Def());
    namesForm = form.get();
    M.MAINFORM->setEnabled(false);
    struct Done {
        ~Done()
        {
            namesForm = nullptr;
            M.MAINFORM->setEnabled(true);
            if (QWidget* w = M.MAINFORM->widget())
                w->activateWindow();
        }
    } done;
    form->showModal();
}

} // namespace

void registerDrugNameProcedures()
{
    rt::registerProcedure("BUTTON117_ON", BUTTON117_ON);
    rt::registerProcedure("FORM10_START", FORM10_START);
    rt::registerProcedure("LIST9_DBLCLICK", LIST9_DBLCLICK);
    rt::registerProcedure("BUTTON118_ON", closeNames);
    rt::registerProcedure("BUTTON131_ON", BUTTON131_ON);
    for (const IndexButton& b : kIndex)
        rt::registerProcedure(std::string(b.name) + "_ON", [&b] { indexClick(b); });
}

} // namespace palvex
