// The channel frequency entry: a receive or transmit frequency typed in MHz over the grid cell.
#pragma once

#include <cstdint>

// 0 with the value (Hz, not yet tested against the band nor snapped) in `frequency`, 1 when
// cancelled. A "." as the first key keeps the whole MHz of the current value.
int input_chfreq(const char* help_key, std::int32_t& frequency, int column, int row, std::uint16_t key);
