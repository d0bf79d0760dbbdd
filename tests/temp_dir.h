// A private temporary directory for a test, removed with everything in it at the end; a guard
// that makes the working directory of the test current again (the file selector changes it), and
// one that gives the program its start-up directory back.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <algorithm>

#include "platform/fs.h"
#include "platform/process.h"
#include "standins/standins.h"

struct TempDir {
    std::filesystem::path path;

    explicit TempDir(const std::string& name)
        : path(std::filesystem::temp_directory_path() / ("kt58_" + name + "_" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir()
    {
        // Give back write permission that a test took away, so that everything can go.
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(path, ec))
            if (e.is_directory(ec)) std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                                                 std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path, ec);
    }
    std::string str() const { return path.string(); }
    std::string operator/(const std::string& name) const { return (path / name).string(); }

    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const { return read_path(path / name); }
    static std::string read_path(const std::filesystem::path& file)
    {
        if (!std::filesystem::is_regular_file(file)) return "";
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Names in the directory, sorted: shows what a failed save left behind.
    std::string listing() const
    {
        std::string names;
        std::vector<std::string> all;
        for (auto& e : std::filesystem::directory_iterator(path)) all.push_back(e.path().filename().string());
        std::sort(all.begin(), all.end());
        for (auto& n : all) names += (names.empty() ? "" : " ") + n;
        return names;
    }
};

struct CwdGuard {
    std::string saved = fs_getcwd();
    ~CwdGuard() { fs_chdir(saved); }
};

struct StartDirGuard {
    std::string saved = proc_start_dir();
    ~StartDirGuard() { proc_set_start_dir(saved); }
};

inline bool running_as_root() { return geteuid() == 0; }
