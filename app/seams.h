#pragma once
// Link seams: what the main program does through the system that tests must control. The
// program calls these plain functions; PALVEX_02 links their definitions from app/seams/ (the
// real behaviour), the tests link stand-ins from tests/appsupport/seams/ instead.
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Form;
}

namespace palvex {
struct OpenFileRequest;
}

namespace palvex::seam {

// ---- core
// The shared libraries the one-time set-up looks for among those loaded.
std::vector<std::string> supportLibraries();

// ---- store
// The local time of day, which names a second file.
struct TimeOfDay {
    int hours = 0, minutes = 0, seconds = 0;
};
TimeOfDay timeOfDay();
// The save found the name it built free and goes on to claim it (the program does nothing
// here; a test lines two terminals up at this point).
void nameFoundFree(const std::string& path);

// The open-file dialog over `owner`: the chosen file's full path, or the one-character text
// ESC ("\x1b") when nothing was chosen.
std::string openFileDialog(const OpenFileRequest& request, rt::Form* owner);

// The folder-browsing dialog over `owner`: the chosen folder as a POSIX path without a final
// "/", or nothing when cancelled.
std::optional<std::string> chooseFolder(rt::Form* owner);

// Starts PURGEX and waits for it, at most PURGE_LIMIT_MS (one still running then is ended).
void runPurge();
// How long a deletion waits for another terminal's turn to pass.
int deletionTurnWaitMs();
// Opens a folder with the desktop's own program; false when that failed.
bool openFolder(const std::string& folder);

} // namespace palvex::seam
