#pragma once
// What one printed prescription shows. The single print fills it from the main form's
// controls, the batch print from the stored prescription and its companion files; the
// printed form layout reads nothing else. Texts are as read (trimmed where the form trims
// them); the layout shapes them with the helpers of printed_text.h.
#include <array>
#include <string>
#include <vector>

namespace palvex {

struct PrintValues {
    std::array<std::string, 8> payer;       // 公費負担者番号, one trimmed cell each (EDIT2 … EDIT9)
    std::array<std::string, 7> recipient;   // 公費負担医療の受給者番号 (EDIT11 … EDIT17)

    // Patient block (stored lines 3 to 16).
    std::string patientId;                  // EDIT31, trimmed
    std::string nameReading;                // EDIT71, trimmed
    std::string name;                       // EDIT33, trimmed
    std::string age;                        // EDIT35, trimmed
    std::string sex;                        // COMBO6's chosen item, trimmed: "", "男", "女"
    bool sexStored = false;                 // batch print: stored line 7 above 0, a word or not
    std::array<std::string, 4> birth;       // era, year, month, day: COMBO1 … COMBO4's items, trimmed
    std::array<bool, 4> category{};         // 後期, 本人, 被保険者, 被扶養者 (CHECK1 … CHECK4)
    std::string birthText;                  // batch print: stored line 12 trimmed, printed as saved

    // Insurance (stored lines 17 to 20, extras items 9 and 10).
    int insuranceKind = -1;                 // COMBO10's list index, -1 none, 0 "select"
    bool nationalHealth = false;            // 国保 (CHECK6)
    std::string issueDate;                  // EDIT50, trimmed
    std::array<std::string, 8> insurer;     // 保険者番号 (EDIT19 … EDIT26), trimmed
    std::array<std::string, 2> cardSymbol;  // EDIT28 lines 1 and 2, trimmed
    int branch = -1;                        // COMBO13's list index (枝番)

    // Institution (stored lines 21 to 32, extras items 1 to 3).
    std::string department;                 // COMBO5's chosen item, trimmed
    std::array<std::string, 5> address;     // EDIT42 lines 1 to 5 as the box holds them
    std::string phone;                      // EDIT44, trimmed
    std::string doctor;                     // COMBO7's chosen item, trimmed
    std::string licence;                    // EDIT48, trimmed
    std::string validityDays;               // EDIT58 as typed
    std::string lastValidDate;              // EDIT59, trimmed
    std::array<std::string, 2> prefecture;  // EDIT110, EDIT112, trimmed
    std::string scoreTable;                 // EDIT114, trimmed
    std::array<std::string, 7> institutionCode;   // EDIT115 … EDIT121, trimmed

    // Refill and remaining drugs (refill record items 1 and 2, stored lines 44 and 45).
    bool refill = false;                    // CHECK24
    std::string refillCount;                // EDIT187 as typed
    bool askBeforeDispensing = false;       // CHECK19: 疑義照会した上で調剤
    bool informInstitution = false;         // CHECK20: 情報提供

    // Dispensing count (refill record items 3 to 20).
    std::array<bool, 3> dispensed{};        // CHECK21 … CHECK23
    // Year, month, day of the 1st, 2nd and 3rd dispensing and of the next planned date after
    // the 1st and the 2nd (EDIT172 … EDIT186 in this order), as typed.
    std::array<std::array<std::string, 3>, 5> dispensingDates;

    // Lower band (extras items 4 to 7, stored lines 41 to 43).
    std::array<std::string, 8> secondPayer;       // EDIT124 … EDIT131, trimmed
    std::array<std::string, 8> secondRecipient;   // EDIT132 … EDIT139, trimmed
    std::string splitCount;                 // EDIT140, trimmed: 分割の回数
    std::string splitPart;                  // EDIT141, trimmed: 何回目
    std::array<std::string, 3> remarks;     // EDIT62 lines 1 to 3 as the box holds them

    // Batch print: every stored line after line 46, blank ones included; with two or more the
    // batch sheet shows its page number and, on A4, the pharmacy date line even without an era.
    std::vector<std::string> drugLines;     // the drug text's display lines, untrimmed (EDIT53)
    std::vector<bool> noChange;             // 変更不可 mark of drug line k at k - 1 (LIST7)
    std::vector<bool> patientWish;          // 患者希望 mark (LIST15)

    // Batch print: how many lines the stored file holds. A block fed by a stored line the
    // file lacks is not drawn, captions included. -1: the single print, every block.
    int storedLines = -1;
};

} // namespace palvex
