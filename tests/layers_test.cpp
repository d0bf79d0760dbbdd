// The folders include only downwards: radio/ is the model and its rules alone, screen/ draws with
// nothing but the platform, and only platform/ reaches the system. A file that includes across
// these lines fails here by name. No folder of the editor uses the C++ streams: with the C++
// library linked in, they bring its whole locale system along, which doubled the editor's code and
// the relocations the loader makes before the title shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Layer {
    const char* folder;
    std::vector<std::string> may_include;   // folders of the project's own headers; empty: any
};

const std::vector<Layer> LAYERS = {
    {"radio", {"radio/"}},
    {"screen", {"screen/", "platform/"}},
    {"platform", {"platform/"}},
    {"channel", {}},
    {"settings", {}},
    {"files", {}},
    {"link", {}},
    {"shell", {}},
};

std::string source_root() { return KT58_TEST_DIR "/.."; }

// "what the file includes" for each of its include lines, <...> ones marked with the brackets.
std::vector<std::string> includes_of(const std::filesystem::path& file)
{
    std::vector<std::string> names;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("#include ", 0) != 0) continue;
        const std::size_t open = line.find_first_of("<\"");
        const std::size_t close = line.find_first_of(">\"", open + 1);
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string name = line.substr(open + 1, close - open - 1);
        names.push_back(line[open] == '<' ? "<" + name + ">" : name);
    }
    return names;
}

const std::vector<std::string> STREAM_HEADERS = {"<iostream>", "<istream>", "<ostream>", "<fstream>",
                                                 "<sstream>", "<iomanip>", "<locale>", "<regex>"};

bool allowed(const Layer& layer, const std::string& name)
{
    for (const std::string& stream : STREAM_HEADERS)
        if (name == stream) return false;
    if (name.front() == '<')
        // The C++ library has no ".h" headers; the system's and the curses' have.
        return layer.folder == std::string("platform") || name.find(".h") == std::string::npos;
    if (layer.may_include.empty()) return true;
    for (const std::string& folder : layer.may_include)
        if (name.rfind(folder, 0) == 0) return true;
    return false;
}

TEST(Layers, EachFolderIncludesOnlyWhatLiesBelowIt)
{
    for (const Layer& layer : LAYERS) {
        const std::filesystem::path dir = std::filesystem::path(source_root()) / layer.folder;
        ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string file = std::string(layer.folder) + "/" + entry.path().filename().string();
            for (const std::string& name : includes_of(entry.path()))
                EXPECT_TRUE(allowed(layer, name)) << file << " includes " << name;
        }
    }
}

}  // namespace
