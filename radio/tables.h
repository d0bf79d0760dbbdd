// Read-only tables that give the model's codes their meaning: CTCSS tones, DCS codes, the band
// limits and channel steps, the master tones and the receive ranges that need the mark bit.
#pragma once

#include <cstdint>

constexpr int CTC_COUNT = 47;
constexpr int DCS_COUNT = 104;
constexpr int MARKFQ_COUNT = 8;

// CTCSS tones as shown, 5 characters; the index (plus one in the image) is the radio's own
// numbering, so the last eight tones stay appended out of order.
extern const char* const CTC_STR[CTC_COUNT];
// DCS codes as shown, 3 octal digits.
extern const char* const DCS_STR[DCS_COUNT];

// Master tone frequencies in 0.1 Hz: index 0 is 832.5 Hz, index 1 is 847.5 Hz.
extern const std::int32_t MTONEFQ[2];
// Receive ranges in Hz that get the mark bit, lower bound inclusive, upper exclusive; each
// brackets a multiple (28 to 35) of 4.9152 MHz.
extern const std::int32_t MARKFQ[MARKFQ_COUNT][2];

// The band's name, as the status line, the messages and the commands write it: "UHF" for 0,
// "VHF" for 1, the index of every per-band table.
const char* band_name(int band);

// Per band (index BAND: 0 UHF, 1 VHF), in Hz.
extern const std::int32_t FQMIN[2];
extern const std::int32_t FQMAX[2];
extern const std::int32_t FQDEF[2];
// The two channel steps of the raster, 10 kHz first (it wins ties).
extern const std::int32_t FQSTEP[2];

extern const char* const ONOFF_STR[2];
