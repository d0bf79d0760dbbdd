// How long the file selector takes to list a large directory: reading, matching and sorting the
// entries (read_dir), the same directory listed by `ls -1U` (the system's unsorted listing, for
// scale), and the whole selector up to its first key (listing and drawing the box).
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
#include "platform/console.h"
#include "platform/fs.h"
#include "platform/keyboard.h"
#include "screen/keys.h"

namespace {

// A directory of n files, a tenth of them data files, and a few subdirectories.
std::string make_directory(int n)
{
    const auto dir = std::filesystem::temp_directory_path() /
                     ("kt58_bench_" + std::to_string(getpid()) + "_" + std::to_string(n));
    std::filesystem::create_directories(dir);
    for (int i = 0; i < n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, i % 10 ? "log_%06d.txt" : "site_%06d.ch", (i * 7919) % n);
        std::ofstream(dir / name) << "";
    }
    for (int i = 0; i < 20; ++i) std::filesystem::create_directory(dir / ("dir" + std::to_string(i)));
    return dir.string();
}

// Each size is made once for all the measurements of it, and removed at the end.
struct Directories {
    std::map<int, std::string> made;
    ~Directories()
    {
        for (const auto& [n, dir] : made) std::filesystem::remove_all(dir);
    }
    const std::string& of(int n)
    {
        auto it = made.find(n);
        return it != made.end() ? it->second : made.emplace(n, make_directory(n)).first->second;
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

void BM_SelectorUpToFirstKey(benchmark::State& state)
{
    const std::string& dir = DIRECTORIES.of(static_cast<int>(state.range(0)));
    const std::string start = fs_getcwd();
    con_reset();
    kbd_script_begin();
    for (auto _ : state) {   // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop
        kbd_script_key(KEY_ESC);
        std::string path = dir + "/*.ch";
        benchmark::DoNotOptimize(file_select("File to Load", path, 0));
    }
    kbd_script_end();
    fs_chdir(start);
}

}  // namespace

BENCHMARK(BM_ReadDir)->Arg(500)->Arg(5000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ls1U)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectorUpToFirstKey)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
