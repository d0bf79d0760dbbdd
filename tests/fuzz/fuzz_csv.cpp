// Fuzz target: the channel CSV import on any text, in the layout its header picks (the grid's or
// CHIRP's, as --import-csv does), applied to a model with every kind of channel.
// Rules checked: a refused input names a line and a reason and leaves the channels as they were;
// an accepted one leaves channel 1 in use, every frequency it changed inside the band, and
// exports a table that imports again without a change.
#include <string>
#include <string_view>

#include "channel/chcsv.h"
#include "channel/chirpcsv.h"
#include "radio/model.h"
#include "radio/tables.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

bool same_channels(const ChannelRecord* a, const ChannelRecord* b)
{
    for (int i = 0; i < NUM_CHANNELS; ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

// Channels that differ from each other: erased ones, ZEPO, both master/slave modes.
void varied_channels()
{
    reset_model();
    for (int i = 0; i < NUM_CHANNELS; ++i) {
        ChannelRecord& ch = CHDATA[i];
        ch.erased = i % 5 == 4;
        ch.zepomode = static_cast<std::uint8_t>(i % 4);
        ch.mstslv = static_cast<std::uint8_t>(i % 3);
        ch.ddec = ch.zepomode & 1;
        ch.denc = ch.zepomode >> 1;
        ch.cdec = !ch.ddec;
        ch.cdec_tone = static_cast<std::uint8_t>(i * 3);
        ch.rxf = ch.txf = FQMIN[BAND] + i * 12500;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    varied_channels();
    ChannelRecord before[NUM_CHANNELS];
    for (int i = 0; i < NUM_CHANNELS; ++i) before[i] = CHDATA[i];
    CsvProblem problem;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool chirp = chirp_layout(text);
    auto import = [&](std::string_view t) { return chirp ? chirp_import_channels(t, problem) : csv_import_channels(t, problem); };
    if (!import(text)) {
        FUZZ_CHECK(problem.line >= 1);
        FUZZ_CHECK(!problem.reason.empty());
        FUZZ_CHECK(same_channels(CHDATA, before));
        return 0;
    }
    FUZZ_CHECK(CHDATA[0].erased == 0);
    for (int i = 0; i < NUM_CHANNELS; ++i) {
        const ChannelRecord& ch = CHDATA[i];
        if (ch.rxf != before[i].rxf) FUZZ_CHECK(ch.rxf >= FQMIN[BAND] && ch.rxf <= FQMAX[BAND]);
        if (ch.txf != before[i].txf) FUZZ_CHECK(ch.txf >= FQMIN[BAND] && ch.txf <= FQMAX[BAND]);
    }
    for (int i = 0; i < NUM_CHANNELS; ++i) before[i] = CHDATA[i];
    std::string again = chirp ? chirp_export_channels() : csv_export_channels();
    FUZZ_CHECK(import(again));
    FUZZ_CHECK(same_channels(CHDATA, before));
    return 0;
}
