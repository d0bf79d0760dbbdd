// Clone write and read on the wire: the byte exchanges with their time limits. The transfer box
// that shows them in the editor is settings/transfer.cpp.
#include "link/clone.h"

#include <algorithm>

#include "link/pc98sys.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/serial.h"
#include "platform/wait.h"
#include "radio/model.h"

namespace {

constexpr std::uint8_t READ_REQUEST = 0x96;

// More than 18.2 ticks (about 1 s): 19 whole ticks.
bool beyond_one_second(std::uint32_t elapsed) { return elapsed * 10 > 182; }
// elapsed x 20 > 18.2: the first tick boundary after the request ends the wait.
bool beyond_first_tick(std::uint32_t elapsed) { return elapsed * 200 > 182; }
// More than 36.4 ticks (about 2 s).
bool beyond_two_seconds(std::uint32_t elapsed) { return elapsed * 10 > 364; }

// Polls until a received byte waits, blocking between polls until input or the next tick
// boundary. False on time-out, or when the poll that saw the byte reported trouble.
bool await_byte(std::uint32_t from, bool (*expired)(std::uint32_t))
{
    for (;;) {
        std::uint16_t ready = 0;
        const std::uint16_t trouble = rs232c_len(ready);
        if (ready) return trouble == 0;
        if (expired(clock_ticks() - from)) return false;
        wait_input(WAIT_SERIAL, clock_ms_to_next_tick());
    }
}

// The radio goes on sending the answer to a read that was given up (at a time limit, or by a
// program killed half way) for up to 0.4 s; the PC's one-byte receiver lost it, a Linux port
// queues it. Everything waiting is dropped until the line has been quiet long enough, so that
// the tail of an old answer is never taken for the new one. The quiet counts from when the port
// can have passed a byte on: a UART's FIFO or a USB adapter holds bytes back (serial_hold_ms).
void settle_line()
{
    const std::int64_t start = clock_now_ms();
    std::int64_t quiet_since = start;
    const int hold_ms = serial_hold_ms(COM_PORT);
    int quiet_ms = LINK_QUIET_MS + hold_ms;
    // Old bytes that came a moment ago and went when the port was set up (a server passed them
    // on as the connection was made) count as old bytes dropped here.
    const int dropped_ago = serial_dropped_ago_ms(COM_PORT);
    if (dropped_ago >= 0 && dropped_ago < LINK_QUIET_AFTER_TRAFFIC_MS) {
        quiet_since = start - dropped_ago;
        quiet_ms = std::max(LINK_QUIET_AFTER_TRAFFIC_MS, LINK_QUIET_MS + hold_ms);
    }
    for (;;) {
        std::uint16_t ready = 0;
        rs232c_len(ready);
        const std::int64_t now = clock_now_ms();
        if (ready) {
            std::uint8_t stale;
            rs232c_rx(stale);
            quiet_since = now;
            quiet_ms = std::max(LINK_QUIET_AFTER_TRAFFIC_MS, LINK_QUIET_MS + hold_ms);
        } else if (now - quiet_since >= quiet_ms) {
            return;
        }
        // A line that never goes quiet (noise, a radio that babbles) is left to the exchange.
        if (now - start >= LINK_SETTLE_MS) return;
        if (!ready) wait_input(WAIT_SERIAL, static_cast<int>(quiet_since + quiet_ms - now));
    }
}

}  // namespace

// The 353 bytes of CLONEBUFF, each read back as its echo. False on a link failure.
bool clone_write_exchange(LinkProgress progress)
{
    const LinkLimits limits = link_limits();
    if (rs232c_init_on()) return false;
    settle_line();
    std::uint16_t ready = 0;
    if (rs232c_len(ready)) return false;
    if (progress) progress(0);
    std::uint32_t from = clock_ticks();
    for (int i = 0; i < CLONE_RADIO_SIZE; ++i) {
        if (rs232c_tx(CLONEBUFF[i])) return false;
        if (!await_byte(from, limits.write_expired)) return false;
        std::uint8_t echo;
        if (rs232c_rx(echo)) return false;
        if (limits.write_from_previous_echo) from = clock_ticks();
        if (progress) progress(i + 1);
    }
    return true;
}

// The request, its echo and the 353 bytes into CLONEBUFF. False on a link failure.
bool clone_read_exchange(LinkProgress progress)
{
    const LinkLimits limits = link_limits();
    if (rs232c_init_on()) return false;
    settle_line();
    if (rs232c_tx(READ_REQUEST)) return false;
    if (!await_byte(clock_ticks(), limits.request_echo_expired)) return false;
    std::uint8_t echo;
    if (rs232c_rx(echo)) return false;
    const std::uint32_t from = clock_ticks();
    if (progress) progress(0);
    for (int i = 0; i < CLONE_RADIO_SIZE; ++i) {
        if (!await_byte(from, limits.data_expired)) return false;
        // A byte received in error arrives as 0; checksum 1 then rejects the image.
        rs232c_rx(CLONEBUFF[i]);
        if (progress) progress(i + 1);
    }
    return true;
}

LinkTiming link_timing() { return ENVIRONMENT.link_timing == "exact" ? LinkTiming::exact : LinkTiming::tolerant; }

LinkLimits link_limits()
{
    if (link_timing() == LinkTiming::exact) return {false, beyond_one_second, beyond_first_tick, beyond_two_seconds};
    return {true, beyond_one_second, beyond_one_second, beyond_two_seconds};
}

std::string link_timing_refusal()
{
    const std::optional<std::string>& timing = ENVIRONMENT.link_timing;
    if (!timing || timing->empty() || *timing == "exact" || *timing == "tolerant") return "";
    return "KT58_LINK_TIMING=" + *timing + " is not known: use exact or tolerant (the default)";
}
