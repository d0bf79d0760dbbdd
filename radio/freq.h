// The frequency rules: the channel raster of 10 kHz and 12.5 kHz points and the snapping onto it,
// and the one way a frequency is written in MHz.
#pragma once

#include <cstdint>
#include <string>

// Raster ceiling: no snapped value exceeds it.
constexpr std::int32_t FQ_CEILING = 999999990;

// The raster point nearest to f (Hz). Looks at no band: callers test FQMIN/FQMAX themselves.
std::int32_t set_freq_ref(std::int32_t f);

// f (Hz) in MHz to 10 Hz, the last hertz digit dropped: at least three whole digits filled with
// `fill` ('0' as the grid shows it, ' ' as the listing prints the receive frequency), a point and
// five digits: 450012500 is "450.01250".
std::string mhz_text(std::int32_t f, char fill = '0');
