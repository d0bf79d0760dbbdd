// Time as the PC had it: the BIOS timer tick at 1193182/65536 ticks per second and the calendar
// time in whole seconds (the millisecond pauses are waits: platform/wait). Under a test's
// stand-in (platform/standin) the clock only moves when told.
#pragma once

#include <cstdint>

// Ticks since an arbitrary origin: floor(elapsed seconds x 1193182 / 65536), so a tick boundary
// is a real boundary (the first tick after a request can come 1 ms or 54 ms later).
std::uint32_t clock_ticks();

// Milliseconds until the next tick boundary (at least 1).
int clock_ms_to_next_tick();

// Calendar time in whole seconds.
std::int64_t clock_seconds();

// Milliseconds until clock_seconds() next changes (at least 1).
int clock_ms_to_next_second();

// Milliseconds since an arbitrary origin, on the same clock as the ticks.
std::int64_t clock_now_ms();
