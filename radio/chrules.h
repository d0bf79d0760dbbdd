// The rules between a channel's fields: the squelch sides and the ZEPO mode that keys them, the
// master/slave modes, the fields that apply only under a condition, the corrections the grid and
// the encoder make, and what each column editor makes of a value. The grid, the column editors,
// the CSV import, the encoder and the printout all ask here, so each rule is written once.
#pragma once

#include <cstdint>

#include "radio/model.h"

// zepomode: bit 0 keys the receive side, bit 1 the transmit side.
constexpr std::uint8_t ZEPO_OFF = 0;
constexpr std::uint8_t ZEPO_RX = 1;
constexpr std::uint8_t ZEPO_TX = 2;
constexpr std::uint8_t ZEPO_TRX = 3;

// mstslv: MORVA replaces the channel's own DCS codes by msdcs; LkTn sends the master tone.
constexpr std::uint8_t MSTSLV_OFF = 0;
constexpr std::uint8_t MSTSLV_MORVA = 1;
constexpr std::uint8_t MSTSLV_LKTN = 2;

// One side of the channel's squelch, receive (decoder) or transmit (encoder). A side uses its
// CTCSS tone or its DCS code, never both; a ZEPO mode that keys the side does so with the code.
struct SquelchSide {
    std::uint8_t ChannelRecord::*ctcss;   // cdec / cenc: the tone is on
    std::uint8_t ChannelRecord::*tone;    // index into CTC_STR
    std::uint8_t ChannelRecord::*dcs;     // ddec / denc: the code is on
    std::uint8_t ChannelRecord::*code;    // index into DCS_STR
    std::uint8_t zepo_bit;                // the zepomode bit of this side
};

inline constexpr SquelchSide RX_SIDE = {&ChannelRecord::cdec, &ChannelRecord::cdec_tone,
                                        &ChannelRecord::ddec, &ChannelRecord::ddec_code, ZEPO_RX};
inline constexpr SquelchSide TX_SIDE = {&ChannelRecord::cenc, &ChannelRecord::cenc_tone,
                                        &ChannelRecord::denc, &ChannelRecord::denc_code, ZEPO_TX};

bool zepo_keys(const ChannelRecord& ch, const SquelchSide& side);
bool zepo_rx(const ChannelRecord& ch);
bool zepo_tx(const ChannelRecord& ch);
bool morva(const ChannelRecord& ch);
bool lktn(const ChannelRecord& ch);

// Fields shown and edited only under a condition; they keep their value while they do not apply.
bool cdec_applies(const ChannelRecord& ch);      // no ZEPO on the receive side
bool cenc_applies(const ChannelRecord& ch);      // no ZEPO on the transmit side
bool own_dcs_applies(const ChannelRecord& ch);   // ddec and denc: not under MORVA
bool zepoint_applies(const ChannelRecord& ch);   // ZEPO with a transmit side (zepomode 2 or more)
bool mtone_applies(const ChannelRecord& ch);     // LkTn
bool msdcs_applies(const ChannelRecord& ch);     // MORVA

// The power level the channel transmits with: a level above 3, which only an image can bring,
// counts as level 0 (the power table has four entries).
std::uint8_t txpwr_level(const ChannelRecord& ch);
// The grid stores that level back when it shows the channel's power.
void repair_txpwrlv(ChannelRecord& ch);

// ---- The editing rules
// Each takes the record and the value an editor (or an import) offers and changes the record as
// the editor does, side effects included, or refuses and leaves the record exactly as it was. They
// look at nothing but their arguments: the screen parts collect the value, the imports read it
// from a table, and both call the same rule.

enum class Refusal {
    NONE,             // accepted
    NOT_APPLICABLE,   // the field does not apply under the channel's modes
    OUT_OF_BAND,      // the frequency lies outside the band
    ZEPO_KEEPS_DCS,   // a ZEPO mode keys the side with its DCS code, which stays on
    CHANNEL_ONE,      // channel 1 is always in use
    OUT_OF_RANGE,     // not a value of the field
};

// Erasing channel `index` (0 to 15); its values stay for a restore. Channel 1 cannot be erased.
Refusal erase_channel(ChannelRecord& ch, int index);

// A typed frequency (Hz) inside the band goes onto the nearest raster point. A new receive
// frequency is the new transmit frequency as well.
Refusal set_rx_freq(ChannelRecord& ch, std::int32_t hz, int band);
Refusal set_tx_freq(ChannelRecord& ch, std::int32_t hz, int band);

// A side's CTCSS tone switched on or off, or a tone (index into CTC_STR) chosen, which switches it
// on. A side that comes on with CTCSS drops its DCS code: the setting made last wins. Refused
// where ZEPO keys the side.
Refusal switch_ctcss(ChannelRecord& ch, const SquelchSide& side, std::uint8_t on);
Refusal choose_tone(ChannelRecord& ch, const SquelchSide& side, std::uint8_t tone);
// The same for a side's DCS code (index into DCS_STR), which drops the side's CTCSS tone. Refused
// under MORVA, which uses msdcs instead; under ZEPO a new code may be chosen, but the code cannot
// be switched on or off.
Refusal switch_dcs(ChannelRecord& ch, const SquelchSide& side, std::uint8_t on);
Refusal choose_code(ChannelRecord& ch, const SquelchSide& side, std::uint8_t code);

// Accepting a ZEPO mode: each side it keys gets DCS on and CTCSS off; any mode but off ends
// MORVA. Applied also when the mode is the one stored.
void set_zepomode(ChannelRecord& ch, std::uint8_t mode);
// Accepting a master/slave mode: MORVA ends ZEPO. ZEPO and MORVA exclude each other, the last
// one chosen wins; LkTn can run beside ZEPO.
void set_mstslv(ChannelRecord& ch, std::uint8_t mode);

// A typed value of three places (a squelch offset, a level), so up to 999, as the byte that holds
// it: above 255 it is 255.
std::uint8_t typed_byte(int typed);

// A frequency (Hz) the radio can use in the band: FQMIN to FQMAX.
bool freq_in_band(std::int32_t hz, int band);

// What every encoding makes of the record, and leaves in it: the radio runs no master/slave mode
// under ZEPO, and no channel DCS under MORVA.
void normalise_channel(ChannelRecord& ch);
