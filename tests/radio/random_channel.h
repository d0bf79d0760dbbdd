// Random channels for the tests that run over many generated cases (fixed seeds, so a failure
// repeats). Every value is drawn from the range the program itself gives the field: a column's
// lo..hi in CH_COLUMNS, the band's edges and rasters (FQMIN, FQMAX, FQSTEP), channel 1 never
// erased (erase_channel). A range changed there changes what the tests draw; the two fields no
// rule of the program bounds are drawn below with the reason.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>

#include "channel/columns.h"
#include "radio/chrules.h"
#include "radio/model.h"
#include "radio/tables.h"

// A value of lo..hi, each edge one time in eight: over a range of thousands (the raster points of
// a band) uniform draws alone would hardly ever reach the edges, which are where faults hide.
inline int random_in(std::mt19937& rng, int lo, int hi)
{
    switch (std::uniform_int_distribution<int>(0, 7)(rng)) {
    case 0: return lo;
    case 1: return hi;
    default: return std::uniform_int_distribution<int>(lo, hi)(rng);
    }
}

// One of the bands the per-band tables hold.
inline std::uint8_t random_band(std::mt19937& rng)
{
    return static_cast<std::uint8_t>(random_in(rng, 0, static_cast<int>(std::size(FQMIN)) - 1));
}

// A point of either raster inside the band, its edges included.
inline std::int32_t random_raster_point(std::mt19937& rng, int band)
{
    const std::int32_t step = FQSTEP[random_in(rng, 0, static_cast<int>(std::size(FQSTEP)) - 1)];
    return random_in(rng, (FQMIN[band] + step - 1) / step, FQMAX[band] / step) * step;
}

// A value of the column that shows `field`: its lo..hi.
inline std::uint8_t random_value(std::mt19937& rng, std::uint8_t ChannelRecord::*field)
{
    for (const GridColumn& c : CH_COLUMNS)
        if (c.field == field) return static_cast<std::uint8_t>(random_in(rng, c.lo, c.hi));
    ADD_FAILURE() << "no column shows the field";
    return 0;
}

// Channel `index` (0 to 15) of the band with every field drawn on its own, as the editors, an
// import or the decoder can leave each: a squelch side's tone and code are drawn whether or not
// they are on, and both kinds of a side may be on at once, as a record loaded from an image can be.
inline ChannelRecord random_channel(std::mt19937& rng, int index, int band)
{
    ChannelRecord ch{};
    ch.chno = static_cast<std::uint8_t>(index + 1);
    if (random_in(rng, 0, 1)) erase_channel(ch, index);
    for (const GridColumn& c : CH_COLUMNS) {
        if (c.frequency) ch.*c.frequency = random_raster_point(rng, band);
        if (c.flag) ch.*c.flag = static_cast<std::uint8_t>(random_in(rng, 0, 1));   // on or off
        if (c.field) ch.*c.field = static_cast<std::uint8_t>(random_in(rng, c.lo, c.hi));
    }
    // No column shows these, so their ranges are the tests' own: rxmark is a flag, which every
    // encoding sets again from the receive frequency; reserved the encoder writes and the decoder
    // never reads back, so a record that is to come back from an image whole holds 0 there.
    ch.rxmark = static_cast<std::uint8_t>(random_in(rng, 0, 1));
    ch.reserved = 0;
    return ch;
}
