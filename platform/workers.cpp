// Child processes with a pipe each: fork, the parent's poll over the pipes and its signals, and
// the passing on of those signals.
#include "platform/workers.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

constexpr int PASSED_ON[] = {SIGINT, SIGTERM, SIGHUP};

// The parent: the pipe its signal handler writes the signal's number into.
int SIGNAL_PIPE[2] = {-1, -1};

void note_signal(int sig)
{
    const int saved = errno;
    const auto byte = static_cast<char>(sig);
    (void)!::write(SIGNAL_PIPE[1], &byte, 1);   // a full pipe has enough to wake the loop
    errno = saved;
}

// A child: its pipe to the parent and the stops asked for.
int SAY_FD = -1;
volatile sig_atomic_t STOPS = 0;

void note_stop(int) { STOPS = STOPS + 1; }

void set_action(int sig, void (*handler)(int), struct sigaction* old = nullptr)
{
    struct sigaction sa{};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    // Restarted calls: the job's waits come back on their own deadlines and look at the stops.
    sa.sa_flags = handler == SIG_IGN || handler == SIG_DFL ? 0 : SA_RESTART;
    sigaction(sig, &sa, old);
}

sigset_t passed_on_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : PASSED_ON) sigaddset(&set, sig);
    return set;
}

using Clock = std::chrono::steady_clock;

struct Child {
    pid_t pid = -1;
    int fd = -1;
    std::string pending;   // what came after the last complete line
    Clock::time_point heard;   // when it last said something (or started)
    int ended_by = 0;          // WORKER_SILENT or WORKER_CUT_SHORT once the parent has killed it
};

[[noreturn]] void run_child(int index, int say_fd, const std::vector<Child>& started,
                            const std::function<int(int)>& job, const sigset_t& old_mask)
{
    // A session of its own: no controlling terminal, so no terminal can stop the job (by
    // SIGTTOU as it sets a port, or SIGTSTP), and no Ctrl-C or hang-up of it arrives here; the
    // parent passes those on. A Ctrl-C that came before is dropped, being passed on already.
    ::setsid();
    for (int sig : {SIGTTIN, SIGTTOU, SIGTSTP, SIGINT, SIGHUP, SIGQUIT}) set_action(sig, SIG_IGN);
    // Nothing of the parent's loop: the other children's pipes and the signal pipe.
    for (const Child& c : started)
        if (c.fd >= 0) ::close(c.fd);
    ::close(SIGNAL_PIPE[0]);
    ::close(SIGNAL_PIPE[1]);
    SAY_FD = say_fd;
    STOPS = 0;
    for (int sig : PASSED_ON) set_action(sig, note_stop);
    set_action(SIGPIPE, SIG_IGN);
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    sigset_t ours = passed_on_set();
    sigprocmask(SIG_UNBLOCK, &ours, nullptr);
    int status = 1;
    try {
        status = job(index);
    } catch (...) {
        status = 1;
    }
    ::_exit(status & 0xFF);
}

int status_of(int wait_status, const Child& c)
{
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    return c.ended_by ? c.ended_by : WORKER_KILLED;
}

void end_child(Child& c, int why)
{
    if (c.ended_by) return;
    c.ended_by = why;
    ::kill(c.pid, SIGKILL);   // also a stopped process
}

// A said line travels as one line of the pipe: its line feeds and backslashes are escaped by
// the child and put back by the parent, so a path with a line feed in it stays one field.
std::string framed(const std::string& line)
{
    std::string out;
    for (char ch : line) {
        if (ch == '\n') out += "\\n";
        else if (ch == '\\') out += "\\\\";
        else out += ch;
    }
    return out + "\n";
}

std::string unframed(const std::string& line)
{
    std::string out;
    for (std::size_t k = 0; k < line.size(); ++k) {
        if (line[k] == '\\' && k + 1 < line.size()) {
            out += line[++k] == 'n' ? '\n' : line[k];
        } else {
            out += line[k];
        }
    }
    return out;
}

// Whole lines of a child's output to the hook; true while the pipe is open.
bool read_lines(Child& c, int index, const WorkerHooks& hooks)
{
    char buffer[4096];
    const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    c.pending.append(buffer, static_cast<std::size_t>(n));
    c.heard = Clock::now();
    for (std::size_t end; (end = c.pending.find('\n')) != std::string::npos;) {
        const std::string line = c.pending.substr(0, end);
        c.pending.erase(0, end + 1);
        if (hooks.heard) hooks.heard(index, unframed(line));
    }
    return true;
}

// Forks one child per job, each with a pipe for its lines; a child that cannot start is told to
// the hooks at once. The parent's signals stay held off meanwhile (`old_mask` is the mask to
// give the children).
std::vector<Child> start_children(int count, const std::function<int(int)>& job, const WorkerHooks& hooks,
                                  const sigset_t& old_mask)
{
    std::vector<Child> children(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            if (hooks.ended) hooks.ended(i, WORKER_NOT_STARTED);
            continue;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            run_child(i, fds[1], children, job, old_mask);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            if (hooks.ended) hooks.ended(i, WORKER_NOT_STARTED);
            continue;
        }
        children[static_cast<std::size_t>(i)] = {pid, fds[0], "", Clock::now(), 0};
    }
    return children;
}

// The stops asked for so far, and after the second when the children left are ended.
struct Stops {
    int signals = 0;
    Clock::time_point cut_at{};
};

// Every signal the pipe brought is passed on to the children still running as a SIGTERM and
// told to the hooks with the count so far; the second starts the grace.
void pass_on_signals(std::vector<Child>& children, Stops& stops, const WorkerHooks& hooks)
{
    char got[16];
    const ssize_t sigs = ::read(SIGNAL_PIPE[0], got, sizeof got);
    for (ssize_t s = 0; s < sigs; ++s) {
        ++stops.signals;
        if (stops.signals == 2) stops.cut_at = Clock::now() + std::chrono::milliseconds(WORKER_GRACE_MS);
        for (const Child& c : children)
            if (c.fd >= 0) ::kill(c.pid, SIGTERM);
        if (hooks.interrupted) hooks.interrupted(stops.signals);
    }
}

// A child's pipe has closed: its last line without an end, then its exit status.
void child_ended(Child& c, int index, const WorkerHooks& hooks)
{
    if (!c.pending.empty() && hooks.heard) hooks.heard(index, unframed(c.pending));
    ::close(c.fd);
    c.fd = -1;
    int wait_status = 0;
    while (::waitpid(c.pid, &wait_status, 0) < 0 && errno == EINTR) {}
    if (hooks.ended) hooks.ended(index, status_of(wait_status, c));
}

// Children past the grace after a second stop, or silent too long, are ended.
void end_overdue(std::vector<Child>& children, const Stops& stops, const WorkerHooks& hooks, Clock::time_point now)
{
    for (Child& c : children) {
        if (c.fd < 0) continue;
        if (stops.signals >= 2 && now >= stops.cut_at) end_child(c, WORKER_CUT_SHORT);
        if (hooks.silence_ms > 0 && now - c.heard >= std::chrono::milliseconds(hooks.silence_ms))
            end_child(c, WORKER_SILENT);
    }
}

// Awake at the next tick, and at the end of the grace when it is the sooner.
int poll_ms(const Stops& stops, const WorkerHooks& hooks)
{
    int wait_ms = hooks.tick_ms;
    if (stops.signals >= 2) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(stops.cut_at - Clock::now()).count();
        wait_ms = static_cast<int>(std::max<long long>(0, std::min<long long>(wait_ms, left)));
    }
    return wait_ms;
}

// Hears the children's lines and the stops until every child has ended, ticking between.
void watch_children(std::vector<Child>& children, const WorkerHooks& hooks)
{
    Stops stops;
    auto last_tick = Clock::now();
    for (;;) {
        // The signal pipe first (-1), then the pipe of every child still running.
        std::vector<pollfd> fds;
        std::vector<int> which;
        if (SIGNAL_PIPE[0] >= 0) {
            fds.push_back({SIGNAL_PIPE[0], POLLIN, 0});
            which.push_back(-1);
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (children[i].fd < 0) continue;
            fds.push_back({children[i].fd, POLLIN, 0});
            which.push_back(static_cast<int>(i));
        }
        if (which.empty() || which.back() < 0) return;   // every child has ended
        const int n = ::poll(fds.data(), fds.size(), poll_ms(stops, hooks));
        if (n < 0 && errno != EINTR) return;
        for (std::size_t k = 0; n > 0 && k < fds.size(); ++k) {
            if (!fds[k].revents) continue;
            if (which[k] < 0) {
                pass_on_signals(children, stops, hooks);
                continue;
            }
            const int index = which[k];
            Child& c = children[static_cast<std::size_t>(index)];
            if (!read_lines(c, index, hooks)) child_ended(c, index, hooks);
        }
        const auto now = Clock::now();
        end_overdue(children, stops, hooks, now);
        if (hooks.tick && now - last_tick >= std::chrono::milliseconds(hooks.tick_ms)) {
            last_tick = now;
            hooks.tick();
        }
    }
}

}  // namespace

void workers_run(int count, const std::function<int(int)>& job, const WorkerHooks& hooks)
{
    std::fflush(nullptr);
    if (::pipe2(SIGNAL_PIPE, O_CLOEXEC | O_NONBLOCK) != 0) SIGNAL_PIPE[0] = SIGNAL_PIPE[1] = -1;
    // Held off while the children start: a child must not run the parent's handler.
    const sigset_t ours = passed_on_set();
    sigset_t old_mask;
    sigprocmask(SIG_BLOCK, &ours, &old_mask);
    struct sigaction old_actions[3];
    for (int k = 0; k < 3; ++k) set_action(PASSED_ON[k], SIGNAL_PIPE[1] >= 0 ? note_signal : SIG_IGN, &old_actions[k]);

    std::vector<Child> children = start_children(count, job, hooks, old_mask);
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    sigprocmask(SIG_UNBLOCK, &ours, nullptr);

    watch_children(children, hooks);

    for (int k = 0; k < 3; ++k) sigaction(PASSED_ON[k], &old_actions[k], nullptr);
    for (int& fd : SIGNAL_PIPE) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

void worker_say(const std::string& line)
{
    if (SAY_FD < 0) return;
    const std::string text = framed(line);
    ssize_t n;
    do n = ::write(SAY_FD, text.data(), text.size());
    while (n < 0 && errno == EINTR);
}

int worker_stops() { return STOPS; }
