// The rules between a channel's fields.
#include "radio/chrules.h"

#include <initializer_list>

#include "radio/freq.h"
#include "radio/tables.h"

// Modes are bit sets: ZEPO_TRX (3) holds both bits and so keys both sides, while ZEPO_TX (2) &
// ZEPO_RX (1) is 0 and leaves the receive side free.
bool zepo_keys(const ChannelRecord& ch, const SquelchSide& side) { return (ch.zepomode & side.zepo_bit) != 0; }
bool zepo_rx(const ChannelRecord& ch) { return zepo_keys(ch, RX_SIDE); }
bool zepo_tx(const ChannelRecord& ch) { return zepo_keys(ch, TX_SIDE); }
bool morva(const ChannelRecord& ch) { return ch.mstslv == MSTSLV_MORVA; }
bool lktn(const ChannelRecord& ch) { return ch.mstslv == MSTSLV_LKTN; }

bool cdec_applies(const ChannelRecord& ch) { return !zepo_rx(ch); }
bool cenc_applies(const ChannelRecord& ch) { return !zepo_tx(ch); }
bool own_dcs_applies(const ChannelRecord& ch) { return !morva(ch); }
bool zepoint_applies(const ChannelRecord& ch) { return ch.zepomode >= ZEPO_TX; }
bool mtone_applies(const ChannelRecord& ch) { return lktn(ch); }
bool msdcs_applies(const ChannelRecord& ch) { return morva(ch); }

std::uint8_t txpwr_level(const ChannelRecord& ch) { return ch.txpwrlv > 3 ? 0 : ch.txpwrlv; }
void repair_txpwrlv(ChannelRecord& ch) { ch.txpwrlv = txpwr_level(ch); }

void set_zepomode(ChannelRecord& ch, std::uint8_t mode)
{
    // Stored before the loop, because zepo_keys reads the mode back from the record.
    ch.zepomode = mode;
    // Only MORVA ends here; LkTn stays in the record until normalise_channel turns it off.
    if (mode != ZEPO_OFF && morva(ch)) ch.mstslv = MSTSLV_OFF;
    for (const SquelchSide* side : {&RX_SIDE, &TX_SIDE}) {
        if (!zepo_keys(ch, *side)) continue;
        // Only the switches change: the side's tone and code indexes stay as they were.
        ch.*side->ctcss = 0;
        ch.*side->dcs = 1;
    }
}

void set_mstslv(ChannelRecord& ch, std::uint8_t mode)
{
    ch.mstslv = mode;
    if (mode == MSTSLV_MORVA && ch.zepomode != ZEPO_OFF) ch.zepomode = ZEPO_OFF;
}

Refusal erase_channel(ChannelRecord& ch, int index)
{
    if (index == 0) return Refusal::CHANNEL_ONE;
    ch.erased = 1;
    return Refusal::NONE;
}

namespace {

// The field is a member pointer, so both frequencies share one check. The band indexes the limit
// tables directly and must be valid.
Refusal set_freq(ChannelRecord& ch, std::int32_t ChannelRecord::*field, std::int32_t hz, int band)
{
    if (!freq_in_band(hz, band)) return Refusal::OUT_OF_BAND;
    ch.*field = set_freq_ref(hz);
    return Refusal::NONE;
}

// The side's other kind goes off when this kind comes on; a record loaded with both on keeps both
// until then.
void drop_partner(ChannelRecord& ch, std::uint8_t ChannelRecord::*edited, std::uint8_t ChannelRecord::*partner)
{
    // Acts only when the edited kind has just come on; switching a kind off never brings its
    // partner back or clears it.
    if (ch.*edited == 1 && ch.*partner == 1) ch.*partner = 0;
}

}  // namespace

Refusal set_rx_freq(ChannelRecord& ch, std::int32_t hz, int band)
{
    Refusal r = set_freq(ch, &ChannelRecord::rxf, hz, band);
    // Copies the stored value, already on the raster, rather than the typed hz.
    if (r == Refusal::NONE) ch.txf = ch.rxf;
    return r;
}

Refusal set_tx_freq(ChannelRecord& ch, std::int32_t hz, int band) { return set_freq(ch, &ChannelRecord::txf, hz, band); }

Refusal switch_ctcss(ChannelRecord& ch, const SquelchSide& side, std::uint8_t on)
{
    if (zepo_keys(ch, side)) return Refusal::NOT_APPLICABLE;
    ch.*side.ctcss = on;
    drop_partner(ch, side.ctcss, side.dcs);
    return Refusal::NONE;
}

Refusal choose_tone(ChannelRecord& ch, const SquelchSide& side, std::uint8_t tone)
{
    // Tested before the tone is stored, since a refusal from switch_ctcss below would come too
    // late to leave the record unchanged.
    if (zepo_keys(ch, side)) return Refusal::NOT_APPLICABLE;
    if (tone >= CTC_COUNT) return Refusal::OUT_OF_RANGE;
    ch.*side.tone = tone;
    return switch_ctcss(ch, side, 1);
}

Refusal switch_dcs(ChannelRecord& ch, const SquelchSide& side, std::uint8_t on)
{
    if (!own_dcs_applies(ch)) return Refusal::NOT_APPLICABLE;
    if (zepo_keys(ch, side)) return Refusal::ZEPO_KEEPS_DCS;
    ch.*side.dcs = on;
    drop_partner(ch, side.dcs, side.ctcss);
    return Refusal::NONE;
}

Refusal choose_code(ChannelRecord& ch, const SquelchSide& side, std::uint8_t code)
{
    if (!own_dcs_applies(ch)) return Refusal::NOT_APPLICABLE;
    if (code >= DCS_COUNT) return Refusal::OUT_OF_RANGE;
    ch.*side.code = code;
    // Set directly because switch_dcs refuses under ZEPO, where a new code is still allowed.
    ch.*side.dcs = 1;
    drop_partner(ch, side.dcs, side.ctcss);
    return Refusal::NONE;
}

// Clamped before the cast, which would otherwise wrap: 300 gives 255, not 44, and -5 gives 0.
std::uint8_t typed_byte(int typed) { return static_cast<std::uint8_t>(typed > 255 ? 255 : typed < 0 ? 0 : typed); }

void normalise_channel(ChannelRecord& ch)
{
    // This comes first: in a record with both ZEPO and MORVA, MORVA ends here and the next line
    // leaves ddec and denc on for ZEPO.
    if (ch.zepomode != ZEPO_OFF) ch.mstslv = MSTSLV_OFF;
    if (morva(ch)) ch.ddec = ch.denc = 0;
}

bool freq_in_band(std::int32_t hz, int band) { return hz >= FQMIN[band] && hz <= FQMAX[band]; }
