// The transfer box: writing the model into the radio and reading the radio into the model from
// the editor (F6 and F5 of the channel editor, the factory forms), around the exchanges of
// link/clone.h.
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
