#pragma once
// The module-level values every subsystem shares, in one object. Procedures take no
// arguments; they pass data through the controls and these values.
#include <array>
#include <cstdint>
#include <string>

#include "app/core/mainform_controls.h"

namespace rt {
class Form;
class Control;
}

namespace palvex {

struct Module {
    // Set by the start-up, in this order.
    std::string SAVE_REFUSED = "0";
    std::string STATUS_CHOICE = "0";
    int16_t LOCK_CHECK_MODE = 0;
    int16_t LOCK_BLOCKED = 0;
    int16_t FORM8_LIST_HOLD = 0;
    std::string CURRENT_ERA = "令和";
    int16_t SAVE_CHOICE = 1;
    int16_t BLANK_LINE_FOUND = 0;
    std::string FKEY_OPTION = "0";
    std::string VERSION_TEXT = "1.13";
    std::string CONTACT_MAIL_ADDRESS;
    int16_t CHANGE_COUNT = 0;
    std::string DAIAG_OPTION = "0";
    int16_t QUIET_SAVE = 0;
    int16_t ISSUE_DATE_QUIET = 0;
    int16_t AUTO_ISSUE_DATE = 0;

    std::string DATA_ROOT;      // prefix of every data path; empty: the program folder
    std::string COMPUTER_NAME;
    std::string LOGON_USER;
    std::string USER_KEY;
    std::string OS_NAME;        // short name of the operating system, for the about form's mail

    // The stored-prescription lists: the row limit (HIRA_HYOUJI_KEN) and the search criterion.
    std::string LIST_MAX_ROWS = "100";
    std::string FORM8_MAX_ROWS = "500";   // the batch-print list's (HIRA_FUKUSU_KEN)
    std::string SEARCH_TEXT;
    int16_t SEARCH_MODE = 0;

    // The LIST2 index of the neighbour the stepping loads; only the stepping reads and writes it.
    int32_t STEP_INDEX = 0;

    // Local options, set by the reset from their option files.
    std::string OMIT_LAST_DATE = "0";
    std::string PRINT_SIZE = "1";

    // Drug sets: the set the editor works on, the set being applied and FORM9's answer.
    int16_t DRUG_SET_NO = 0;
    std::string DRUGSET_NAME_SHOWN;
    std::string DRUGSET_TEXT_SHOWN;
    std::string FORM9_ANSWER;

    // Department and doctor lists as the reset read them, entries from 1; entry 0 stays empty.
    using Table = std::array<std::string, 501>;
    Table DEPT_LINES, DEPT_NAMES, DEPT_ITEMS;
    Table DOCTOR_LINES, DOCTOR_NAMES, DOCTOR_ITEMS;
    Table NARCOTIC_LICENCE_NOS;
    int16_t DEPT_COUNT = 0;
    int16_t DOCTOR_COUNT = 0;

    // The list editor FORM2: which list (1 departments, 2 doctors), whether EDIT55 holds a
    // picked item, and the picked row's number from 1.
    int16_t FORM2_MODE = 0;
    int16_t FORM2_EDITING = 0;
    int16_t FORM2_SELECTED = 0;

    // What the mark columns were last levelled to: the drug text's top row and the rows of
    // the columns (-1: not yet).
    int MARKS_LEVEL_TOP = -1;
    int MARKS_LEVEL_ROWS = -1;

    rt::Form* MAINFORM = nullptr;
#define PALVEX_DECLARE_CONTROL(n) rt::Control* n = nullptr;
    PALVEX_MAINFORM_CONTROLS(PALVEX_DECLARE_CONTROL)
#undef PALVEX_DECLARE_CONTROL
};

extern Module M;

// Back to the values a fresh process starts with (tests run many starts in one process).
void resetModule();

// Looks every main-window control up once and keeps the references in M.
void bindMainformControls(rt::Form& mainform);

// One more user change; the counter stops at 32767 instead of overflowing.
void countChange();

// DATA_ROOT followed by a relative path of the system ("DEF_DATA\\KIKAN_B"), with "/" separators.
std::string dataPath(const std::string& relative);

} // namespace palvex
