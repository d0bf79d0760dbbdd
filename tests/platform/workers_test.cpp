// Child processes that report to the parent: what each says arrives whole and as it was said.
#include "platform/workers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

namespace {

TEST(Workers, EachChildIsHeardAsItSpokeAndItsResultKept)
{
    // A backup directory may hold a line feed or a backslash: the line must not break in two.
    const std::vector<std::string> said = {"backup\t/tmp/a\nb/x.ch", "result\t0\tends in \\", "\\n is two bytes", ""};
    std::vector<std::vector<std::string>> heard(3);
    std::vector<int> ended(3, 99);
    WorkerHooks hooks;
    hooks.heard = [&](int k, const std::string& line) { heard[static_cast<std::size_t>(k)].push_back(line); };
    hooks.ended = [&](int k, int status) { ended[static_cast<std::size_t>(k)] = status; };
    workers_run(3, [&](int k) {
        for (const std::string& line : said) worker_say(line);
        return k + 1;
    }, hooks);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(heard[static_cast<std::size_t>(k)], said);
        EXPECT_EQ(ended[static_cast<std::size_t>(k)], k + 1);
    }
}

// A child has no controlling terminal: it can neither open /dev/tty nor be stopped by one.
TEST(Workers, AChildHasNoTerminalToStopIt)
{
    int status = -99;
    WorkerHooks hooks;
    hooks.ended = [&](int, int s) { status = s; };
    workers_run(1, [](int) {
        if (getsid(0) != getpid()) return 1;
        const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY);
        if (fd >= 0 || errno != ENXIO) return 2;
        struct sigaction sa{};
        sigaction(SIGTTOU, nullptr, &sa);
        return sa.sa_handler == SIG_IGN ? 0 : 3;
    }, hooks);
    EXPECT_EQ(status, 0);
}

// Children that hang: one stopped (SIGSTOP), one that never looks at its stops. Each ends in a
// bounded time, as the parent ends it, and is told apart from a child killed from elsewhere.
TEST(Workers, HangingChildrenAreEnded)
{
    using namespace std::chrono;
    const auto hang = [](int k) {
        worker_say("started");
        if (k == 0) raise(SIGSTOP);
        for (;;) ::usleep(10000);
        return 0;
    };
    struct Case {
        const char* name;
        int silence_ms;
        int signals;   // ending signals the parent gets
        int status;
    };
    const Case cases[] = {
        {"silent for too long", 300, 0, WORKER_SILENT},
        {"two interrupts", 0, 2, WORKER_CUT_SHORT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> ended(2, 99);
        std::vector<std::vector<std::string>> heard(2);
        int interrupts = 0;
        WorkerHooks hooks;
        hooks.tick_ms = 20;
        hooks.silence_ms = c.silence_ms;
        hooks.heard = [&](int k, const std::string& line) { heard[static_cast<std::size_t>(k)].push_back(line); };
        hooks.ended = [&](int k, int status) { ended[static_cast<std::size_t>(k)] = status; };
        hooks.interrupted = [&](int count) { interrupts = count; };
        int sent = 0;
        hooks.tick = [&] {
            if (sent < c.signals && !heard[0].empty() && !heard[1].empty()) ++sent, raise(SIGTERM);
        };
        const auto start = steady_clock::now();
        workers_run(2, hang, hooks);
        EXPECT_LT(steady_clock::now() - start, seconds(20));
        EXPECT_EQ(ended, (std::vector<int>{c.status, c.status}));
        EXPECT_EQ(heard[0], std::vector<std::string>{"started"});
        EXPECT_EQ(interrupts, c.signals);
    }
}

}  // namespace
