// Speed and reliability of the radio link against tools/radiosim on a pseudo-terminal, with the
// default timing unless said otherwise:
// - radiosim modelling the 9600-baud 8N2 line and a USB adapter's round trip (--echo-delay 1 and
//   4): the write time against the line's own plus the adapter's (0.809 s + 353 x delay) and the
//   read time against the line's 0.407 s plus one delay (the request's echo), and the share of the
//   editor's CPU time;
// - without the line model, what an exchange costs the editor beyond the line;
// - 200 reads and 200 writes at the line rate with each timing: how many failed.
//
//     link_bench path/to/radiosim
//     link_bench --port NAME        (the times on one port, for bench/net_bench.py)
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/clone.h"
#include "link/pc98sys.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/portname.h"
#include "platform/serial.h"
#include "radio/model.h"
#include "radio/trans.h"
#include "standins/keyscript.h"

extern char** environ;

namespace {

constexpr double CHAR_S = 11.0 / 9600.0;
constexpr double WRITE_LINE_S = 2 * 353 * CHAR_S;   // every byte and its echo
constexpr double READ_LINE_S = (2 + 353) * CHAR_S;  // the request, its echo, the image
constexpr int ROUNDS = 7;
constexpr int TRIES = 200;

struct Sim {
    pid_t pid = -1;
    std::string tty;
};

Sim start_radiosim(const char* radiosim, std::vector<std::string> options)
{
    Sim sim;
    int out[2];
    if (pipe(out) != 0) return sim;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
    options.insert(options.begin(), radiosim);
    std::vector<char*> argv;
    argv.reserve(options.size() + 1);
    for (auto& o : options) argv.push_back(o.data());
    argv.push_back(nullptr);
    posix_spawn(&sim.pid, radiosim, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') sim.tty += c;
    close(out[0]);
    ENVIRONMENT.com[0] = sim.tty;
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

// Beside a figure that has a limit: "ok", or "OVER", which make bench counts.
const char* within(double value, double most) { return value <= most ? "ok" : "OVER"; }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool write_once()
{
    encode_clone(CLONEBUFF, 1);
    return clone_write_exchange();
}

bool read_once() { return clone_read_exchange(); }

struct Figures {
    double write_wall, write_cpu, read_wall, read_cpu;
    int failures;
    bool ok;
};

// ROUNDS runs of each exchange on the port KT58_COM1 names; a failure (there should be none with
// the default timing) is counted and run again.
Figures exchanges_on_port()
{
    std::vector<double> ww, wc, rw, rc;
    int failures = 0;
    while (rw.size() < ROUNDS && failures < 3 * ROUNDS) {
        const Run w = measure(write_once);
        const Run r = measure(read_once);
        if (!w.ok || !r.ok) {
            ++failures;
            continue;
        }
        ww.push_back(w.wall), wc.push_back(w.cpu / w.wall);
        rw.push_back(r.wall), rc.push_back(r.cpu / r.wall);
    }
    rs232c_close_port();
    if (rw.size() < ROUNDS) return {0, 0, 0, 0, failures, false};
    return {median(ww), median(wc), median(rw), median(rc), failures, true};
}

Figures exchanges(const char* radiosim, const std::vector<std::string>& options)
{
    Sim sim = start_radiosim(radiosim, options);
    const Figures figures = sim.tty.empty() ? Figures{0, 0, 0, 0, 0, false} : exchanges_on_port();
    stop(sim);
    return figures;
}

// Keeps each editor with its radiosim on one CPU: a wake-up across two CPUs of a virtual machine
// costs tens of microseconds per byte, which is the simulator's being a second process and not
// the editor's overhead. The bench itself stays on the CPU it started on; its children take the
// next ones of those it was given.
cpu_set_t ALLOWED;   // the CPUs the bench was given, taken before it pins itself
int HOME_CPU = -1;

bool pin_to_cpu(int cpu)
{
    if (cpu < 0) return false;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0;
}

// The k-th CPU after the home one among those allowed.
bool pin_to_next(int k)
{
    const int count = CPU_COUNT(&ALLOWED);
    if (count < 2 || HOME_CPU < 0) return false;
    int cpu = HOME_CPU;
    for (int step = 0; step < k % count;) {
        cpu = (cpu + 1) % CPU_SETSIZE;
        if (CPU_ISSET(cpu, &ALLOWED)) ++step;
    }
    return pin_to_cpu(cpu);
}

// TRIES exchanges back to back at the line rate, in a child process of its own: the failures.
pid_t count_failures(const char* radiosim, int slot, const char* timing, bool (*exchange)(), int& result_fd)
{
    int result[2];
    if (pipe(result) != 0) return -1;
    const pid_t child = fork();
    if (child != 0) {
        close(result[1]);
        result_fd = result[0];
        return child;
    }
    close(result[0]);
    pin_to_next(slot);
    ENVIRONMENT.link_timing = timing;
    Sim sim = start_radiosim(radiosim, {"--line-rate"});
    int failures = 0;
    for (int i = 0; i < TRIES; ++i)
        if (!exchange()) ++failures;
    stop(sim);
    if (write(result[1], &failures, sizeof failures) != sizeof failures) _exit(1);
    _exit(0);
}

int collect(pid_t child, int fd)
{
    int failures = -1;
    if (read(fd, &failures, sizeof failures) != sizeof failures) failures = -1;
    close(fd);
    waitpid(child, nullptr, 0);
    return failures;
}

// The port opened as plainly as it goes, for the bare client below: a device in raw mode at
// 9600 baud 8N2, a raw TCP server with Nagle off. -1 for anything else (an RFC 2217 server
// wants the telnet negotiation, which is the editor's own work).
int open_bare(const std::string& port)
{
    PortName name;
    if (!port_name_parse(port, name).empty() || name.kind == PortKind::rfc2217) return -1;
    if (name.kind == PortKind::device) {
        const int fd = open(port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios t{};
        if (fd < 0 || tcgetattr(fd, &t) != 0) return -1;
        cfmakeraw(&t);
        cfsetspeed(&t, B9600);
        t.c_cflag |= CSTOPB | CLOCAL;
        tcsetattr(fd, TCSANOW, &t);
        return fd;
    }
    addrinfo hints{}, *found = nullptr;
    hints.ai_socktype = SOCK_STREAM;
    if (getaddrinfo(name.host.c_str(), name.service.c_str(), &hints, &found) != 0) return -1;
    const int fd = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK, 0);
    bool connected = fd >= 0 && connect(fd, found->ai_addr, found->ai_addrlen) == 0;
    if (fd >= 0 && !connected && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        connected = poll(&p, 1, 3000) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    freeaddrinfo(found);
    if (!connected) {
        if (fd >= 0) close(fd);
        return -1;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// The median of ROUNDS writes of 353 bytes by a bare echo client: each byte written, its echo
// waited for in poll and read, nothing else. What the pseudo-terminal, the server and radiosim
// cost on this machine without the editor, as the floor under the editor's write. -1 when the
// port cannot be opened so.
double bare_write_seconds(const std::string& port)
{
    const int fd = open_bare(port);
    if (fd < 0) return -1;
    usleep(100'000);
    std::uint8_t byte = 0;
    while (read(fd, &byte, 1) == 1) {
    }
    std::vector<double> walls;
    for (int round = 0; round < ROUNDS; ++round) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 353; ++i) {
            byte = 0x41;   // no read request: radiosim echoes it as any byte of a write
            if (write(fd, &byte, 1) != 1) return close(fd), -1;
            // No echo within a second, or the other end gone: no figure.
            pollfd p{fd, POLLIN, 0};
            long got = -1;
            while (got != 1) {
                if (poll(&p, 1, 1000) != 1) return close(fd), -1;
                got = read(fd, &byte, 1);
                if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return close(fd), -1;
            }
        }
        walls.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        usleep(50'000);
    }
    close(fd);
    return median(walls);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: link_bench path/to/radiosim\n       link_bench --port NAME\n");
        return 2;
    }
    ENVIRONMENT.link_timing.reset();
    // One port, a radio behind it already (bench/net_bench.py puts ser2net in front of radiosim):
    // the median write and read in seconds, the failed runs, the quiet line each exchange waits
    // for first in milliseconds, and a bare echo client's write in seconds, on one line.
    if (std::string(argv[1]) == "--port" && argc == 3) {
        ENVIRONMENT.com[0] = argv[2];
        reset_model();
        kbd_script_begin();
        const Figures f = exchanges_on_port();
        kbd_script_end();
        if (!f.ok) return 1;
        rs232c_open_port();
        const int quiet_ms = LINK_QUIET_MS + serial_hold_ms(0);
        rs232c_close_port();
        std::printf("%.6f %.6f %d %d %.6f\n", f.write_wall, f.read_wall, f.failures, quiet_ms, bare_write_seconds(argv[2]));
        return 0;
    }
    if (sched_getaffinity(0, sizeof ALLOWED, &ALLOWED) != 0) CPU_ZERO(&ALLOWED);
    reset_model();
    // Nothing here waits for a key; a scripted keyboard makes sure of it.
    kbd_script_begin();

    HOME_CPU = sched_getcpu();
    const bool pinned = pin_to_cpu(HOME_CPU);
    struct Adapter {
        int delay_ms;
        Figures figures;
    };
    Adapter adapters[] = {{1, {}}, {4, {}}};
    for (Adapter& a : adapters) a.figures = exchanges(argv[1], {"--line-rate", "--echo-delay", std::to_string(a.delay_ms)});
    const Figures line = exchanges(argv[1], {"--line-rate"});
    const Figures fast = exchanges(argv[1], {});

    // The failure counts take minutes: four children run them at once, each on a CPU of its own,
    // after the times above, which the pseudo-terminals' shared kernel work would disturb.
    struct Count {
        const char* timing;
        const char* what;
        bool (*exchange)();
        pid_t child = -1;
        int fd = -1;
    };
    Count counts[] = {{"tolerant", "reads", read_once}, {"tolerant", "writes", write_once},
                      {"exact", "reads", read_once}, {"exact", "writes", write_once}};
    for (int i = 0; i < 4; ++i)
        counts[i].child = count_failures(argv[1], i + 1, counts[i].timing, counts[i].exchange, counts[i].fd);

    int failed[4];
    for (int i = 0; i < 4; ++i) failed[i] = collect(counts[i].child, counts[i].fd);
    kbd_script_end();
    if (!line.ok || !fast.ok || !adapters[0].figures.ok || !adapters[1].figures.ok) {
        std::printf("radio link: an exchange with radiosim failed\n");
        return 1;
    }

    std::printf("radio link against radiosim on a pseudo-terminal (median of %d%s), default timing:\n", ROUNDS,
                pinned ? ", each editor and its radiosim on one CPU" : "");
    std::printf("  9600-baud line and a USB adapter's round trip modelled (each ratio at most 1.05):\n");
    for (const Adapter& a : adapters) {
        // A write waits for the adapter at every byte's echo, a read once, for the request's echo.
        const double delay_s = a.delay_ms / 1000.0;
        const double write_line = WRITE_LINE_S + 353 * delay_s, read_line = READ_LINE_S + delay_s;
        const double write_ratio = a.figures.write_wall / write_line, read_ratio = a.figures.read_wall / read_line;
        std::printf("    --echo-delay %d: write %6.1f ms / %6.1f ms  ratio %.3f %s; read %5.1f ms / %5.1f ms  ratio %.3f %s\n",
                    a.delay_ms, a.figures.write_wall * 1e3, write_line * 1e3, write_ratio, within(write_ratio, 1.05),
                    a.figures.read_wall * 1e3, read_line * 1e3, read_ratio, within(read_ratio, 1.05));
        if (a.figures.failures) std::printf("      %d runs failed and were repeated\n", a.figures.failures);
    }
    std::printf("  9600-baud line alone:\n");
    std::printf("    write  %6.1f ms  / %5.1f ms of the line   ratio %.3f\n", line.write_wall * 1e3, WRITE_LINE_S * 1e3,
                line.write_wall / WRITE_LINE_S);
    std::printf("    read   %6.1f ms  / %5.1f ms of the line   ratio %.3f\n", line.read_wall * 1e3, READ_LINE_S * 1e3,
                line.read_wall / READ_LINE_S);
    std::printf("    editor CPU / wall: write %.1f %%, read %.1f %%  (no spinning: at most 5 %%) %s\n", line.write_cpu * 100,
                line.read_cpu * 100, within(std::max(line.write_cpu, line.read_cpu), 0.05));
    std::printf("  no line model (the radio answers at once):\n");
    std::printf("    write  %6.2f ms %s, read %6.2f ms %s per exchange  (the editor's overhead and the 10 ms of\n"
                "    quiet before each exchange: at most 30 ms)\n",
                fast.write_wall * 1e3, within(fast.write_wall, 0.030), fast.read_wall * 1e3, within(fast.read_wall, 0.030));
    std::printf("    editor CPU / wall: write %.1f %%, read %.1f %%\n", fast.write_cpu * 100, fast.read_cpu * 100);
    std::printf("  %d exchanges of each kind back to back at the line rate, failed:\n", TRIES);
    for (int i = 0; i < 4; i += 2)
        std::printf("    %-8s %3d reads, %3d writes%s\n", counts[i].timing, failed[i], failed[i + 1],
                    i == 0 ? (failed[0] == 0 && failed[1] == 0 ? "  (must be 0) ok" : "  (must be 0) OVER")
                           : "  (reads: about 4 %, the one-tick limit of the request's echo)");
    return 0;
}
