// The process around the editor: free memory, signals, where the program lives and where it
// looks for its data file and for commands.
#include "platform/process.h"

#include <fcntl.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/environment.h"
#include "platform/fs.h"
#include "platform/standin.h"

namespace {

// Set by the console that took the terminal (proc_set_terminal_restore).
void (*RESTORE_ORDERLY)() = nullptr;
void (*RESTORE_IN_HANDLER)() = nullptr;

// MemAvailable counts the page cache the kernel would give up; sysinfo's free RAM is the floor
// where /proc is not mounted.
std::int64_t available_bytes()
{
    FsReadFile meminfo("/proc/meminfo");
    char text[4096];
    const long got = meminfo.read(text, sizeof text - 1);
    if (got > 0) {
        text[got] = '\0';
        long long kb = -1;
        const char* line = std::strstr(text, "MemAvailable:");
        if (line && std::sscanf(line, "MemAvailable: %lld kB", &kb) == 1 && kb >= 0) return static_cast<std::int64_t>(kb) * 1024;
    }
    struct sysinfo si{};
    if (sysinfo(&si) == 0) return static_cast<std::int64_t>(si.freeram) * si.mem_unit;
    return -1;
}

// The signals that end the editor; each one's handler runs with all of them held off, so a
// second signal (a SIGHUP right after a SIGTERM) waits until the first has given the terminal
// back and ended the process.
constexpr int ENDING_SIGNALS[] = {SIGTERM, SIGHUP, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

sigset_t ending_signals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : ENDING_SIGNALS) sigaddset(&set, sig);
    return set;
}

// Safe in a signal handler: sigaction and the sigset calls are.
void set_handler(int sig, void (*handler)(int))
{
    struct sigaction sa{};
    sa.sa_handler = handler;
    sa.sa_mask = ending_signals();
    sigaction(sig, &sa, nullptr);
}

// Restores the terminal with what is safe in a handler, then lets the signal do what it would
// have done without us.
void restore_and_reraise(int sig)
{
    if (RESTORE_IN_HANDLER) RESTORE_IN_HANDLER();
    fs_emergency_cleanup();
    set_handler(sig, SIG_DFL);
    raise(sig);   // pending while the handler holds it off; the unblock delivers it
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    _exit(128 + sig);   // not reached
}

// An end asked for by SIGTERM or SIGHUP, and the pipe that wakes the waits for it.
ProcEndHook END_HOOK = nullptr;
volatile sig_atomic_t END_HOOK_SET = 0;
volatile sig_atomic_t END_SIGNAL = 0;
int END_PIPE[2] = {-1, -1};

void note_end(int sig)
{
    END_SIGNAL = sig;
    if (END_PIPE[1] >= 0) {
        const int saved = errno;
        const char byte = 1;
        (void)!::write(END_PIPE[1], &byte, 1);   // a full pipe is awake already
        errno = saved;
    }
}

void ask_to_end(int sig)
{
    // A closing terminal window hangs up more than once (the terminal's own SIGHUP, the
    // emulator's, the shell's as it ends): one event, which must not cut the rescue short.
    if (END_SIGNAL == SIGHUP && sig == SIGHUP) return;
    // No one to save anything yet, or a second signal: end now.
    if (!END_HOOK_SET || END_SIGNAL) restore_and_reraise(sig);
    note_end(sig);
}

}  // namespace

std::int64_t proc_free_memory(std::int64_t need)
{
    if (need <= 0) {
        const std::int64_t avail = available_bytes();
        return avail < 0 ? 0 : avail;
    }
    // Overcommit and limits (ulimit -v, a cgroup) decide what an allocation really gets. Once it
    // is had, /proc/meminfo (a tenth of the editor's start-up) has nothing more to say.
    void* trial = std::malloc(static_cast<std::size_t>(need));
    if (trial == nullptr) {
        const std::int64_t avail = available_bytes();
        return avail < 0 || avail >= need ? 0 : avail;
    }
    std::memset(trial, 0, static_cast<std::size_t>(need));
    std::free(trial);
    return need;
}

void proc_install_handlers()
{
    set_handler(SIGPIPE, SIG_IGN);
    // Raw mode keeps the keys from raising these; a kill from outside must not stop the editor.
    set_handler(SIGINT, SIG_IGN);
    set_handler(SIGQUIT, SIG_IGN);
    set_handler(SIGTSTP, SIG_IGN);
    if (END_PIPE[0] < 0 && pipe2(END_PIPE, O_CLOEXEC | O_NONBLOCK) != 0) END_PIPE[0] = END_PIPE[1] = -1;
    for (int sig : ENDING_SIGNALS) set_handler(sig, sig == SIGTERM || sig == SIGHUP ? ask_to_end : restore_and_reraise);
    // A mask inherited from the parent (a SIGHUP blocked by the launching program) would keep a
    // hang-up from ever ending the editor.
    proc_release_ending_signals();
}

void proc_set_terminal_restore(void (*orderly)(), void (*in_handler)())
{
    RESTORE_ORDERLY = orderly;
    RESTORE_IN_HANDLER = in_handler;
}

void proc_set_end_hook(ProcEndHook hook)
{
    END_HOOK = hook;
    END_HOOK_SET = hook != nullptr;
}

void proc_request_end(int sig)
{
    if (!END_SIGNAL) note_end(sig);
}

int proc_end_fd() { return END_PIPE[0]; }

void proc_check_end()
{
    if (!END_SIGNAL) return;
    const int sig = END_SIGNAL;
    const std::string line = END_HOOK ? END_HOOK(sig) : std::string();
    // Given back as at a normal end; a second signal meanwhile restores and ends at once.
    if (RESTORE_ORDERLY) RESTORE_ORDERLY();
    if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    set_handler(sig, SIG_DFL);
    proc_release_ending_signals();
    raise(sig);
    _exit(128 + sig);   // not reached
}

void proc_hold_ending_signals()
{
    sigset_t set = ending_signals();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

void proc_release_ending_signals()
{
    sigset_t set = ending_signals();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

namespace {

std::string& start_dir()
{
    static std::string dir = fs_getcwd();
    return dir;
}

// Taken before main, before anything can change the directory.
[[maybe_unused]] const bool START_DIR_TAKEN = !start_dir().empty();

}  // namespace

const std::string& proc_start_dir()
{
    const std::string* instead = standin_start_dir();
    return instead ? *instead : start_dir();
}

std::string proc_from_start(const std::string& path)
{
    const std::string& start = proc_start_dir();
    if (path.empty() || path[0] == '/' || start.empty()) return path;
    return fs_join(start, path);
}

std::string proc_exe_dir()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    const std::string path(buf, static_cast<std::size_t>(n));
    // The kernel's link is an absolute path: it has a directory.
    return fs_directory_of(path);
}

std::string proc_data_dir() { return KT58_DATADIR; }

std::string proc_find_on_path(const std::string& name, bool (*fits)(const std::string& path))
{
    // What the exec functions search when PATH is not set.
    const std::string list = ENVIRONMENT.path.value_or("/bin:/usr/bin");
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = list.find(':', start);
        const std::string element = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string path = fs_join(proc_from_start(element.empty() ? std::string(".") : element), name);
        if (fits(path)) return path;
        if (end == std::string::npos) return "";
        start = end + 1;
    }
}

std::string proc_search_path(const std::string& dir, const std::string& name)
{
    std::string path = fs_join(dir, name);
    if (fs_regular_readable(path)) return path;
    path = proc_find_on_path(name, fs_regular_readable);
    if (!path.empty()) return path;
    // Beside the program, where an installation puts the data beside the program's directory
    // (bin/ and share/kt58/ of a staged or moved tree), then where this build installs it.
    const std::string exe_dir = proc_exe_dir();
    for (const std::string& last : {exe_dir, exe_dir.empty() ? exe_dir : exe_dir + "/../share/kt58", proc_data_dir()}) {
        path = fs_join(last, name);
        if (fs_regular_readable(path)) return path;
    }
    return "";
}

bool proc_stderr_is_terminal() { return isatty(STDERR_FILENO) == 1; }

bool proc_stream_is_terminal(std::FILE* stream)
{
    const int fd = fileno(stream);
    return fd >= 0 && isatty(fd) == 1;
}

void proc_ignore_sigpipe() { set_handler(SIGPIPE, SIG_IGN); }

void proc_hold_standard_streams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is the one that is closed.
        int held = open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) close(held);
    }
}
