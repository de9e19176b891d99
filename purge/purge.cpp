#include "purge/purge.h"

#include <filesystem>
#include <functional>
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

// Every failure is passed over: the program goes on with its next statement.
void passOver(const std::function<void()>& statement)
{
    try {
        statement();
    } catch (const rt::Error&) {
    }
}

fs::path normalised(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    return (ec ? fs::path(path) : p).lexically_normal();
}

std::string fileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string stemOf(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

void removeIfPresent(const std::string& path)
{
    passOver([&] {
        if (rt::fileExists(path))
            rt::removeFile(path);
    });
}

void purgeOne(const std::string& listed, const std::string& root)
{
    const std::string path = rt::nativePath(listed);
    if (path.empty() || !inStoredFolder(path, root) || !rt::fileExists(path))
        return;
    passOver([&] { rt::removeFile(path); });
    const std::string companions = rt::nativePath(root + "SYO_DATA\\TUIK_DATA\\") + stemOf(fileNameOf(path));
    for (const char* ext : kCompanionExtensions)
        removeIfPresent(companions + ext);
    rt::pause(20);
}

} // namespace

bool inStoredFolder(const std::string& path, const std::string& root)
{
    const fs::path file = normalised(path);
    if (!file.has_filename() || file.filename() == "." || file.filename() == "..")
        return false;
    const fs::path folder = normalised(rt::nativePath(root + "SYO_DATA"));
    return file.parent_path() == folder;
}

std::string READ_DATA_ROOT()
{
    std::string root;
    passOver([&] {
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
    passOver([&] { listed = rt::readItems(list, false); });
    if (listed.size() > kMaxListed)
        listed.resize(kMaxListed);
    for (const std::string& item : listed)
        passOver([&] { purgeOne(rt::trimBlanks(item), root); });
    removeIfPresent(list);
}

int PURGEX_MAIN()
{
    passOver(rt::enterProgramFolder);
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
