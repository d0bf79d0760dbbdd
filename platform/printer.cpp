// PRN on Linux: a printer device, a file or a command, the status byte and the text stream.
#include "platform/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/environment.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/standin.h"

extern char** environ;

struct PrnStream {
    int fd = -1;
    int pipe_read = -1;   // our copy of the command's input: tells what it left unread
    pid_t pid = -1;
    bool reaped = false;
    int wait_status = 0;
    bool failed = false;
    long written = 0;
    std::string* memory = nullptr;   // a listing collected in memory instead of a device
};

namespace {


// How long a command may take to accept the listing, and to end once it has all of it.
constexpr int COMMAND_LIMIT_MS = 30000;
constexpr int COMMAND_POLL_MS = 50;

bool is_command(const std::string& target) { return !target.empty() && target[0] == '|'; }

std::vector<std::string> split_blanks(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

bool executable_file(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The lookup execvp makes, from the directory the command runs in: a name with a slash as it is,
// else along PATH.
bool command_found(const std::string& name)
{
    if (name.empty()) return false;
    if (name.find('/') != std::string::npos) return executable_file(proc_from_start(name));
    return !proc_find_on_path(name, executable_file).empty();
}

// O_NONBLOCK keeps the open from hanging on a FIFO without a reader and lets the lp driver open
// a printer that is off line, so its status can be asked; writes block again afterwards.
int open_device_or_file(const std::string& path)
{
    if (standin_fails(Fault::printer_open)) return -1;
    int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    // A missing printer device must not turn into a file in /dev (root may create one there).
    if (path.rfind("/dev/", 0) != 0) flags |= O_CREAT;
    int fd = open(path.c_str(), flags, 0666);
    if (fd < 0) return -1;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The raw status register, or -1 for anything that is not a printer port.
int lp_status_of(int fd)
{
    if (const int standin = standin_printer_status(); standin >= 0) return standin & 0xFF;
    int status = 0;
    if (ioctl(fd, LPGETSTATUS, &status) != 0) return -1;
    return status & 0xFF;
}

bool child_ended(PrnStream* prn, bool wait)
{
    if (prn->pid < 0 || prn->reaped) return true;
    for (;;) {
        pid_t r = waitpid(prn->pid, &prn->wait_status, wait ? 0 : WNOHANG);
        if (r == prn->pid) {
            prn->reaped = true;
            return true;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {   // not our child any more (someone else reaped it): count it as failed
            prn->reaped = true;
            prn->wait_status = -1;
            return true;
        }
        return false;
    }
}

// Waits for the command to end, at most COMMAND_LIMIT_MS; then it is killed.
void end_child(PrnStream* prn)
{
    for (int waited = 0; !child_ended(prn, false); waited += COMMAND_POLL_MS) {
        if (waited >= COMMAND_LIMIT_MS) {
            kill(prn->pid, SIGKILL);
            child_ended(prn, true);
            prn->wait_status = -1;
            return;
        }
        poll(nullptr, 0, COMMAND_POLL_MS);
    }
}

PrnStream* spawn_command(std::vector<std::string> words)
{
    if (standin_fails(Fault::printer_open)) return nullptr;
    if (words.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    // Whatever the command says (a print job's id) would land on the editor's screen.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const std::string& start = proc_start_dir();
    if (!start.empty() && access(start.c_str(), X_OK) == 0)
        posix_spawn_file_actions_addchdir_np(&actions, start.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTSTP}) sigaddset(&defaults, sig);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int err = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (err != 0) {
        close(fds[0]);
        close(fds[1]);
        errno = err;
        return nullptr;
    }
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    auto* prn = new PrnStream;
    prn->fd = fds[1];
    prn->pipe_read = fds[0];
    prn->pid = pid;
    return prn;
}

// Writes all of it. A command's pipe is non-blocking: between tries the command may have ended
// (our own read end keeps the pipe from breaking) or may stall past the limit.
bool write_all(PrnStream* prn, const char* data, std::size_t size)
{
    if (prn->memory) {
        prn->memory->append(data, size);
        return true;
    }
    int stalled = 0;
    while (size > 0) {
        ssize_t n = write(prn->fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
            stalled = 0;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN && prn->pid >= 0) {
            if (child_ended(prn, false) || stalled >= COMMAND_LIMIT_MS) return false;
            pollfd p{prn->fd, POLLOUT, 0};
            poll(&p, 1, COMMAND_POLL_MS);
            stalled += COMMAND_POLL_MS;
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> prn_command_words(const std::string& target)
{
    return is_command(target) ? split_blanks(target.substr(1)) : std::vector<std::string>{};
}

std::string prn_target()
{
    const std::optional<std::string>& named = ENVIRONMENT.printer;
    const std::string target = named && !named->empty() ? *named : "/dev/lp0";
    return is_command(target) ? target : proc_from_start(target);
}

std::uint8_t prn_status_from_lp(int lp_status)
{
    std::uint8_t pc = 0;
    if (!(lp_status & LP_PERRORP)) pc |= PRN_IO_ERROR;
    if (lp_status & LP_PSELECD) pc |= PRN_SELECTED;
    if (lp_status & LP_POUTPA) pc |= PRN_OUT_OF_PAPER;
    if (!(lp_status & LP_PACK)) pc |= PRN_ACK;
    if (lp_status & LP_PBUSY) pc |= PRN_NOT_BUSY;
    return pc;
}

std::uint8_t prn_status(const std::string& target)
{
    constexpr std::uint8_t NOT_READY = PRN_IO_ERROR;
    if (is_command(target)) {
        if (standin_fails(Fault::printer_open)) return NOT_READY;
        const std::vector<std::string> words = prn_command_words(target);
        if (words.empty() || !command_found(words[0])) return NOT_READY;
        const int standin = standin_printer_status();
        return standin >= 0 ? prn_status_from_lp(standin) : PRN_SELECTED;
    }
    int fd = open_device_or_file(target);
    if (fd < 0) return NOT_READY;
    int lp = lp_status_of(fd);
    close(fd);
    return lp >= 0 ? prn_status_from_lp(lp) : PRN_SELECTED;
}

PrnStream* prn_open(const std::string& target)
{
    if (is_command(target)) return spawn_command(prn_command_words(target));
    int fd = open_device_or_file(target);
    if (fd < 0) return nullptr;
    auto* prn = new PrnStream;
    prn->fd = fd;
    return prn;
}

PrnStream* prn_open_memory(std::string& sink)
{
    auto* prn = new PrnStream;
    prn->memory = &sink;
    return prn;
}

bool prn_write(PrnStream* prn, const void* data, std::size_t size)
{
    if (!prn || prn->failed) return false;
    const char* bytes = static_cast<const char*>(data);
    std::string out;
    out.reserve(size + size / 8);
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] == '\n') out += '\r';
        out += bytes[i];
    }
    if (const long through = standin_passes(Fault::printer_write, static_cast<long>(out.size()));
        through < static_cast<long>(out.size())) {
        const int err = errno;
        out.resize(static_cast<std::size_t>(through));
        write_all(prn, out.data(), out.size());
        prn->written += static_cast<long>(out.size());
        errno = err;
        prn->failed = true;
        return false;
    }
    if (!write_all(prn, out.data(), out.size())) {
        prn->failed = true;
        return false;
    }
    prn->written += static_cast<long>(out.size());
    return true;
}

bool prn_puts(PrnStream* prn, const char* text) { return prn_write(prn, text, std::strlen(text)); }

bool prn_printf(PrnStream* prn, const char* format, ...)
{
    char buf[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n < 0) {
        if (prn) prn->failed = true;
        return false;
    }
    if (static_cast<std::size_t>(n) < sizeof buf) return prn_write(prn, buf, static_cast<std::size_t>(n));
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    return prn_write(prn, big.data(), static_cast<std::size_t>(n));
}

bool prn_failed(const PrnStream* prn) { return !prn || prn->failed; }

int prn_close(PrnStream* prn)
{
    if (!prn) return -1;
    bool ok = !prn->failed;
    if (prn->fd >= 0 && close(prn->fd) != 0 && errno != EINTR) ok = false;
    if (prn->pid >= 0) {
        end_child(prn);
        int unread = 0;
        if (ioctl(prn->pipe_read, FIONREAD, &unread) != 0 || unread > 0) ok = false;
        close(prn->pipe_read);
        if (prn->wait_status == -1 || !WIFEXITED(prn->wait_status) || WEXITSTATUS(prn->wait_status) != 0) ok = false;
    }
    delete prn;
    return ok ? 0 : -1;
}

