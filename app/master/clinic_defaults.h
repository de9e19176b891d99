#pragma once
// The clinic's one-value default files under DEF_DATA (payer, recipient and insurer numbers,
// telephone, prefecture, score table, institution code, validity days) and their buttons.
#include <string>
#include <vector>

namespace rt {
class Control;
}

namespace palvex {

// Bytes 1-50 of record 1 of a one-value settings file, up to a zero byte, trailing blanks
// removed and leading ones kept. A missing file is created empty; an empty file gives "".
std::string readClinicValue(const std::string& path);

// Byte k of the value into box k: in full width (the payer, recipient and insurer numbers) or
// as stored (the code boxes). A box past the value's end is emptied.
void spreadClinicValue(const std::string& value, const std::vector<rt::Control*>& boxes, bool wide);

// The caution every master-data button shows first while patient data are on the screen.
void MASTER_DATA_CAUTION();

void BUTTON1_ON();
void BUTTON2_ON();
void BUTTON3_ON();
void BUTTON8_ON();
void BUTTON69_ON();
void BUTTON70_ON();
void BUTTON71_ON();
void BUTTON10_ON();
void BUTTON15_ON();

} // namespace palvex
