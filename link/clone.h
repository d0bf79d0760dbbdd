// The two exchanges with the radio: writing CLONEBUFF into it and reading its data into CLONEBUFF,
// as the 353-byte radio form of the clone image, one echoed byte at a time.
#pragma once

#include <cstdint>
#include <string>

// The byte exchanges: no screen, no file, nothing written anywhere (the transfer box of the editor,
// settings/transfer.h, the batch commands and the benchmark show them as they need). Before the
// first byte the line is settled: whatever is waiting is dropped until the line stays quiet
// (LINK_QUIET_MS). True when every byte went through. `progress`, when given, hears 0 once the
// exchange starts (a write: the line settled; a read: the request's echo in), then the count of
// bytes sent or received after each one.
using LinkProgress = void (*)(int bytes);
bool clone_write_exchange(LinkProgress progress = nullptr);   // CLONEBUFF's radio form into the radio
bool clone_read_exchange(LinkProgress progress = nullptr);    // the radio's radio form into CLONEBUFF

// The quiet that proves no old answer is still on its way: about nine byte times at 9600 baud,
// plus the time the port's device may hold a byte back (none on a pseudo-terminal or a UART at
// FIFO level 1, the latency timer of a USB adapter, which kt58 sets to 1 ms, a few characters on
// a UART at a higher level; on a network port two round trips of its connection and what a
// server that passes bytes on at once still holds; 40 ms on a device of a kind not known). Once
// old bytes came, 50 ms at least: longer than a USB adapter's latency timer holds bytes back and
// than a radio ever pauses within an answer. The wait ends after LINK_SETTLE_MS in any case, the time of a whole answer
// and that quiet.
constexpr int LINK_QUIET_MS = 10;
constexpr int LINK_QUIET_AFTER_TRAFFIC_MS = 50;
constexpr int LINK_SETTLE_MS = 500;

// The timing limits of the exchanges, in timer ticks at 18.2 per second. A wait fails when its
// byte is not there and the ticks elapsed since its starting point pass the limit.
struct LinkLimits {
    bool write_from_previous_echo;   // false: every echo of a write counts from its start
    bool (*write_expired)(std::uint32_t elapsed);
    bool (*request_echo_expired)(std::uint32_t elapsed);
    bool (*data_expired)(std::uint32_t elapsed);   // counted from the request's echo
};

// Chosen by KT58_LINK_TIMING. `tolerant`, the default (also when unset or empty): the write's limit
// runs from the previous echo and the request's echo gets 18.2 ticks, which USB adapters and
// ports that hold received bytes back need. `exact`: the radio's own limits, tick for tick.
enum class LinkTiming { tolerant, exact };
// The timing in force; an unknown value (refused at start-up) counts as the default.
LinkTiming link_timing();
LinkLimits link_limits();
// Empty when KT58_LINK_TIMING is unset, empty or one of the two names; else the one line that
// tells the user so.
std::string link_timing_refusal();
