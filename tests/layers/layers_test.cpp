// The folders stand on each other in one order: core < entry < store, master < print, with
// runtime/ under all of app/. No file includes one from a folder above its own; store and
// master are peers and include neither each other. Files directly in app/ (the program
// itself) and the real seams the program links (app/seams/) stand above every folder.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

namespace fs = std::filesystem;

// The folders of app/ each folder's files may include besides its own.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"core", {}},
    {"entry", {"core"}},
    {"store", {"core", "entry"}},
    {"master", {"core", "entry"}},
    {"print", {"core", "entry", "store", "master"}},
    {"seams", {"core", "entry", "store", "master", "print"}},
};

bool isSource(const fs::path& p)
{
    const std::string ext = p.extension().string();
    return ext == ".cpp" || ext == ".h";
}

// Every #include of app/ in the files under `dir` that `allowed` refuses, as
// "path:line: app/folder/file". `allowed` gets the including file's path relative to the root.
std::vector<std::string> refusedIncludes(const fs::path& root, const std::string& dir,
                                         const std::function<bool(const fs::path&, const std::string&)>& allowed)
{
    static const std::regex include(R"(^\s*#\s*include\s*[<"]app/([^/">]+)/)");
    std::vector<std::string> out;
    if (!fs::exists(root / dir))
        return out;
    for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
        if (!entry.is_regular_file() || !isSource(entry.path()))
            continue;
        const fs::path relative = fs::relative(entry.path(), root);
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        for (int n = 1; std::getline(in, line); ++n)
            if (std::regex_search(line, m, include) && !allowed(relative, m[1].str()))
                out.push_back(relative.generic_string() + ":" + std::to_string(n) + ": app/" + m[1].str());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The arrows back in the tree at `root`: app/ folders against the table (a folder the table
// does not know is refused too, so a new one gets its place), and runtime/ including app/.
std::vector<std::string> arrowsBack(const fs::path& root)
{
    std::vector<std::string> out = refusedIncludes(root, "app", [](const fs::path& file, const std::string& target) {
        auto part = file.begin();
        ++part;   // past "app"
        if (std::next(part) == file.end())
            return true;   // the program itself, directly in app/
        const std::string folder = part->string();
        const auto rule = kMayInclude.find(folder);
        return rule != kMayInclude.end() && (target == folder || rule->second.count(target) > 0);
    });
    for (const std::string& r : refusedIncludes(root, "runtime", [](const fs::path&, const std::string&) { return false; }))
        out.push_back(r);
    return out;
}

void write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST(Layers, NoFileIncludesOneFromAFolderAboveItsOwn)
{
    const std::vector<std::string> found = arrowsBack(PALVEX_SOURCE_DIR);
    std::string list;
    for (const std::string& f : found)
        list += "\n  " + f;
    EXPECT_TRUE(found.empty()) << "includes against the order core < entry < store, master < print:" << list;
}

// A small tree with one include of each kind: the check names exactly the arrows back.
TEST(Layers, TheCheckNamesEachArrowBack)
{
    std::string pattern = (fs::temp_directory_path() / "layers-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    write(root / "app/main.cpp", "#include \"app/print/a.h\"\n#include \"app/core/a.h\"\n");
    write(root / "app/program.cpp", "#include \"app/store/a.h\"\n#include \"app/master/a.h\"\n");
    write(root / "app/core/a.cpp", "#include \"app/core/a.h\"\n#include \"runtime/text/text.h\"\n  #  include \"app/entry/a.h\"\n");
    write(root / "app/entry/a.h", "#pragma once\n#include \"app/core/a.h\"\n#include <app/store/a.h>\n");
    write(root / "app/store/a.cpp", "#include \"app/entry/a.h\"\n#include \"app/master/a.h\"\n");
    write(root / "app/master/a.cpp", "#include \"app/entry/a.h\"\n#include \"app/store/a.h\"\n#include \"app/print/a.h\"\n");
    write(root / "app/print/a.cpp", "#include \"app/store/a.h\"\n#include \"app/master/a.h\"\n#include \"app/core/a.h\"\n");
    write(root / "app/extra/a.cpp", "#include \"app/core/a.h\"\n");
    write(root / "app/core/notes.txt", "#include \"app/print/a.h\"\n");
    write(root / "runtime/forms/a.cpp", "#include \"runtime/text/text.h\"\n#include \"app/core/module.h\"\n");
    EXPECT_EQ(arrowsBack(root), (std::vector<std::string>{
                                    "app/core/a.cpp:3: app/entry",
                                    "app/entry/a.h:3: app/store",
                                    "app/extra/a.cpp:1: app/core",
                                    "app/master/a.cpp:2: app/store",
                                    "app/master/a.cpp:3: app/print",
                                    "app/store/a.cpp:2: app/master",
                                    "runtime/forms/a.cpp:2: app/core",
                                }));
    fs::remove_all(root);
}

} // namespace
