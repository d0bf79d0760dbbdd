// The clone image encoder and decoder. Both walk the same layout tables, so a field's place in the
// image is written down once.
#include "radio/trans.h"

#include <cstring>
#include <iterator>

#include "radio/chrules.h"
#include "radio/freq.h"
#include "radio/model.h"
#include "radio/tables.h"

namespace {

// ---- Layout tables -------------------------------------------------------------------------

// Header byte 1, one bit each. BAND comes first: the decoder sets it before the band entries.
struct FlagBit {
    std::uint8_t* var;
    int bit;
};
const FlagBit HEADER_FLAG_BITS[] = {
    {&BAND, FLAG_BAND_BIT}, {&PTT1, 6}, {&PTT2, 5}, {&PREEMP, 4}, {&DEEMP, 3}, {&EXTMCLV, 2}, {&EXTMDLV, 1},
};

// Trunking timers, big-endian words.
struct TimerWord {
    int offset;
    std::int32_t* var;
};
const TimerWord HEADER_TIMERS[] = {
    {HDR_ETXTIME, &ETXTIME}, {HDR_CWAIT, &CWAIT}, {HDR_PTTWAIT, &PTTWAIT},
    {HDR_TRYCNT, &TRYCNT},   {HDR_PTT2DT, &PTT2DT},
};

// Calibration of the current band: frequencies as four BCD digits, thresholds as raw bytes.
struct BandBcd {
    int offset;
    std::int16_t* table;  // [2], indexed by band
};
const BandBcd HEADER_BAND_FREQS[] = {
    {HDR_SQFHI, SQFHI}, {HDR_SQFLW, SQFLW}, {HDR_TXPFHI, TXPFHI}, {HDR_TXPFLW, TXPFLW},
};
struct BandByte {
    int offset;
    std::uint8_t* table;  // [2], indexed by band
};
const BandByte HEADER_BAND_BYTES[] = {
    {HDR_SQTHI, SQTHI}, {HDR_SQTMD, SQTMD}, {HDR_SQTLW, SQTLW}, {HDR_SQADJL, SQADJL},
    {HDR_SQHSTL, SQHSTL},
};
// Power level tables: four levels of the current band at band x 4.
const BandByte HEADER_POWER_LEVELS[] = {{HDR_TPLHI, TPLHI}, {HDR_TPLMD, TPLMD}, {HDR_TPLLW, TPLLW}};

// Channel block fields packed into bits. Values wider than their field are masked, so a stray
// model value can never reach a neighbouring field.
struct BitField {
    int byte;
    int shift;
    int width;
    std::uint8_t ChannelRecord::*field;
    bool decoded;  // reserved is written but never read back
};
const BitField CHANNEL_BIT_FIELDS[] = {
    {BLK_FLAGS, 7, 1, &ChannelRecord::trunk, true},
    {BLK_FLAGS, 6, 1, &ChannelRecord::cblip, true},
    {BLK_FLAGS, 5, 1, &ChannelRecord::mblmon, true},
    {BLK_FLAGS, 4, 1, &ChannelRecord::mblmic, true},
    {BLK_FLAGS, 2, 2, &ChannelRecord::micctrl, true},
    {BLK_FLAGS, 1, 1, &ChannelRecord::dcstype, true},
    {BLK_FLAGS, 0, 1, &ChannelRecord::ddectype, true},
    {BLK_CONTROL, 6, 2, &ChannelRecord::mstslv, true},
    {BLK_CONTROL, 4, 2, &ChannelRecord::extctrl, true},
    {BLK_CONTROL, 0, 4, &ChannelRecord::pritmr, true},
    {BLK_OPTIONS, 7, 1, &ChannelRecord::wide, true},
    {BLK_OPTIONS, 6, 1, &ChannelRecord::encrypt, true},
    {BLK_OPTIONS, 5, 1, &ChannelRecord::mod, true},
    {BLK_OPTIONS, 4, 1, &ChannelRecord::rxmark, true},
    {BLK_OPTIONS, 0, 4, &ChannelRecord::reserved, false},
};

constexpr std::uint8_t DCS_FLAG = 0x80;  // squelch bytes: DCS code in bits 6..0, else CTCSS

constexpr int mask(int width) { return (1 << width) - 1; }

// ---- Value codings -------------------------------------------------------------------------

// Two BCD digits: the value's last two decimal digits, so no digit overflows its nibble.
// Negative values have no digits and are written as 0.
std::uint8_t bcd2(int value)
{
    if (value < 0) value = 0;
    value %= 100;
    return static_cast<std::uint8_t>((value / 10) << 4 | value % 10);
}

void put_bcd4(std::uint8_t* at, int value)
{
    if (value < 0) value = 0;
    value %= 10000;
    at[0] = bcd2(value / 100);
    at[1] = bcd2(value % 100);
}

void put_word(std::uint8_t* at, std::int32_t value)
{
    const auto word = static_cast<std::uint16_t>(value);
    at[0] = static_cast<std::uint8_t>(word >> 8);
    at[1] = static_cast<std::uint8_t>(word & 0xFF);
}

// The decoder takes BCD nibbles as they come, 0 to 15 each.
int bcd_value(std::uint8_t b) { return (b >> 4) * 10 + (b & 15); }
int bcd4_value(const std::uint8_t* at) { return bcd_value(at[0]) * 100 + bcd_value(at[1]); }
int word_value(const std::uint8_t* at) { return at[0] << 8 | at[1]; }

// Indices beyond the tables mean nothing to the radio; like the decoder, take them as index 0.
std::uint8_t tone_index(std::uint8_t tone) { return tone < CTC_COUNT ? tone : 0; }
std::uint8_t code_index(std::uint8_t code) { return code < DCS_COUNT ? code : 0; }

std::uint8_t squelch_byte(const ChannelRecord& ch, const SquelchSide& side)
{
    if (ch.*side.ctcss) return static_cast<std::uint8_t>(tone_index(ch.*side.tone) + 1);
    if (ch.*side.dcs) return static_cast<std::uint8_t>(DCS_FLAG | code_index(ch.*side.code));
    return 0;
}

// What the block does not carry of the side: the DCS code under CTCSS, else the CTCSS tone.
std::uint8_t standby_byte(const ChannelRecord& ch, const SquelchSide& side)
{
    if (ch.*side.ctcss) return static_cast<std::uint8_t>(DCS_FLAG | code_index(ch.*side.code));
    return static_cast<std::uint8_t>(tone_index(ch.*side.tone) + 1);
}

std::uint8_t decoded_code(std::uint8_t b) { return code_index(b & 0x7F); }
// A 0 byte wraps to 255 and so comes back as tone index 0.
std::uint8_t decoded_tone(std::uint8_t b) { return tone_index(static_cast<std::uint8_t>((b & 0x7F) - 1)); }

void load_squelch(std::uint8_t b, ChannelRecord& ch, const SquelchSide& side)
{
    if (b & DCS_FLAG) {
        ch.*side.dcs = 1;
        ch.*side.code = decoded_code(b);
    } else if (b != 0) {
        ch.*side.ctcss = 1;
        ch.*side.tone = decoded_tone(b);
    }
}

void load_standby(std::uint8_t b, ChannelRecord& ch, const SquelchSide& side)
{
    if (b & DCS_FLAG)
        ch.*side.code = decoded_code(b);
    else
        ch.*side.tone = decoded_tone(b);
}

// Kilohertz as six BCD digits; the hertz below 1 kHz do not fit and are dropped.
void put_freq(std::uint8_t* at, std::int32_t hz)
{
    const std::int32_t khz = hz / 1000;
    at[0] = bcd2(khz / 10000);
    at[1] = bcd2(khz / 100 % 100);
    at[2] = bcd2(khz % 100);
}

// The image cannot carry the 500 Hz of the 12.5 kHz points; snapping brings them back.
std::int32_t freq_value(const std::uint8_t* at)
{
    std::int32_t khz = 0;
    for (int i = 0; i < 3; ++i) khz = khz * 100 + bcd_value(at[i]);
    return set_freq_ref(khz * 1000);
}

std::int32_t in_band(std::int32_t hz, int band) { return freq_in_band(hz, band) ? hz : FQDEF[band]; }

// Low nibble of block byte 5: bit 3 ZEPO on, bit 2 interval (transmit side only), bits 1..0 mode.
std::uint8_t zepo_nibble(const ChannelRecord& ch)
{
    const int mode = ch.zepomode > ZEPO_TRX ? ZEPO_OFF : ch.zepomode;
    if (mode == ZEPO_OFF) return 0;
    const int interval = (mode & ZEPO_TX) ? (ch.zepoint & 1) : 0;
    return static_cast<std::uint8_t>(8 | interval << 2 | mode);
}

void load_zepo(std::uint8_t nibble, ChannelRecord& ch)
{
    if (!(nibble & 8)) return;
    ch.zepomode = nibble & 3;
    if (ch.zepomode == 0) ch.zepomode = 1;
    if (nibble & 2) ch.zepoint = (nibble >> 2) & 1;
}


bool in_mark_range(std::int32_t rxf)
{
    for (const auto& range : MARKFQ)
        if (range[0] <= rxf && rxf < range[1]) return true;
    return false;
}

// ---- Encoder -------------------------------------------------------------------------------

void encode_header(std::uint8_t* img, int band)
{
    img[HDR_HEADER] = HEADER;
    for (const FlagBit& f : HEADER_FLAG_BITS)
        img[HDR_FLAGS] |= static_cast<std::uint8_t>((*f.var & 1) << f.bit);
    img[HDR_RSV0002] = RSV0002[band];
    img[HDR_RSV0003] = RSV0003[band];
    img[HDR_RSV0004] = RSV0004;
    img[HDR_RSV0005] = RSV0005;
    for (const TimerWord& t : HEADER_TIMERS) put_word(img + t.offset, *t.var);
    put_word(img + HDR_MSTINT, MSTINT * 100);
    img[HDR_RSV0012] = RSV0012;
    img[HDR_RSV0013] = RSV0013;
    // HDR_ROMVER stays 0: only the radio reports its version there.
    for (const BandBcd& f : HEADER_BAND_FREQS) put_bcd4(img + f.offset, f.table[band]);
    for (const BandByte& b : HEADER_BAND_BYTES) img[b.offset] = b.table[band];
    for (int level = 0; level < 4; ++level) {
        img[HDR_TXPWR + level] = bcd2(TXPWR[level]);
        for (const BandByte& t : HEADER_POWER_LEVELS) img[t.offset + level] = t.table[band * 4 + level];
    }
    img[HDR_RSV0033] = RSV0033;
    img[HDR_RSV0034] = RSV0034;
    for (int i = 0; i < SERIAL_LENGTH && SERIAL[i] != '\0'; ++i)
        img[HDR_SERIAL + i] = static_cast<std::uint8_t>(SERIAL[i]);
    img[HDR_MODE] = mode_byte();
}

void encode_channel(std::uint8_t* blk, ChannelRecord& ch, int band)
{
    normalise_channel(ch);
    blk[BLK_CHNO] = static_cast<std::uint8_t>((ch.erased & 1) << 7 | (ch.chno / 10 & 7) << 4 | ch.chno % 10);
    for (const BitField& f : CHANNEL_BIT_FIELDS)
        blk[f.byte] |= static_cast<std::uint8_t>((ch.*f.field & mask(f.width)) << f.shift);
    const std::int32_t tone = MTONEFQ[ch.mtone & 1];
    blk[BLK_MTONE] = bcd2(tone / 1000);
    blk[BLK_MTONE + 1] = bcd2(tone / 10 % 100);
    blk[BLK_ZEPO] = static_cast<std::uint8_t>((tone % 10) << 4 | zepo_nibble(ch));
    blk[BLK_TXPWRLV] = bcd2(ch.txpwrlv);
    blk[BLK_RXSQL] = squelch_byte(ch, RX_SIDE);
    blk[BLK_TXSQL] = squelch_byte(ch, TX_SIDE);
    put_freq(blk + BLK_RXF, in_band(ch.rxf, band));
    put_freq(blk + BLK_TXF, in_band(ch.txf, band));
    blk[BLK_SQLOFST] = ch.sqlofst;
    blk[BLK_MSDCS] = static_cast<std::uint8_t>(DCS_FLAG | code_index(ch.msdcs));
}

// ---- Decoder -------------------------------------------------------------------------------

bool image_acceptable(const std::uint8_t* img, int radio_form) { return image_fault(img, radio_form) == nullptr; }

void decode_header(const std::uint8_t* img)
{
    for (const FlagBit& f : HEADER_FLAG_BITS) *f.var = (img[HDR_FLAGS] >> f.bit) & 1;
    const int band = BAND;
    for (const TimerWord& t : HEADER_TIMERS) *t.var = word_value(img + t.offset);
    const int interval = word_value(img + HDR_MSTINT) / 100;
    MSTINT = static_cast<std::int16_t>(interval < 120 || interval > 300 ? 180 : interval);
    VERINFO = static_cast<std::int16_t>(bcd4_value(img + HDR_ROMVER));
    for (const BandBcd& f : HEADER_BAND_FREQS)
        f.table[band] = static_cast<std::int16_t>(bcd4_value(img + f.offset));
    for (const BandByte& b : HEADER_BAND_BYTES) b.table[band] = img[b.offset];
    for (int level = 0; level < 4; ++level) {
        TXPWR[level] = static_cast<std::uint8_t>(bcd_value(img[HDR_TXPWR + level]));
        for (const BandByte& t : HEADER_POWER_LEVELS) t.table[band * 4 + level] = img[t.offset + level];
    }
    std::memcpy(SERIAL, img + HDR_SERIAL, SERIAL_LENGTH);
    SERIAL[SERIAL_LENGTH] = '\0';
}

// Fields the block does not carry keep the defaults init_chdata gave them.
void decode_channel(const std::uint8_t* blk, ChannelRecord& ch, bool first)
{
    ch.erased = first ? 0 : (blk[BLK_CHNO] >> 7) & 1;  // channel 1 is always in use
    ch.chno = static_cast<std::uint8_t>((blk[BLK_CHNO] >> 4 & 7) * 10 + (blk[BLK_CHNO] & 15));
    for (const BitField& f : CHANNEL_BIT_FIELDS)
        if (f.decoded) ch.*f.field = static_cast<std::uint8_t>((blk[f.byte] >> f.shift) & mask(f.width));
    const int tone = (bcd_value(blk[BLK_MTONE]) * 100 + bcd_value(blk[BLK_MTONE + 1])) * 10 + (blk[BLK_ZEPO] >> 4);
    ch.mtone = tone == MTONEFQ[0] ? 0 : 1;
    load_zepo(blk[BLK_ZEPO] & 15, ch);
    ch.txpwrlv = static_cast<std::uint8_t>(bcd_value(blk[BLK_TXPWRLV]));
    load_squelch(blk[BLK_RXSQL], ch, RX_SIDE);
    load_squelch(blk[BLK_TXSQL], ch, TX_SIDE);
    ch.rxf = freq_value(blk + BLK_RXF);
    ch.txf = freq_value(blk + BLK_TXF);
    ch.sqlofst = blk[BLK_SQLOFST];
    ch.msdcs = decoded_code(blk[BLK_MSDCS]);
}

}  // namespace

std::uint8_t mode_byte() { return FACTORY ? MODE_FACTORY : DEALER ? MODE_DEALER : MODE_USER; }

void encode_clone(std::uint8_t* buffer, int radio_form)
{
    std::memset(buffer, 0, CLONE_SIZE);
    // A BAND beyond the two bands is written as its bit 0, which is also what byte 1 says.
    const int band = BAND & 1;
    encode_header(buffer, band);
    // The mark follows the receive frequency the image carries, so a record outside the band
    // (written as the band default) cannot mark a frequency the radio is not given.
    for (ChannelRecord& ch : CHDATA) ch.rxmark = in_mark_range(in_band(ch.rxf, band)) ? 1 : 0;
    for (int i = 0; i < NUM_CHANNELS; ++i)
        encode_channel(buffer + IMG_CHANNELS + IMG_BLOCK_SIZE * i, CHDATA[i], band);
    if (!radio_form) {
        for (int i = 0; i < NUM_CHANNELS; ++i) {
            const ChannelRecord& ch = CHDATA[i];
            buffer[IMG_STANDBY + 2 * i] = standby_byte(ch, RX_SIDE);
            buffer[IMG_STANDBY + 2 * i + 1] = standby_byte(ch, TX_SIDE);
        }
    }
    buffer[IMG_SUM1] = image_sum(buffer, 0, IMG_SUM1 - 1);
    if (radio_form) return;
    buffer[IMG_SUM2] = image_sum(buffer, IMG_SUM1 + 1, IMG_SUM2 - 1);
    buffer[IMG_END] = END_MARK;
}

int decode_clone(const std::uint8_t* buffer, int radio_form)
{
    // Every check comes before the first change: a rejected image leaves the model as it was.
    if (!image_acceptable(buffer, radio_form)) return 1;
    decode_header(buffer);
    init_chdata();
    for (int i = 0; i < NUM_CHANNELS; ++i)
        decode_channel(buffer + IMG_CHANNELS + IMG_BLOCK_SIZE * i, CHDATA[i], i == 0);
    // The radio does not keep the inactive side's tone or code; only data files carry them.
    if (!radio_form) {
        for (int i = 0; i < NUM_CHANNELS; ++i) {
            ChannelRecord& ch = CHDATA[i];
            load_standby(buffer[IMG_STANDBY + 2 * i], ch, RX_SIDE);
            load_standby(buffer[IMG_STANDBY + 2 * i + 1], ch, TX_SIDE);
        }
    }
    return 0;
}

void file_form_of_radio(const std::uint8_t* radio_image, std::uint8_t* file)
{
    std::memset(file, 0, CLONE_SIZE);
    std::memcpy(file, radio_image, CLONE_RADIO_SIZE);
    // After a read the inactive side of each squelch is tone or code index 0; the standby byte
    // must say which of the two it is, or a load takes it as a tone over the active one.
    for (int i = 0; i < NUM_CHANNELS; ++i) {
        ChannelRecord ch{};
        decode_channel(radio_image + IMG_CHANNELS + IMG_BLOCK_SIZE * i, ch, i == 0);
        file[IMG_STANDBY + 2 * i] = standby_byte(ch, RX_SIDE);
        file[IMG_STANDBY + 2 * i + 1] = standby_byte(ch, TX_SIDE);
    }
    file[IMG_SUM2] = image_sum(file, IMG_SUM1 + 1, IMG_SUM2 - 1);
    file[IMG_END] = END_MARK;
}

void keep_file_bytes(const std::uint8_t* file, const std::uint8_t* loaded, std::uint8_t* edited)
{
    struct Area {
        int from, to;   // bytes from..to-1
    };
    const Area areas[] = {{0, HDR_ROMVER},         {HDR_ROMVER, HDR_ROMVER + 2}, {HDR_ROMVER + 2, HDR_MODE},
                               {HDR_MODE, HDR_MODE + 1}, {IMG_SUM1 + 1, IMG_STANDBY}, {IMG_END, IMG_END + 1}};
    auto same = [&](const Area& a) { return std::memcmp(edited + a.from, loaded + a.from, static_cast<std::size_t>(a.to - a.from)) == 0; };
    auto keep = [&](const Area& a) { std::memcpy(edited + a.from, file + a.from, static_cast<std::size_t>(a.to - a.from)); };
    for (const Area& a : areas)
        if (same(a)) keep(a);
    // A channel is its block and its two standby bytes together: one tone may change either.
    for (int i = 0; i < NUM_CHANNELS; ++i) {
        const Area block = {IMG_CHANNELS + IMG_BLOCK_SIZE * i, IMG_CHANNELS + IMG_BLOCK_SIZE * (i + 1)};
        const Area standby = {IMG_STANDBY + 2 * i, IMG_STANDBY + 2 * i + 2};
        if (same(block) && same(standby)) {
            keep(block);
            keep(standby);
        }
    }
    edited[IMG_SUM1] = image_sum(edited, 0, IMG_SUM1 - 1);
    edited[IMG_SUM2] = image_sum(edited, IMG_SUM1 + 1, IMG_SUM2 - 1);
}

const char* image_fault(const std::uint8_t* img, int radio_form)
{
    if (image_sum(img, 0, IMG_SUM1 - 1) != img[IMG_SUM1]) return "checksum 1";
    if (!radio_form && image_sum(img, IMG_SUM1 + 1, IMG_SUM2 - 1) != img[IMG_SUM2]) return "checksum 2";
    return img[HDR_HEADER] == HEADER ? nullptr : "first byte";
}

std::uint8_t image_sum(const std::uint8_t* buffer, int first, int last)
{
    unsigned total = 0;
    for (int i = first; i <= last; ++i) total += buffer[i];
    return static_cast<std::uint8_t>(total);
}
