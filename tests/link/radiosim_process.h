// tools/radiosim as a process for the tests on the real tty code: started in a temporary
// directory of its own with its dump and save files there; the tty it prints becomes COM1.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/serial.h"

// Runs the simulator as a child process for as long as a RadioSim object lives. The constructor
// spawns it with its standard output on a pipe, reads one line from there as the tty's path and
// puts that path in ENVIRONMENT.com[0], where the serial code finds it. The child goes on writing
// its files in the temporary directory while a test runs, so the accessors read them afresh and
// two of them poll with a deadline. The destructor undoes the steps, port first and directory
// last.
extern char** environ;

inline std::vector<std::uint8_t> file_bytes(const std::string& path)
{
    // A file that does not open gives an empty vector, so polling may begin before the child has
    // made it.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RadioSim {
public:
    std::string dir, tty;

    explicit RadioSim(std::vector<std::string> options)
    {
        char name[] = "/tmp/kt58-radiosim-XXXXXX";
        dir = mkdtemp(name);
        options.insert(options.begin(), {KT58_RADIOSIM, "--dump", dir + "/dump.bin", "--save", dir + "/saved.ch"});
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, (dir + "/log.txt").c_str(), O_WRONLY | O_CREAT, 0644);
        std::vector<char*> argv;
        argv.reserve(options.size() + 1);
        // The pointers lead into the strings of `options`, which must stay unchanged until
        // posix_spawn has returned.
        for (auto& o : options) argv.push_back(o.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, KT58_RADIOSIM, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent's own write end has to go, or the read loop would see no end of file if the
        // child died before its newline.
        close(out[1]);
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') tty += c;
        close(out[0]);
        ENVIRONMENT.com[0] = tty;
    }

    ~RadioSim()
    {
        serial_close(0);
        ENVIRONMENT.com[0].reset();
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            // Waiting comes before the removal: a child still running could write its files again,
            // and rmdir removes only an empty directory.
            waitpid(pid_, nullptr, 0);
        }
        for (const char* f : {"/dump.bin", "/saved.ch", "/log.txt"}) std::remove((dir + f).c_str());
        rmdir(dir.c_str());
    }
    RadioSim(const RadioSim&) = delete;
    RadioSim& operator=(const RadioSim&) = delete;

    std::vector<std::uint8_t> dump() const { return file_bytes(dir + "/dump.bin"); }
    // The dump once it holds `size` bytes, or as it is after two seconds.
    std::vector<std::uint8_t> dump_of(std::size_t size) const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        std::vector<std::uint8_t> got;
        while ((got = dump()).size() < size && std::chrono::steady_clock::now() < until) usleep(5000);
        return got;
    }
    std::vector<std::uint8_t> saved() const { return file_bytes(dir + "/saved.ch"); }
    std::string log() const
    {
        const std::vector<std::uint8_t> bytes = file_bytes(dir + "/log.txt");
        return {bytes.begin(), bytes.end()};
    }

    // Waits up to two seconds for the log to say `what`.
    bool log_says(const std::string& what) const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (log().find(what) == std::string::npos) {
            if (std::chrono::steady_clock::now() > until) return false;
            usleep(2000);
        }
        return true;
    }

private:
    pid_t pid_ = -1;
};
