#pragma once
// The application's seams as tests control them (tests/appsupport/seams/ defines them in place
// of app/seams/). Each setter's empty value gives the program's behaviour back, except for the
// dialogs, which a test always answers: unanswered, they are cancelled.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/seams.h"
#include "app/store/file_dialog.h"

namespace palvex {

// ---- core
// The libraries the one-time set-up looks for; until set, none (a test process has Qt loaded).
void setSupportLibraries(std::vector<std::string> names);

// ---- store
using TimeOfDay = seam::TimeOfDay;
// The local time of day that names a second file.
void setSaveClock(std::function<TimeOfDay()> clock);

// Runs where a save found the name it built free, before it claims it.
void setNameFoundFree(std::function<void(const std::string& path)> hook);

// The open-file dialog's answer: the chosen path, or ESC ("\x1b").
void setOpenFileDialog(std::function<std::string(const OpenFileRequest&)> dialog);

// The folder-browsing dialog's answer: a POSIX path without a final "/", or nothing.
using FolderDialog = std::function<std::optional<std::string>()>;
void setFolderDialog(FolderDialog dialog);

// Replace the start of PURGEX and the opening of a folder.
void setPurgeStarter(std::function<void()> starter);
void setFolderOpener(std::function<bool(const std::string&)> opener);
// Shorten the run PURGEX is given and the wait for another terminal's turn; zero: the
// program's.
void setDeletionWaits(int purgeLimitMs, int turnWaitMs);

} // namespace palvex
