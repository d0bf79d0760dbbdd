// The process around the editor: free memory, signals and where the program lives.
#include "platform/process.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/console.h"

namespace {

// MemAvailable counts the page cache the kernel would give up; sysinfo's free RAM is the floor
// where /proc is not mounted.
std::int64_t available_bytes()
{
    if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[128];
        long long kb = -1;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "MemAvailable: %lld kB", &kb) == 1) break;
        std::fclose(f);
        if (kb >= 0) return static_cast<std::int64_t>(kb) * 1024;
    }
    struct sysinfo si{};
    if (sysinfo(&si) == 0) return static_cast<std::int64_t>(si.freeram) * si.mem_unit;
    return -1;
}

volatile sig_atomic_t DYING = 0;

// Restores the terminal, then lets the signal do what it would have done without us.
void restore_and_reraise(int sig)
{
    if (!DYING) {
        DYING = 1;
        con_emergency_restore();
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void set_handler(int sig, void (*handler)(int))
{
    struct sigaction sa{};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    // NODEFER lets the re-raise inside the handler take effect at once.
    sa.sa_flags = handler == SIG_IGN ? 0 : SA_NODEFER | SA_RESETHAND;
    sigaction(sig, &sa, nullptr);
}

}  // namespace

std::int64_t proc_free_memory(std::int64_t need)
{
    std::int64_t avail = available_bytes();
    if (need <= 0) return avail < 0 ? 0 : avail;
    // Overcommit and limits (ulimit -v, a cgroup) decide what an allocation really gets.
    void* trial = std::malloc(static_cast<std::size_t>(need));
    if (trial == nullptr) return avail < 0 || avail >= need ? 0 : avail;
    std::memset(trial, 0, static_cast<std::size_t>(need));
    std::free(trial);
    return avail > need ? avail : need;
}

void proc_install_handlers()
{
    set_handler(SIGPIPE, SIG_IGN);
    // Raw mode keeps the keys from raising these; a kill from outside must not stop the editor.
    set_handler(SIGINT, SIG_IGN);
    set_handler(SIGQUIT, SIG_IGN);
    set_handler(SIGTSTP, SIG_IGN);
    for (int sig : {SIGTERM, SIGHUP, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        set_handler(sig, restore_and_reraise);
}

std::string proc_exe_dir()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string path(buf, static_cast<std::size_t>(n));
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string proc_data_dir() { return KT58_DATADIR; }
