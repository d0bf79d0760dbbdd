// Speed of the radio link against tools/radiosim on a pseudo-terminal: with radiosim modelling
// the 9600-baud 8N2 line, the write and read times against the line's own (706 and 355
// characters: 0.809 s and 0.407 s) and the share of the editor's CPU time; without the model,
// what an exchange costs the editor beyond the line.
//
//     link_bench path/to/radiosim
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/clone.h"
#include "link/pc98sys.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "radio/model.h"
#include "radio/trans.h"

extern char** environ;

namespace {

constexpr double CHAR_S = 11.0 / 9600.0;
constexpr double WRITE_LINE_S = 2 * 353 * CHAR_S;   // every byte and its echo
constexpr double READ_LINE_S = (2 + 353) * CHAR_S;  // the request, its echo, the image
constexpr int ROUNDS = 7;

struct Sim {
    pid_t pid = -1;
    std::string tty;
};

Sim start_radiosim(const char* radiosim, bool line_rate)
{
    Sim sim;
    int out[2];
    if (pipe(out) != 0) return sim;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
    std::vector<char*> argv = {const_cast<char*>(radiosim)};
    if (line_rate) argv.push_back(const_cast<char*>("--line-rate"));
    argv.push_back(nullptr);
    posix_spawn(&sim.pid, radiosim, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') sim.tty += c;
    close(out[0]);
    return sim;
}

void stop(Sim& sim)
{
    rs232c_close_port();
    if (sim.pid > 0) {
        kill(sim.pid, SIGTERM);
        waitpid(sim.pid, nullptr, 0);
    }
}

double cpu_seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Run {
    double wall, cpu;
    bool ok;
};

template <typename F> Run measure(F exchange)
{
    const double c0 = cpu_seconds();
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = exchange();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return {wall, cpu_seconds() - c0, ok};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figures {
    double write_wall, write_cpu, read_wall, read_cpu;
    int write_failures, read_failures;
    bool ok;
};

// ROUNDS good runs of each exchange. With the exact limits a read fails whenever its request
// goes out less than the echo's round trip before a tick boundary; such runs are counted and
// run again.
Figures exchanges(const char* radiosim, bool line_rate)
{
    Sim sim = start_radiosim(radiosim, line_rate);
    setenv("KT58_COM1", sim.tty.c_str(), 1);
    std::vector<double> ww, wc, rw, rc;
    int write_failures = 0, read_failures = 0;
    while (!sim.tty.empty() && rw.size() < ROUNDS && write_failures + read_failures < 3 * ROUNDS) {
        encode_clone(CLONEBUFF, 1);
        Run w = measure([] { return clone_write_exchange(true); });
        if (!w.ok) {
            ++write_failures;
            continue;
        }
        Run r = measure([] { return clone_read_exchange(); });
        if (!r.ok) {
            ++read_failures;
            usleep(600000);   // the rest of the answer (0.4 s) goes by first
            continue;
        }
        ww.push_back(w.wall), wc.push_back(w.cpu / w.wall);
        rw.push_back(r.wall), rc.push_back(r.cpu / r.wall);
    }
    stop(sim);
    if (rw.size() < ROUNDS) return {0, 0, 0, 0, write_failures, read_failures, false};
    return {median(ww), median(wc), median(rw), median(rc), write_failures, read_failures, true};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: link_bench path/to/radiosim\n");
        return 2;
    }
    unsetenv("KT58_LINK_TIMING");
    reset_model();
    // The editor and radiosim share one CPU (radiosim inherits it): a wake-up across two CPUs
    // of a virtual machine costs tens of microseconds per byte, which is the simulator's being
    // a second process and not the editor's overhead.
    const int cpu = sched_getcpu();
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    const bool pinned = cpu >= 0 && sched_setaffinity(0, sizeof one, &one) == 0;
    // Nothing here waits for a key; a scripted keyboard makes sure of it.
    kbd_script_begin();

    const Figures line = exchanges(argv[1], true);
    const Figures fast = exchanges(argv[1], false);
    if (!line.ok || !fast.ok) {
        std::printf("radio link: an exchange with radiosim failed\n");
        return 1;
    }
    std::printf("radio link against radiosim on a pseudo-terminal (median of %d%s):\n", ROUNDS,
                pinned ? ", both on one CPU" : "");
    std::printf("  9600-baud line modelled:\n");
    std::printf("    write  %6.1f ms  / %5.1f ms of the line   ratio %.3f  (at most 1.05)\n", line.write_wall * 1e3,
                WRITE_LINE_S * 1e3, line.write_wall / WRITE_LINE_S);
    std::printf("    read   %6.1f ms  / %5.1f ms of the line   ratio %.3f  (at most 1.05)\n", line.read_wall * 1e3,
                READ_LINE_S * 1e3, line.read_wall / READ_LINE_S);
    std::printf("    editor CPU / wall: write %.1f %%, read %.1f %%  (no spinning: under 5 %%)\n", line.write_cpu * 100,
                line.read_cpu * 100);
    std::printf("    runs that failed a time limit and were repeated: %d writes, %d reads (the read's\n"
                "    one-tick limit for the request's echo, exact timing)\n",
                line.write_failures, line.read_failures);
    std::printf("  no line model (the radio answers at once):\n");
    std::printf("    write  %6.2f ms, read %6.2f ms per exchange  (editor overhead: under 20 ms)\n",
                fast.write_wall * 1e3, fast.read_wall * 1e3);
    std::printf("    editor CPU / wall: write %.1f %%, read %.1f %%\n", fast.write_cpu * 100, fast.read_cpu * 100);
    kbd_script_end();
    return 0;
}
