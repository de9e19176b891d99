#pragma once
// The mark columns LIST7 (変更不可) and LIST15 (患者希望) beside the drug text: a row's
// selected state is its mark, its text only shows it.
namespace rt {
class Control;
}

namespace palvex {

inline constexpr int kMarkRows = 1000;
inline constexpr const char* kMarkOff = "  □";
inline constexpr const char* kMarkOn = "  レ";

// Empties a mark column and fills it again with 1000 rows "  □", none selected.
void blankMarkColumn(rt::Control& list);

void registerBodyMarkProcedures();

} // namespace palvex
