// Free memory, the signal handlers, the directories of the process and its searches along PATH.
#include "platform/process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "../temp_dir.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/fs.h"
#include "platform/wait.h"
#include "standins/standins.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `body` in a child with the editor's handlers installed; returns its wait status.
template <typename F>
int in_child(F body)
{
    pid_t pid = fork();
    if (pid == 0) {
        proc_install_handlers();
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

}  // namespace

TEST(Process, FreeMemoryCoversASmallRequest)
{
    EXPECT_GE(proc_free_memory(30000), 30000);
    EXPECT_GT(proc_free_memory(0), 0);
}

TEST(Process, EndingSignalsStillEndTheProcessWithThatSignal)
{
    for (int sig : {SIGTERM, SIGHUP, SIGABRT}) {
        int status = in_child([sig] { std::raise(sig); });
        ASSERT_TRUE(WIFSIGNALED(status)) << sig;
        EXPECT_EQ(WTERMSIG(status), sig);
    }
}

TEST(Process, EndingSignalsBlockedByTheParentAreReleased)
{
    pid_t pid = fork();
    if (pid == 0) {
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGHUP);
        sigaddset(&held, SIGTERM);
        sigprocmask(SIG_BLOCK, &held, nullptr);
        proc_install_handlers();
        std::raise(SIGHUP);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
}

// The child's reports, on a pipe the parent reads after the child has ended.
int REPORT_FD = -1;
void report(const char* text) { (void)!write(REPORT_FD, text, std::strlen(text)); }

struct EndRun {
    int status;
    std::string reports;   // what the hook and the child wrote, in order
    std::string stderr_text;
};

template <typename F>
EndRun end_run(ProcEndHook hook, F body)
{
    int reports[2], errors[2];
    EXPECT_EQ(pipe(reports), 0);
    EXPECT_EQ(pipe(errors), 0);
    const int status = in_child([&] {
        REPORT_FD = reports[1];
        dup2(errors[1], STDERR_FILENO);
        proc_set_end_hook(hook);
        body();
        report(" body returned");
    });
    close(reports[1]);
    close(errors[1]);
    auto drain = [](int fd) {
        std::string text;
        char buf[256];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
        close(fd);
        return text;
    };
    return {status, drain(reports[0]), drain(errors[0])};
}

// How an ending signal ends the editor: through the hook that keeps unsaved data, at once when
// a second signal cuts into that hook or no hook is set, and not before the hook has finished
// when the same window's hang-up comes again.
struct EndCase {
    const char* what;
    ProcEndHook hook;
    void (*body)();
    int ends_with;              // the signal the process dies of
    const char* reports;        // what the hook and the body reported, in order
    const char* stderr_text;    // the hook's line, written before the end
};

const EndCase END_CASES[] = {
    {"signal while busy, noticed by the next wait",
     [](int sig) {
         report(sig == SIGTERM ? "hook SIGTERM" : "hook other");
         return std::string("kt58: one line");
     },
     [] {
         std::raise(SIGTERM);
         report(" noted");
         clock_pause_ms(20000);
     },
     SIGTERM, " notedhook SIGTERM", "kt58: one line\n"},
    {"second signal while the hook runs",
     [](int) {
         report("hook");
         std::raise(SIGTERM);
         report(" hook went on");
         return std::string("never written");
     },
     [] {
         std::raise(SIGHUP);
         clock_pause_ms(20000);
     },
     SIGTERM, "hook", ""},
    {"more hang-ups of the same closing window",
     [](int) {
         report("hook");
         std::raise(SIGHUP);
         report(" finished");
         return std::string("kt58: kept");
     },
     [] {
         std::raise(SIGHUP);
         clock_pause_ms(20000);
     },
     SIGHUP, "hook finished", "kt58: kept\n"},
    {"no end hook",
     nullptr,
     [] {
         std::raise(SIGTERM);
         report("went on");
     },
     SIGTERM, "", ""},
};

TEST(Process, EndingSignals)
{
    for (const EndCase& c : END_CASES) {
        const EndRun run = end_run(c.hook, c.body);
        ASSERT_TRUE(WIFSIGNALED(run.status)) << c.what;
        EXPECT_EQ(WTERMSIG(run.status), c.ends_with) << c.what;
        EXPECT_EQ(run.reports, c.reports) << c.what;
        EXPECT_EQ(run.stderr_text, c.stderr_text) << c.what;
    }
}

TEST(Process, InterruptQuitStopAndBrokenPipeAreIgnored)
{
    int status = in_child([] {
        std::raise(SIGINT);
        std::raise(SIGQUIT);
        std::raise(SIGTSTP);
        int fds[2];
        if (pipe(fds) != 0) _exit(2);
        close(fds[0]);
        // A printer command that went away: the write fails, the editor lives on.
        if (write(fds[1], "x", 1) != -1) _exit(3);
        _exit(7);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST(Process, WhereTheProgramLives)
{
    // The test binary lives in the build directory, beside the editor.
    std::string exe = proc_exe_dir();
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(exe) / "kt58_tests"));
    EXPECT_FALSE(proc_data_dir().empty());
}

namespace {

// PATH as the environment had it at start-up (ENVIRONMENT), set by each case and given back.
class ProcSearchPath : public ::testing::Test {
protected:
    void TearDown() override { ENVIRONMENT.path = saved_path; }
    CwdGuard cwd;
    const std::optional<std::string> saved_path = ENVIRONMENT.path;
};

}  // namespace

TEST_F(ProcSearchPath, StartDirectoryFirstThenPathElementsInOrder)
{
    TempDir start("help_start"), first("help_first"), second("help_second");
    second.write("a.hlp", "x");
    first.write("b.hlp", "x");
    start.write("b.hlp", "x");
    ENVIRONMENT.path = "/no/such/dir::" + first.str() + ":" + second.str();

    EXPECT_EQ(proc_search_path(start.str(), "a.hlp"), second / "a.hlp");
    EXPECT_EQ(proc_search_path(start.str(), "b.hlp"), start / "b.hlp");
    // One trailing separator of the directory is dropped, so no "//" appears.
    EXPECT_EQ(proc_search_path(start.str() + "/", "b.hlp"), start / "b.hlp");
    EXPECT_EQ(proc_search_path(start.str(), "none.hlp"), "");
}

TEST_F(ProcSearchPath, WithoutPathTheStartDirectoryStillComesFirst)
{
    TempDir start("help_nopath");
    start.write("c.hlp", "x");
    ENVIRONMENT.path.reset();
    EXPECT_EQ(proc_search_path(start.str(), "c.hlp"), start / "c.hlp");
    EXPECT_EQ(proc_search_path(start.str(), "kt58_absent.hlp"), "");
}

// A FIFO of the name would make the reader wait for a writer for good, a link to /dev/zero would
// never end, a directory has no lines: each is passed over for the next place that has a file.
TEST_F(ProcSearchPath, OnlyRegularFilesAreFound)
{
    TempDir start("help_special"), along("help_along");
    ASSERT_EQ(mkfifo((start / "fifo.hlp").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", start / "zero.hlp");
    std::filesystem::create_directory(start / "dir.hlp");
    for (const char* name : {"fifo.hlp", "zero.hlp", "dir.hlp"}) along.write(name, "x");
    ENVIRONMENT.path = along.str();
    for (const char* name : {"fifo.hlp", "zero.hlp", "dir.hlp"}) {
        EXPECT_EQ(proc_search_path(start.str(), name), along / name) << name;
        EXPECT_EQ(FsReadFile(start / name).length(), -1) << name;   // and never opened
    }
}

// PATH is walked as the exec functions walk it for a command: in order, an empty element and a
// relative one taken from the start-up directory, whichever directory is current.
TEST_F(ProcSearchPath, PathElementsAsTheExecFunctionsTakeThem)
{
    TempDir start("path_start");
    std::filesystem::create_directory(start.path / "sub");
    start.write("sub/tool", "x");
    start.write("here", "x");
    const StartDirGuard start_dir;
    proc_set_start_dir(start.str());
    fs_chdir("/");
    auto found = [](const char* name) { return proc_find_on_path(name, fs_regular_readable); };
    ENVIRONMENT.path = "/no/such/dir:sub";
    EXPECT_EQ(found("tool"), start.str() + "/sub/tool");
    ENVIRONMENT.path = "/no/such/dir:";
    EXPECT_EQ(found("here"), start.str() + "/./here");
    ENVIRONMENT.path = "/no/such/dir";
    EXPECT_EQ(found("here"), "");
}
