// The two exchanges with the radio: writing the model into it and reading its data into the
// model, as the 353-byte radio form of the clone image, one echoed byte at a time.
#pragma once

#include <cstdint>
#include <string>

// Writes the model into the radio. quiet 0: the transfer box with its prompt and texts (F6 of the
// channel editor); non-zero: no box, no prompt, no texts, only a failure message and the final
// pause (the factory forms, after each changed value).
void send_clone(std::uint16_t quiet);

// Reads the radio into the model. immediate 0: the transfer box with its prompt (F5 of the
// channel editor); non-zero: the box and texts, but the read starts at once (the factory forms).
// The caller redraws what the model shows afterwards.
void read_clone(std::uint16_t immediate);

// Called with every radio form that arrived whole from a radio (CLONE_RADIO_SIZE bytes), before
// it is checked, asked about or loaded, so that a radio's own data can be kept whatever becomes
// of it. Empty by default.
extern void (*RADIO_IMAGE_RECEIVED)(const std::uint8_t* image);

// The byte exchanges alone, without box, prompt, message box or pause (the dialogs above use
// them; so do the batch commands and the benchmark). They still write the dialog's " Sending ..."
// (a write that is not quiet) and " Reading..." lines into the current output window, which the
// commands without the screen never show. Before the first byte the line is settled: whatever is
// waiting is dropped until the line stays quiet (LINK_QUIET_MS). True when every byte went
// through. `progress`, when given, hears the count of bytes sent or received after each one; a
// read also calls it with 0 once the request's echo is in.
using LinkProgress = void (*)(int bytes);
bool clone_write_exchange(bool quiet, LinkProgress progress = nullptr);   // CLONEBUFF's radio form into the radio
bool clone_read_exchange(LinkProgress progress = nullptr);               // the radio's radio form into CLONEBUFF

// The quiet that proves no old answer is still on its way: about nine byte times at 9600 baud,
// plus the time the port's device may hold a byte back (none on a pseudo-terminal or a UART at
// FIFO level 1, the latency timer of a USB adapter, which kt58 sets to 1 ms, a few characters on
// a UART at a higher level; 40 ms on a device of a kind not known). Once old bytes came, 50 ms at
// least: longer than a USB adapter's latency timer holds bytes back and than a radio ever pauses
// within an answer. The wait ends after LINK_SETTLE_MS in any case, the time of a whole answer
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
