#include "purge/purge.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "purge/cleanup_marker.h"
#include "runtime/error.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/files/text_file.h"
#include "runtime/forms/events.h"
#include "runtime/system/clipboard.h"
#include "runtime/system/system.h"
#include "runtime/text/text.h"

namespace palvex::purge {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxListed = 5000;
constexpr const char* kCompanionExtensions[] = {".talv", ".galv", ".kalv", ".salv"};

// The real folder: links, "." and ".." resolved from the current folder; empty when it
// cannot be resolved.
fs::path realFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::path real = fs::canonical(folder.empty() ? fs::path(".") : folder, ec);
    return ec ? fs::path() : real;
}

// A plain file, or a link, which is removed itself and never followed. Folders and anything
// else stay. A removal that fails is passed over.
bool removeEntry(const fs::path& path)
{
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(path, ec).type();
    if (ec || (type != fs::file_type::regular && type != fs::file_type::symlink))
        return false;
    fs::remove(path, ec);
    return true;
}

void removeIfPresent(const std::string& path)
{
    rt::skipError([&] {
        if (rt::fileExists(path))
            rt::removeFile(path);
    });
}

void purgeOne(const std::string& listed, const std::string& root)
{
    const std::optional<std::string> path = realStoredPath(rt::nativePath(listed), root);
    if (!path || !removeEntry(*path))
        return;
    // The companions only from the real TUIK_DATA of the real SYO_DATA.
    const fs::path stored = fs::path(*path).parent_path();
    const fs::path companions = realFolder(stored / "TUIK_DATA");
    if (!companions.empty() && companions == stored / "TUIK_DATA") {
        const std::string stem = rt::baseName(*path);
        for (const char* ext : kCompanionExtensions)
            removeEntry(companions / (stem + ext));
    }
    rt::pause(20);
}

} // namespace

std::optional<std::string> realStoredPath(const std::string& path, const std::string& root)
{
    const fs::path listed(path);
    const fs::path name = listed.filename();
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    const fs::path stored = realFolder(rt::nativePath(root + "SYO_DATA"));
    if (stored.empty() || realFolder(listed.parent_path()) != stored)
        return std::nullopt;
    return (stored / name).string();
}

std::string READ_DATA_ROOT()
{
    std::string root;
    rt::skipError([&] {
        if (!rt::fileExists("DDRR.DRI"))
            rt::writePathFile("DDRR.DRI", "");
        else
            root = rt::trimBlanks(rt::readPathFile("DDRR.DRI"));
    });
    return root;
}

void PURGE_LISTED(const std::string& root)
{
    const std::string list = rt::nativePath(root + "DEF_DATA\\DELETE_1");
    if (!rt::fileExists(list))
        return;
    std::vector<std::string> listed;
    rt::skipError([&] { listed = rt::readItems(list, false); });
    if (listed.size() > kMaxListed)
        listed.resize(kMaxListed);
    for (const std::string& item : listed)
        rt::skipError([&] { purgeOne(rt::trimBlanks(item), root); });
    removeIfPresent(list);
}

int PURGEX_MAIN()
{
    rt::skipError(rt::enterProgramFolder);
    PURGE_START();
    return 0;
}

void PURGE_START()
{
    if (rt::trimBlanks(rt::clipboardText()) != CLEANUP_MARKER) {
        rt::msgBox("このプログラムは、単独では実行できません。       ", rt::MB_OK | rt::MB_ICONINFORMATION, "SORRY !");
        rt::clearClipboard();
        return;
    }
    // The per-user mirror folders that Windows keeps under the program-files folders do not
    // exist here: the data root is the only place to clean.
    PURGE_LISTED(READ_DATA_ROOT());
}

} // namespace palvex::purge
