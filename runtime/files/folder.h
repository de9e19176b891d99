#pragma once
// Paths, folders and directory listing. Paths are UTF-8 and join with "/".
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// The system's relative paths ("SYO_DATA\TUIK_DATA\") with "/" for "\".
std::string nativePath(std::string_view systemPath);

// The file name with its extension, without the folder: "/" or "\" ends the folder, since
// listed paths may still be written the system's way.
std::string fileNameOf(std::string_view path);
// The file name without folder and extension (the text before the last ".").
std::string baseName(std::string_view path);

// A plain file (a folder of that name does not count), and a folder (a file does not count).
bool fileExists(const std::string& path);
bool folderExists(const std::string& path);
// Anything of that name: a file, a folder, a device (a link counts by what it leads to).
bool entryExists(const std::string& path);

// Creates one folder: 64 when a file of that name is in the way, 63 when its parent is
// missing, 75 when refused. An existing folder is no error.
void makeFolder(const std::string& path);

// Deletes a plain file: 63 when missing, 75 when refused.
void removeFile(const std::string& path);

// The bare names of the plain files in a folder, in the order the file system returns them;
// folders and hidden (dot) files are left out. A missing or unreadable folder gives an empty list.
std::vector<std::string> listFiles(const std::string& folder);

} // namespace rt
