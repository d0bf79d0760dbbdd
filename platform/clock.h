// Time as the PC had it: the BIOS timer tick at 1193182/65536 ticks per second, millisecond
// pauses and the calendar time in whole seconds. Tests use a fake clock that only moves when told.
#pragma once

#include <cstdint>

// Ticks since an arbitrary origin: floor(elapsed seconds x 1193182 / 65536), so a tick boundary
// is a real boundary (the first tick after a request can come 1 ms or 54 ms later).
std::uint32_t clock_ticks();

// Milliseconds until the next tick boundary (at least 1).
int clock_ms_to_next_tick();

// Presents the screen, then sleeps; the fake clock advances at once.
void clock_pause_ms(int ms);

// Calendar time in whole seconds.
std::int64_t clock_seconds();

// Milliseconds until clock_seconds() next changes (at least 1).
int clock_ms_to_next_second();

// Milliseconds since an arbitrary origin, on the same clock as the ticks.
std::int64_t clock_now_ms();

void clock_use_fake(bool on);
void clock_fake_advance_ms(std::int64_t ms);
bool clock_is_fake();
