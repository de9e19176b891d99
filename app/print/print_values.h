#pragma once
// What one printed prescription shows. The single print fills it from the main form's
// controls, the batch print from the stored prescription and its companion files; the
// printed form layout reads nothing else.
#include <array>
#include <string>
#include <vector>

namespace palvex {

struct PrintValues {
    std::array<std::string, 8> payer;       // 公費負担者番号, one trimmed cell each (EDIT2 … EDIT9)
    std::array<std::string, 7> recipient;   // 公費負担医療の受給者番号 (EDIT11 … EDIT17)

    std::vector<std::string> drugLines;     // the drug text's display lines, untrimmed (EDIT53)
    std::vector<bool> noChange;             // 変更不可 mark of drug line k at k - 1 (LIST7)
    std::vector<bool> patientWish;          // 患者希望 mark (LIST15)
};

} // namespace palvex
