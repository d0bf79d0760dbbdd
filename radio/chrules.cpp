// The rules between a channel's fields.
#include "radio/chrules.h"

#include <initializer_list>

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
    ch.zepomode = mode;
    if (mode != ZEPO_OFF && morva(ch)) ch.mstslv = MSTSLV_OFF;
    for (const SquelchSide* side : {&RX_SIDE, &TX_SIDE}) {
        if (!zepo_keys(ch, *side)) continue;
        ch.*side->ctcss = 0;
        ch.*side->dcs = 1;
    }
}

void set_mstslv(ChannelRecord& ch, std::uint8_t mode)
{
    ch.mstslv = mode;
    if (mode == MSTSLV_MORVA && ch.zepomode != ZEPO_OFF) ch.zepomode = ZEPO_OFF;
}

void normalise_channel(ChannelRecord& ch)
{
    if (ch.zepomode != ZEPO_OFF) ch.mstslv = MSTSLV_OFF;
    if (morva(ch)) ch.ddec = ch.denc = 0;
}
