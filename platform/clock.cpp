// Timer ticks and calendar seconds from CLOCK_MONOTONIC and CLOCK_REALTIME, or from the clock of
// a test's stand-in.
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

#include "platform/standin.h"

namespace {

constexpr std::int64_t STANDIN_EPOCH = 1'800'000'000;   // calendar seconds at a stand-in clock's 0

std::int64_t now_ms()
{
    if (standin_keeps_time()) return standin_now_ms();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// 1193182 / 65536 ticks per second.
std::int64_t ticks_at(std::int64_t ms) { return ms * 1193182 / (65536LL * 1000); }

// Calendar time, one clock for the seconds and for the wait until the next one. time() reads a
// coarser clock that can still report the old second just after the boundary, so a wait computed
// from CLOCK_REALTIME and checked with time() went round once more: a whole second too long.
timespec calendar_now()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts;
}

}  // namespace

std::uint32_t clock_ticks() { return static_cast<std::uint32_t>(ticks_at(now_ms())); }

int clock_ms_to_next_tick()
{
    std::int64_t ms = now_ms();
    std::int64_t next = ticks_at(ms) + 1;
    // First millisecond at which the tick count reaches `next`.
    std::int64_t at = (next * 65536LL * 1000 + 1193182 - 1) / 1193182;
    return at > ms ? static_cast<int>(at - ms) : 1;
}

std::int64_t clock_seconds()
{
    if (standin_keeps_time()) return STANDIN_EPOCH + standin_now_ms() / 1000;
    return calendar_now().tv_sec;
}

int clock_ms_to_next_second()
{
    if (standin_keeps_time()) return static_cast<int>(1000 - standin_now_ms() % 1000);
    int ms = 1000 - static_cast<int>(calendar_now().tv_nsec / 1'000'000);
    return ms > 0 ? ms : 1;
}

std::int64_t clock_now_ms() { return now_ms(); }
