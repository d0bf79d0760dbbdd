// The frequency rules: the channel raster of 10 kHz and 12.5 kHz points and the snapping onto it.
#pragma once

#include <cstdint>

// Raster ceiling: no snapped value exceeds it.
constexpr std::int32_t FQ_CEILING = 999999990;

// The raster point nearest to f (Hz). Looks at no band: callers test FQMIN/FQMAX themselves.
std::int32_t set_freq_ref(std::int32_t f);
