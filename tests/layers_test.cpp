// The order of the folders, which the build keeps (CMakeLists.txt: one library per folder of the
// editor, each seeing and linking only what lies below it): every include of every folder must
// run down this order, and CMakeLists.txt must state the same order. Only platform/ and the
// programs around the editor reach the system. No folder of the installed programs uses the C++
// streams: with the C++ library linked in, they bring its whole locale system along, which
// doubled the editor's code and the relocations the loader makes before the title shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Folder {
    const char* name;
    std::vector<std::string> below;   // the folders right below it: it may use them and all they use
    bool system = false;              // may include the system's headers (<unistd.h>, <curses.h>)
    bool streams = false;             // may use the C++ streams
};

// Top down.
const std::vector<Folder> ORDER = {
    {"tests", {"shell", "tools", "standins"}, true, true},
    {"bench", {"shell", "standins"}, true, true},
    {"standins", {"platform"}},
    {"tools", {"files"}, true},
    {"shell", {"channel"}},
    {"channel", {"settings"}},
    {"settings", {"files", "link"}},
    {"files", {"screen"}},
    {"screen", {"platform"}},
    {"link", {"platform"}},
    {"platform", {"radio"}, true},
    {"radio", {}},
};

const fs::path ROOT = fs::path(KT58_TEST_DIR).parent_path();

const Folder* folder_named(const std::string& name)
{
    for (const Folder& folder : ORDER)
        if (name == folder.name) return &folder;
    return nullptr;
}

// The folder itself and every folder below it.
std::set<std::string> reach_of(const Folder& folder)
{
    std::set<std::string> reach = {folder.name};
    for (const std::string& below : folder.below) {
        const Folder* lower = folder_named(below);
        if (!lower) continue;
        const std::set<std::string> more = reach_of(*lower);
        reach.insert(more.begin(), more.end());
    }
    return reach;
}

// What the file includes, one entry per include line: <...> ones with their brackets, the
// project's own as a path from the source root.
std::vector<std::string> includes_of(const fs::path& file)
{
    std::vector<std::string> names;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("#include ", 0) != 0) continue;
        const std::size_t open = line.find_first_of("<\"");
        const std::size_t close = line.find_first_of(">\"", open + 1);
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string name = line.substr(open + 1, close - open - 1);
        if (line[open] == '<') {
            names.push_back("<" + name + ">");
            continue;
        }
        // "fake_radio.h" and "../headless.h" are found beside the file first, as the compiler does.
        const fs::path beside = (file.parent_path() / name).lexically_normal();
        names.push_back(fs::exists(beside) ? beside.lexically_relative(ROOT).generic_string() : name);
    }
    return names;
}

const std::vector<std::string> STREAM_HEADERS = {"<iostream>", "<istream>", "<ostream>", "<fstream>",
                                                 "<sstream>", "<iomanip>", "<locale>", "<regex>"};

// Empty when `folder` may include `name`; else why not.
std::string refusal(const Folder& folder, const std::string& name)
{
    if (name.front() == '<') {
        if (!folder.streams && std::find(STREAM_HEADERS.begin(), STREAM_HEADERS.end(), name) != STREAM_HEADERS.end())
            return "a C++ stream";
        // The C++ library has no ".h" headers; the system's and the curses' have.
        if (!folder.system && name.find(".h") != std::string::npos) return "a system header";
        return "";
    }
    const std::string top = name.substr(0, name.find('/'));
    const std::set<std::string> reach = reach_of(folder);
    if (name.find('/') != std::string::npos && reach.count(top)) return "";
    std::string allowed;
    for (const std::string& f : reach) allowed += (allowed.empty() ? "" : ", ") + f + "/";
    return "outside " + allowed;
}

bool is_source(const fs::path& path) { return path.extension() == ".cpp" || path.extension() == ".h"; }

TEST(Layers, EachFolderIncludesOnlyWhatLiesBelowIt)
{
    for (const Folder& folder : ORDER) {
        const fs::path dir = ROOT / folder.name;
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file() || !is_source(entry.path())) continue;
            const std::string file = entry.path().lexically_relative(ROOT).generic_string();
            for (const std::string& name : includes_of(entry.path())) {
                const std::string why = refusal(folder, name);
                EXPECT_EQ(why, "") << file << " includes " << name;
            }
        }
    }
}

// The rule itself: what a folder may reach, checked on cases where it matters.
TEST(Layers, TheOrderReachesDownAndNeverUpOrSideways)
{
    struct Case {
        const char* folder;
        const char* include;
        bool allowed;
    };
    const Case cases[] = {
        {"shell", "radio/model.h", true},          {"shell", "platform/fs.h", true},
        {"channel", "link/clone.h", true},         {"settings", "files/disk.h", true},
        {"files", "link/clone.h", false},          {"link", "files/disk.h", false},
        {"link", "screen/frames.h", false},        {"screen", "files/disk.h", false},
        {"platform", "screen/frames.h", false},    {"radio", "platform/fs.h", false},
        {"files", "shell/shell.h", false},         {"settings", "channel/cdisp.h", false},
        {"tools", "files/image_file.h", true},     {"tools", "shell/shell.h", false},
        {"shell", "tools/simradio.h", false},      {"shell", "tests/headless.h", false},
        {"tests", "tools/simradio.h", true},       {"bench", "tests/headless.h", false},
        {"radio", "<vector>", true},               {"radio", "<unistd.h>", false},
        {"platform", "<termios.h>", true},         {"shell", "<sstream>", false},
        {"tests", "<sstream>", true},              {"files", "model.h", false},
        {"bench", "standins/keyscript.h", true},   {"tests", "standins/standins.h", true},
        {"shell", "standins/keyscript.h", false},  {"platform", "standins/standins.h", false},
        {"standins", "platform/standin.h", true},  {"standins", "screen/frames.h", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal(*folder_named(c.folder), c.include).empty(), c.allowed) << c.folder << " " << c.include;
}

// Every folder with sources has its place in the order, so a new one cannot slip past it.
TEST(Layers, EveryFolderOfSourcesHasItsPlace)
{
    for (const auto& entry : fs::directory_iterator(ROOT)) {
        if (!entry.is_directory() || entry.path().filename().string().front() == '.') continue;
        const std::string name = entry.path().filename().string();
        bool sources = false;
        for (const auto& inner : fs::directory_iterator(entry.path()))
            sources = sources || (inner.is_regular_file() && is_source(inner.path()));
        if (!sources) continue;
        EXPECT_NE(folder_named(name), nullptr) << name << "/ holds sources but has no place in ORDER";
    }
}

// The build states the same order: kt58_layer(folder below...) for the editor's libraries,
// kt58_folder(folder below...) for the programs around them.
TEST(Layers, TheBuildKeepsTheSameOrder)
{
    std::map<std::string, std::vector<std::string>> built;
    std::ifstream in(ROOT / "CMakeLists.txt");
    for (std::string line; std::getline(in, line);) {
        for (const char* call : {"kt58_layer(", "kt58_folder("}) {
            if (line.rfind(call, 0) != 0) continue;
            std::istringstream words(line.substr(std::string(call).size(), line.find(')') - std::string(call).size()));
            std::string folder, below;
            words >> folder;
            std::vector<std::string>& belows = built[folder];
            while (words >> below) belows.push_back(below);
        }
    }
    std::map<std::string, std::vector<std::string>> stated;
    for (const Folder& folder : ORDER) stated[folder.name] = folder.below;
    EXPECT_EQ(built, stated);
}

}  // namespace
