#pragma once
// The department and insurance-doctor lists (DEF_DATA\SINRYOU, DEF_DATA\HOKENNI) with their
// default files, read the one way the reset, the list editor and the licence form share.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/module.h"

namespace rt {
class Control;
}

namespace palvex {

// The values of FORM2_MODE.
inline constexpr int16_t DEPT_LIST = 1;
inline constexpr int16_t DOCTOR_LIST = 2;

// The most lines a list holds; the tables end at entry 500.
inline constexpr int LIST_LINES_MAX = 500;

// One list's files and module tables.
struct ListTables {
    std::string listPath;
    std::string defaultPath;
    Module::Table& lines;
    Module::Table& names;
    Module::Table& items;
    int16_t& count;
};
ListTables listTables(int mode);

// Reads the list file: false, touching nothing, when it is missing. Otherwise the count starts
// at 0, every item read goes into LINES by line number (blank ones too), and each item that is
// not blank after trimming is counted and handed to onItem(k, the item as read).
bool readClinicList(const ListTables& t, const std::function<void(int k, const std::string& item)>& onItem);

// Every line of the list file as read, blank ones too, also past the 500th item (a file written
// elsewhere may hold more; the editor keeps them); the first 500 also go into LINES by line
// number. nullopt when the file is missing.
std::optional<std::vector<std::string>> readListLines(const ListTables& t);

// The line (from 1) of the k-th item that is not blank, 0 when there is none: a list row's
// number leads to its line also in a file with blank lines between its items.
int lineOfItem(const std::vector<std::string>& lines, int k);

// The default file's text: bytes 1-100 of record 1, trimmed; "-1" when it holds no record (a
// missing file is created empty). Its number is rt::val of the text.
std::string readListDefaultText(const ListTables& t);

// Runs one statement of the caller's error handling (the reset's own trap, or the module
// handler's resume-next).
using Statement = std::function<void(const std::function<void()>&)>;

// Fills the main window's combo box of a list: a blank item, then every item trimmed (the
// tables refilled on the way), then the default entry chosen. A missing list file leaves
// the combo box and the tables alone and returns false; `defaultText` then keeps its value.
bool fillListCombo(int mode, rt::Control& combo, std::string& defaultText, const Statement& stmt);

} // namespace palvex
