// The two exchanges with the radio: writing the model into it and reading its data into the
// model, as the 353-byte radio form of the clone image, one echoed byte at a time.
#pragma once

#include <cstdint>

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

// The byte exchanges alone, without box, prompt, message or pause (the dialogs above use them;
// so do the batch commands and the benchmark). Each writes one line into the console's current
// window as the radio starts to take or send the data (" Sending ..." unless quiet, " Reading..."
// always); the batch commands never show the console. True when every byte went through.
// `progress`, when given, hears the count of bytes sent or received after each one.
using LinkProgress = void (*)(int bytes);
bool clone_write_exchange(bool quiet, LinkProgress progress = nullptr);   // CLONEBUFF's radio form into the radio
bool clone_read_exchange(LinkProgress progress = nullptr);               // the radio's radio form into CLONEBUFF

// The timing limits of the exchanges, in timer ticks at 18.2 per second. A wait fails when its
// byte is not there and the ticks elapsed since its starting point pass the limit.
struct LinkLimits {
    bool write_from_previous_echo;   // false: every echo of a write counts from its start
    bool (*write_expired)(std::uint32_t elapsed);
    bool (*request_echo_expired)(std::uint32_t elapsed);
    bool (*data_expired)(std::uint32_t elapsed);   // counted from the request's echo
};

// KT58_LINK_TIMING=tolerant for real hardware (USB adapters, ports that hold received bytes
// back): the write's limit runs from the previous echo and the request's echo gets 18.2 ticks.
// Anything else keeps the exact limits.
LinkLimits link_limits();
