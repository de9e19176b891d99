#include "runtime/files/folder.h"

#include "runtime/files/file_error.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

std::string nativePath(std::string_view systemPath)
{
    std::string p(systemPath);
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

std::string fileNameOf(std::string_view path)
{
    const size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string baseName(std::string_view path)
{
    const std::string name = fileNameOf(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool folderExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool entryExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

void makeFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0777) == 0) return;
    int err = errno;
    if (err == EEXIST && folderExists(path)) return;
    throwFileError(err, path);
}

void removeFile(const std::string& path)
{
    if (folderExists(path)) throwFileError(EISDIR, path);
    if (::unlink(path.c_str()) != 0) throwFileError(errno, path);
}

std::vector<std::string> listFiles(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    std::string prefix = folder.empty() ? std::string() : folder + (folder.back() == '/' ? "" : "/");
    while (struct dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name.empty() || name[0] == '.') continue;
        if (e->d_type == DT_REG || ((e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) && fileExists(prefix + name)))
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

} // namespace rt
