#pragma once
// FORM5's delete and folder buttons. The main program never deletes a stored prescription
// itself: it lists the path in DEF_DATA\DELETE_1, puts the clean-up marker on the clipboard
// and waits for PURGEX, which deletes the file, its companions and DELETE_1. A file still
// there afterwards is named to the user.
#include <string>
#include <vector>

namespace palvex {

// "削除": the selected row's stored prescription, after the in-use check and a confirmation.
void BUTTON29_ON();
// "open by explore": opens the stored-prescription folder and ends the program.
void BUTTON64_ON();

// Hands `storedFilePath` to PURGEX and waits for it: DELETE_1 holds the one quoted path, the
// marker is on the clipboard. PURGEX is not started when DELETE_1 could not be written, so
// an older list can never be worked off in its place. The terminals of one data root take
// turns: from the write of DELETE_1 to the end of PURGEX this terminal holds the turn's record
// lock, and another waits for it (at most DELETION_TURN_WAIT_MS; a PURGEX that runs longer
// than PURGE_LIMIT_MS is ended). Returns the files of the prescription still there after
// PURGEX ended (the file name with its extension, the companions' likewise); empty when all
// are gone.
std::vector<std::string> HAND_OVER_TO_PURGEX(const std::string& storedFilePath);

inline constexpr int PURGE_LIMIT_MS = 20000;
inline constexpr int DELETION_TURN_WAIT_MS = PURGE_LIMIT_MS + 10000;

void registerDeleteProcedures();

} // namespace palvex
