// The searches over the stored prescriptions: one criterion at a time, typed and ended by
// Enter, or a doctor picked; the hits are listed with the rows of the full list.
#include "app/core/module.h"
#include "app/entry/header_entry.h"
#include "app/store/file_list_row.h"
#include "app/store/form5.h"
#include "app/store/form5_parts.h"
#include "app/store/stored_file.h"
#include "runtime/files/folder.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

constexpr size_t kMaxHits = 4990;

enum SearchMode : int { BY_NAME = 1, BY_KANA = 2, BY_ID = 3, BY_DRUG = 4, BY_REMARK = 5, BY_DOCTOR = 6 };

struct SearchBox {
    const char* name;
    int mode;
    int imeOn;    // on getting the focus
    int imeOff;   // on losing it
};
constexpr SearchBox kBoxes[] = {
    {"EDIT78", BY_NAME, IME_HIRAGANA, IME_OFF},    {"EDIT79", BY_KANA, IME_KATAKANA_HALF, IME_OFF},
    {"EDIT83", BY_ID, IME_OFF, IME_OFF},           {"EDIT85", BY_DRUG, IME_HIRAGANA, IME_HIRAGANA},
    {"EDIT88", BY_REMARK, IME_HIRAGANA, IME_HIRAGANA},
};

bool contains(const std::string& line, const std::string& wideText)
{
    return rt::instrChar(rt::toWide(line), wideText) > 0;
}

// Whether the stored lines pass the criterion of the mode.
bool matches(const std::vector<std::string>& lines, int mode, const std::string& text)
{
    const auto line = [&](size_t n) -> const std::string* { return n <= lines.size() ? &lines[n - 1] : nullptr; };
    const std::string wide = rt::toWide(text);
    switch (mode) {
    case BY_NAME:
        return line(stored_line::PATIENT_NAME) && contains(*line(stored_line::PATIENT_NAME), wide);
    case BY_KANA:
        return line(stored_line::NAME_KANA) && contains(*line(stored_line::NAME_KANA), wide);
    case BY_ID:
        return line(stored_line::PATIENT_ID) &&
               rt::trimBlanks(rt::toWide(*line(stored_line::PATIENT_ID))) == rt::trimBlanks(wide);
    case BY_DRUG:
        for (size_t n = stored_line::HEADER_LINES + 1; n <= lines.size(); ++n)
            if (contains(lines[n - 1], wide))
                return true;
        return false;
    case BY_REMARK:
        for (size_t n = stored_line::REMARK_FIRST; n < stored_line::REMARK_FIRST + 3; ++n)
            if (line(n) && contains(*line(n), wide))
                return true;
        return false;
    case BY_DOCTOR:
        return line(stored_line::DOCTOR) && rt::trimBlanks(*line(stored_line::DOCTOR)) == rt::trimBlanks(text);
    }
    return false;
}

void emptyCriteria(rt::Form& f, const char* except = nullptr)
{
    for (const char* box : {"EDIT78", "EDIT79", "EDIT83", "EDIT85", "EDIT88", "EDIT89"})
        if (!except || std::string(box) != except)
            f.control(box).setText("");
}

void noDoctor(rt::Form& f)
{
    rt::Control& combo = f.control("COMBO11");
    rt::skipListError([&] { combo.setListIndex(-1); });
}

void searchBoxChanged(const SearchBox& box)
{
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    rt::Form& f = *form;
    f.control("TIMER2").setEnabled(false);
    rt::Control& edit = f.control(box.name);
    std::string text = edit.text();
    const size_t br = text.find("\r\n");
    if (br == std::string::npos)
        return;
    text = rt::trimBlanks(text.erase(br, 2));
    edit.setText(text);
    M.SEARCH_TEXT = text;
    M.SEARCH_MODE = static_cast<int16_t>(box.mode);
    HUKUMARERU();
    if (rt::Form* still = loadedForm5())
        still->setFocus();
}

void searchBoxFocus(const SearchBox& box)
{
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    rt::Form& f = *form;
    rt::Control& edit = f.control(box.name);
    selectWholeText(edit);
    edit.setInputMode(box.imeOn);
    emptyCriteria(f, box.name);
    noDoctor(f);
}

void searchBoxLeft(const SearchBox& box)
{
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    rt::Control& edit = form->control(box.name);
    removeSelection(edit);
    edit.setInputMode(box.imeOff);
}

void COMBO11_SETFOCUS()
{
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    form->control("COMBO11").setInputMode(IME_OFF);
    emptyCriteria(*form);
}

void COMBO11_CHANGE()
{
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    rt::Form& f = *form;
    f.control("TIMER2").setEnabled(false);
    const int index = f.control("COMBO11").listIndex();
    M.SEARCH_TEXT = std::to_string(index);
    if (index < 1) {
        BUTTON28_ON();
        return;
    }
    M.SEARCH_MODE = BY_DOCTOR;
    HUKUMARERU();
    if (rt::Form* still = loadedForm5())
        still->setFocus();
}

} // namespace

void HUKUMARERU()
{
    if (rt::trimBlanks(M.SEARCH_TEXT).empty())
        return;
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    rt::Form& f = *form;
    std::vector<std::string> openPaths = otherOpenPaths();
    f.control("EDIT92").setText("");
    std::vector<std::string> doctors = readDoctorNames();
    rt::Control& list = f.control("LIST3");
    list.clearItems();

    const std::string text = rt::trimBlanks(M.SEARCH_TEXT);
    std::vector<std::string> hits;
    for (const std::string& path : storedFilesNewestFirst(f)) {
        if (!rt::fileExists(path))
            continue;
        std::vector<std::string> lines;
        rt::statement([&] { lines = readStoredPrescription(path); });
        if (matches(lines, M.SEARCH_MODE, text))
            hits.push_back(path);
        if (hits.size() >= kMaxHits)
            break;
    }
    if (!hits.empty())
        listRows(f, hits, std::move(doctors), std::move(openPaths));
    if (list.count() == 0) {
        rt::msgBox("検索結果はありません！", rt::MB_OK | rt::MB_ICONINFORMATION, "NOT EXIST!", &f);
        BUTTON28_ON();
    }
    if (rt::Form* still = loadedForm5())
        still->setFocus();
}

void BUTTON28_ON()
{
    FORM5_START();
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    emptyCriteria(*form);
    form->control("EDIT92").setText("");
    noDoctor(*form);
    form->setFocus();
}

void registerForm5SearchProcedures()
{
    for (const SearchBox& box : kBoxes) {
        const std::string n = box.name;
        rt::registerProcedure(n + "_CHANGE", [&box] { searchBoxChanged(box); });
        rt::registerProcedure(n + "_SETFOCUS", [&box] { searchBoxFocus(box); });
        rt::registerProcedure(n + "_KILLFOCUS", [&box] { searchBoxLeft(box); });
    }
    rt::registerProcedure("COMBO11_CHANGE", COMBO11_CHANGE);
    rt::registerProcedure("COMBO11_SETFOCUS", COMBO11_SETFOCUS);
    rt::registerProcedure("BUTTON28_ON", BUTTON28_ON);
}

} // namespace palvex
