// Timer ticks on the fake clock; pauses on the real one.
#include "platform/clock.h"
#include "platform/wait.h"
#include "standins/standins.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <chrono>
#include <csignal>

// Covers the count of timer ticks, the wait to the next tick or second, and a real pause under a
// stream of signals. The choice between fake and real clock is shared state, so the fake-clock
// tests put the real one back at their end.
TEST(FakeClock, TicksAtThePcTimerRate)
{
    clock_use_fake(true);
    const struct {
        std::int64_t ms;
        std::uint32_t ticks;
    } cases[] = {
        {0, 0}, {54, 0}, {55, 1}, {1000, 18}, {3'600'000, 65543},
    };
    for (auto c : cases) {
        // Switching the fake clock on again restarts its time; without it the advances would add
        // up, and the 1000 ms case would stand at 1109 ms with 20 ticks.
        clock_use_fake(true);
        clock_fake_advance_ms(c.ms);
        EXPECT_EQ(clock_ticks(), c.ticks) << c.ms << " ms";
    }
    clock_use_fake(false);
}

TEST(FakeClock, NextTickIsTheRealBoundary)
{
    clock_use_fake(true);
    EXPECT_EQ(clock_ms_to_next_tick(), 55);   // tick 1 begins at 54.925 ms
    clock_fake_advance_ms(54);
    EXPECT_EQ(clock_ms_to_next_tick(), 1);
    clock_fake_advance_ms(1);
    EXPECT_EQ(clock_ticks(), 1u);
    EXPECT_EQ(clock_ms_to_next_tick(), 55);   // tick 2 at 109.85 ms
    clock_pause_ms(250);   // a pause passes at once
    // 55 + 250 = 305 ms, and 305 / 54.925 is 5.55: five whole ticks.
    EXPECT_EQ(clock_ticks(), 5u);
    std::int64_t s = clock_seconds();
    clock_fake_advance_ms(clock_ms_to_next_second());
    EXPECT_EQ(clock_seconds(), s + 1);
    clock_use_fake(false);
}

namespace {
volatile sig_atomic_t ALARMS = 0;
void count_alarm(int) { ALARMS = ALARMS + 1; }
}  // namespace

TEST(RealClock, PauseSleepsOutSignalsThatCutItShort)
{
    struct sigaction sa{}, old{};
    sa.sa_handler = count_alarm;   // no SA_RESTART: every alarm interrupts the sleep
    sigaction(SIGALRM, &sa, &old);
    itimerval every_20ms{{0, 20'000}, {0, 20'000}}, off{};
    setitimer(ITIMER_REAL, &every_20ms, nullptr);
    auto start = std::chrono::steady_clock::now();
    clock_pause_ms(150);
    auto slept = std::chrono::steady_clock::now() - start;
    // The timer stops before the old handler returns, since a late SIGALRM under the default
    // action would end the process.
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &old, nullptr);
    EXPECT_GE(ALARMS, 3);
    EXPECT_GE(slept, std::chrono::milliseconds(150));
    EXPECT_LT(slept, std::chrono::milliseconds(1000));
}
