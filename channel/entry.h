// The fixed-format entry field of the grid's typed numbers: a row of digit positions with an
// optional point at a fixed place, typed over the grid cell.
#pragma once

#include <cstdint>

#include "screen/keys.h"

// Key help while a number with a point is typed (frequencies and tones).
extern const KeyHelp KEYHELP_DECIMAL_ENTRY;

// Runs the entry at screen (column, row), started by `key` (a digit or "."). `dot` is the 1-based
// place of the point, 0 for none; `octal` takes only 0-7; `src` (same format) supplies the digits
// a "." keeps. Returns 0 with exactly `width` characters in `dst`, or 1 when cancelled.
int input_field(const char* help_key, int column, int row, std::uint16_t key, int width, int dot,
                int octal, char* dst, const char* src);

// Receive or transmit frequency typed in MHz; 0 with the value (Hz, not yet tested against the
// band nor snapped) in `frequency`, 1 when cancelled.
int input_chfreq(const char* help_key, std::int32_t& frequency, int column, int row, std::uint16_t key);
