#pragma once
// PURGEX: deletes the stored prescription that the main program listed in DEF_DATA\DELETE_1
// under the data root, together with its companions, then DELETE_1 itself. It works only
// when the main program started it, which it knows by the clean-up marker on the clipboard.
#include <optional>
#include <string>

namespace palvex::purge {

// The whole program: enters its program folder and cleans up. Needs a QApplication.
// Always 0: every failure is passed over.
int PURGEX_MAIN();

// The clean-up in the current folder: the marker check, the data root, the listed files.
void PURGE_START();

// The data root from DDRR.DRI of the current folder, trimmed; a missing file is created
// holding an empty data root, as the main program creates it.
std::string READ_DATA_ROOT();

// For the data root `root`: each path listed in DEF_DATA\DELETE_1 whose real folder is the
// root's real SYO_DATA is deleted with its companions under SYO_DATA\TUIK_DATA\, then DELETE_1.
// A listed path anywhere else is passed over untouched; a listed link is removed, not followed.
void PURGE_LISTED(const std::string& root);

// The file `path` names, as it lies in the real root + "SYO_DATA": its folder resolved from the
// current folder with every link, "." and ".." followed. Nothing when that folder is another
// one, or the name is no file name.
std::optional<std::string> realStoredPath(const std::string& path, const std::string& root);

} // namespace palvex::purge
