// Snapping a frequency onto the channel raster, and its text in MHz.
#include "radio/freq.h"

#include <cstdio>

#include "radio/tables.h"

namespace {

// The multiple of s nearest to f, half a step rounding up, kept at or below the ceiling.
// Division truncates towards zero, so a negative f is taken towards zero.
std::int32_t raster_candidate(std::int32_t f, std::int32_t s)
{
    std::int32_t n = f / s;
    // f % s rather than n * s + s / 2 <= f: the sum overflows for f above 2 147 480 000.
    if (f % s >= s / 2) ++n;
    // Clamping n before multiplying gives what counting n down until n * s is under the ceiling
    // gives, without forming (n + 1) * s beyond the 32-bit range.
    const std::int32_t n_max = FQ_CEILING / s;
    if (n > n_max) n = n_max;
    return n * s;
}

std::int32_t distance(std::int32_t a, std::int32_t b)
{
    // Candidates lie within a step of f or at the ceiling, so the difference fits 32 bits.
    const std::int32_t d = a - b;
    return d < 0 ? -d : d;
}

}  // namespace

std::int32_t set_freq_ref(std::int32_t f)
{
    const std::int32_t a = raster_candidate(f, FQSTEP[0]);
    const std::int32_t b = raster_candidate(f, FQSTEP[1]);
    if (a == f || b == f) return f;
    // A tie goes to the 10 kHz point.
    return distance(b, f) < distance(a, f) ? b : a;
}

std::string mhz_text(std::int32_t f, char fill)
{
    char text[16];
    std::snprintf(text, sizeof text, fill == ' ' ? "%3ld.%05ld" : "%03ld.%05ld", static_cast<long>(f / 1000000),
                  static_cast<long>(f % 1000000 / 10));
    return text;
}
