#pragma once
// Services of the operating system the programs use by name.
#include <optional>
#include <string>

namespace rt {

struct Date {
    int year = 0, month = 0, day = 0;
    bool operator==(const Date&) const = default;
};

// The folder of the running executable, ending without a separator.
std::string programFolder();
// The running executable's file name without folder and extension.
std::string programBaseName();
// Makes the program folder the current folder, so bare relative names resolve in it.
void enterProgramFolder();

std::string computerName();
std::string logonUser();

// The local date.
Date today();

// Size of the primary screen in pixels.
int displayWidth();
int displayHeight();

// Starts a program of the program folder by its bare name. Waiting runs no procedure and
// takes no user input, but window-system events (paint, clipboard requests) are served. A program that is not there throws Error(ERR_FILE_NOT_FOUND).
void startProgram(const std::string& bareName, bool wait);
// Starts it and waits as above, at most `limitMs`: a program still running then is ended.
// False when it had to be ended.
bool runProgram(const std::string& bareName, int limitMs);

// Opens a file, folder or URL (mailto:) with the desktop's own program.
bool shellOpen(const std::string& target);

// A plain sleep of the calling thread: nothing is repainted, no procedure runs.
void pauseMs(int ms);

// The single-instance mark: an exclusive lock held until the process ends. Returns false
// when another process already holds the mark of that name. A mark that cannot be made at all
// throws Error(ERR_INVALID_CALL): it concerns no file of the clinic's data, so the module error
// handler passes it over instead of blanking the data root, and only a mark really held
// elsewhere refuses the start.
bool acquireInstanceMark(const std::string& name);

// Before the application object: a session without XDG_RUNTIME_DIR (a login without a
// session manager) gets the private folder the instance mark falls back to, so that Qt does
// not warn at every start and the mark and Qt agree on one folder.
void settleRuntimeFolder();

} // namespace rt
