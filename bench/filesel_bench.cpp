// How long the file selector takes to list a large directory of data files: reading, matching and
// sorting the entries (read_dir), the same directory listed by `ls -1U` (the system's unsorted
// listing, for scale), and the whole selector up to the last name (listing, drawing the box, End),
// for names in ASCII and the same names with letters of other languages in a UTF-8 locale.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "files/filesel.h"
#include "platform/charset.h"
#include "platform/console.h"
#include "platform/fs.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "standins/keyscript.h"

namespace {

// Twelve characters either way, a slot each; the UTF-8 names take three bytes more.
const char* const ASCII_NAME = "AoS%06d.ch";
const char* const UTF8_NAME = "ÆøΣ%06d.ch";

// A directory of n data files, all matching *.ch, and a few subdirectories.
std::string make_directory(int n, bool utf8)
{
    const auto dir = std::filesystem::temp_directory_path() /
                     ("kt58_bench_" + std::to_string(getpid()) + "_" + std::to_string(n) + (utf8 ? "_utf8" : ""));
    std::filesystem::create_directories(dir);
    for (int i = 0; i < n; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, utf8 ? UTF8_NAME : ASCII_NAME, (i * 7919) % n);
        std::ofstream(dir / name) << "";
    }
    for (int i = 0; i < 20; ++i) std::filesystem::create_directory(dir / ("dir" + std::to_string(i)));
    return dir.string();
}

// Each directory is made once for all the measurements of it, and removed at the end.
struct Directories {
    std::map<std::pair<int, bool>, std::string> made;
    ~Directories()
    {
        for (const auto& [key, dir] : made) std::filesystem::remove_all(dir);
    }
    const std::string& of(int n, bool utf8 = false)
    {
        auto it = made.find({n, utf8});
        return it != made.end() ? it->second : made.emplace(std::make_pair(n, utf8), make_directory(n, utf8)).first->second;
    }
};
Directories DIRECTORIES;

void BM_ReadDir(benchmark::State& state)
{
    const std::string& dir = DIRECTORIES.of(static_cast<int>(state.range(0)));
    std::vector<FileEntry> entries;
    int count = 0;
    for (auto _ : state) {   // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop
        read_dir(dir + "/*.ch", entries, count);
        benchmark::DoNotOptimize(count);
    }
    state.counters["listed"] = count;
}

void BM_Ls1U(benchmark::State& state)
{
    const std::string command = "ls -1U '" + DIRECTORIES.of(static_cast<int>(state.range(0))) + "' >/dev/null";
    for (auto _ : state)   // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop
        if (std::system(command.c_str()) != 0) state.SkipWithError("ls failed");
}

// F3 to the last name: the list, its first page, End and the last page; range(1) 1 for UTF-8 names.
void BM_SelectorToTheLastName(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool utf8 = state.range(1) != 0;
    const std::string& dir = DIRECTORIES.of(n, utf8);
    const std::string start = fs_getcwd();
    names_utf8_set(utf8);
    con_reset();
    char last[64];
    std::snprintf(last, sizeof last, utf8 ? UTF8_NAME : ASCII_NAME, n - 1);
    const std::string last_slot = fit_name(last, 12);
    bool reached = true;
    kbd_script_begin();
    for (auto _ : state) {   // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop
        kbd_script_key(KEY_END);
        kbd_script_check([&] {
            // The highlight (normal video) is on the last name.
            bool found = false;
            for (int k = 0; k < 32; ++k) {
                const int x = k % 4 * 15 + 11, y = k / 4 + 9;
                if (con_cell(x, y).attr == ATTR_NORMAL && con_utf8_text(x, y, 12) == last_slot) found = true;
            }
            reached = reached && found;
        });
        kbd_script_key(KEY_ESC);
        std::string path = dir + "/*.ch";
        benchmark::DoNotOptimize(file_select("File to Load", path, 0));
    }
    kbd_script_end();
    names_utf8_set(false);
    fs_chdir(start);
    if (!reached) state.SkipWithError("End did not reach the last name");
}

}  // namespace

BENCHMARK(BM_ReadDir)->Arg(500)->Arg(5000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ls1U)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectorToTheLastName)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
