#pragma once
// FORM5's delete and folder buttons. The main program never deletes a stored prescription
// itself: it lists the path in DEF_DATA\DELETE_1, puts the clean-up marker on the clipboard
// and waits for PURGEX, which deletes the file, its companions and DELETE_1.
#include <functional>
#include <string>

namespace palvex {

// "削除": the selected row's stored prescription, after the in-use check and a confirmation.
void BUTTON29_ON();
// "open by explore": opens the stored-prescription folder and ends the program.
void BUTTON64_ON();

// Hands `storedFilePath` to PURGEX and waits for it: DELETE_1 holds the one quoted path, the
// marker is on the clipboard. PURGEX is not started when DELETE_1 could not be written, so
// an older list can never be worked off in its place.
void HAND_OVER_TO_PURGEX(const std::string& storedFilePath);

// Tests replace the start of PURGEX and the opening of a folder; empty restores them.
void setPurgeStarter(std::function<void()> starter);
void setFolderOpener(std::function<bool(const std::string&)> opener);

void registerDeleteProcedures();

} // namespace palvex
