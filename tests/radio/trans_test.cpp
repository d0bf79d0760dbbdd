// The clone image encoder and decoder: the exact bytes of the layout, the normalisations, the
// repairs, and that a rejected image changes nothing.
#include "radio/trans.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "radio/model.h"
#include "radio/model_snapshot.h"
#include "tests/radio/image_helpers.h"

namespace {

// The model is global, so it is reset on both sides of a test: nothing leaks in from an earlier
// suite or out to a later one.
class TransTest : public ::testing::Test {
protected:
    void SetUp() override { reset_model(); }
    void TearDown() override { reset_model(); }
};

// The image of the start-up defaults, put together from the layout rather than from the encoder.
Image default_file_image()
{
    // The 64 header bytes, with the UHF entries. Numbers appear here both in binary, such as
    // 0x4650 for 18000, and in BCD, such as 0x50 0x00 for 5000.
    Image img = {
        0x5A, 0x60, 0x44, 0x30, 0x12, 0x80, 0x00, 0xC8, 0x12, 0xC0, 0x07, 0xD0, 0x00, 0x06, 0x00, 0xC8,
        0x46, 0x50, 0x00, 0x00, 0x00, 0x00, 0x50, 0x00, 0x45, 0x00, 0x37, 0x37, 0x37, 0x16, 0x0A, 0x50,
        0x00, 0x45, 0x00, 0x50, 0x25, 0x10, 0x05, 0x5A, 0x3C, 0x1E, 0x14, 0x5A, 0x3C, 0x1E, 0x14, 0x5A,
        0x3C, 0x1E, 0x14, 0x00, 0x00, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x30, 0xFF,
    };
    for (int i = 0; i < NUM_CHANNELS; ++i) {
        // The channel number is in BCD, with bit 7 as the erased mark. Channel 12 gives 0x12, and
        // 0x92 when erased; by default only channel 1 is in use.
        const std::uint8_t chno = static_cast<std::uint8_t>((i + 1) / 10 << 4 | (i + 1) % 10);
        const Image block = {static_cast<std::uint8_t>(i == 0 ? chno : 0x80 | chno),
                             0x08, 0x20, 0x08, 0x47, 0x50, 0x03, 0x00, 0x00,
                             0x45, 0x00, 0x00, 0x45, 0x00, 0x00, 0xA0, 0x00, 0x80};
        img.insert(img.end(), block.begin(), block.end());
    }
    // Checksum 1 is a literal and not a call to image_sum, so an error in the summing itself would
    // show.
    img.push_back(0xE4);
    img.insert(img.end(), 15, 0x00);
    // The standby area has two bytes for each of the 16 channels. 0x01 is tone index 0 plus 1, so
    // checksum 2 after it is 32 × 1 = 0x20.
    img.insert(img.end(), 32, 0x01);
    img.push_back(0x20);
    img.push_back(0x5A);
    return img;
}

TEST_F(TransTest, DefaultFileImageByteForByte)
{
    const Image expected = default_file_image();
    // Header 64, blocks 16 × 18 = 288, checksum 1, 15 zeros, standby 32, checksum 2 and end mark
    // make 402 bytes. A wrong length stops the test here, before the contents are compared.
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(CLONE_SIZE));
    EXPECT_EQ(encode_image(0), expected);
    EXPECT_EQ(CHDATA[1].erased, 1);
    EXPECT_EQ(encode_image(0)[block_at(1, BLK_CHNO)], 0x82);
}

TEST_F(TransTest, DefaultRadioFormStopsAfterChecksum1)
{
    Image expected = default_file_image();
    // The radio form has no standby area, second checksum or end mark: the bytes from 353 on stay
    // zero.
    std::fill(expected.begin() + IMG_SUM1 + 1, expected.end(), 0);
    const Image img = encode_image(1);
    EXPECT_EQ(img, expected);
    EXPECT_EQ(img[IMG_SUM1], 0xE4);
}

TEST_F(TransTest, ModeByteFollowsOptions)
{
    struct Case {
        std::int16_t dealer, factory;
        std::uint8_t mode;
    };
    // FACTORY takes precedence: with it set the mode byte is 0x96 whatever DEALER holds.
    const Case cases[] = {{0, 0, 0xFF}, {1, 0, 0x69}, {1, 1, 0x96}, {0, 1, 0x96}};
    for (const Case& c : cases) {
        DEALER = c.dealer;
        FACTORY = c.factory;
        const Image img = encode_image(0);
        EXPECT_EQ(img[HDR_MODE], c.mode) << "DEALER " << c.dealer << " FACTORY " << c.factory;
        EXPECT_EQ(img[IMG_SUM1], image_sum(img, 0, IMG_SUM1 - 1));
    }
}

TEST_F(TransTest, VhfHeaderCarriesVhfEntries)
{
    BAND = 1;
    const Image img = encode_image(0);
    // 0x60 of the UHF default plus bit 7, which carries the band.
    EXPECT_EQ(img[HDR_FLAGS], 0xE0);
    EXPECT_EQ(slice(img, HDR_RSV0002, 2), (Image{0x21, 0x40}));
    // The frequencies are four BCD digits in units of 100 kHz, so 0x16 0x30 is 163.0 MHz. The five
    // squelch levels between them are plain binary.
    EXPECT_EQ(slice(img, HDR_SQFHI, 13),
              (Image{0x16, 0x30, 0x16, 0x05, 100, 120, 115, 22, 10, 0x16, 0x70, 0x15, 0x90}));
    // Three runs of four levels, high, middle and low, taken from the VHF half of each table.
    EXPECT_EQ(slice(img, HDR_TPLHI, 12), (Image{125, 85, 50, 30, 115, 80, 45, 30, 110, 75, 45, 30}));
    // 450 MHz lies outside the VHF band: the image gets the band default, the record keeps it.
    EXPECT_EQ(slice(img, block_at(0, BLK_RXF), 6), (Image{0x16, 0x10, 0x00, 0x16, 0x10, 0x00}));
    // Only the bytes are replaced. The encoder does not write the default back, so a later change
    // of band finds the old frequency still there.
    EXPECT_EQ(CHDATA[0].rxf, 450000000);
}

// One field set away from its default and the bytes it must produce. Several cases hold values no
// editor produces: they must stay inside their own field.
struct EncodeCase {
    // `set` runs on a freshly reset model; `bytes` is what the image must then hold from `offset`
    // on, and its size decides how much is compared.
    const char* behaviour;
    std::function<void()> set;
    int offset;
    Image bytes;
};

TEST_F(TransTest, FieldsLandInTheirPlaces)
{
    // CHDATA is a fixed global array, so this reference and the lambdas that capture it stay valid
    // across the reset before each case.
    ChannelRecord& ch = CHDATA[0];
    // A squelch byte is the tone index plus 1, or 0x80 plus the DCS index: tone 46 gives 0x2F,
    // code 103 gives 0xE7. The ZEPO bits share a byte with the last digit of the master tone,
    // hence the upper nibble 5; in the lower one bit 3 means on, bit 2 the 25 s interval, bit 1 tx
    // and bit 0 rx. Masking keeps neighbours intact: pritmr 200 is 0xC8, of which only the 8 lands
    // in the low nibble of 0x28.
    const EncodeCase cases[] = {
        {"CTCSS decoder tone 46", [&] { ch.cdec = 1; ch.cdec_tone = 46; }, block_at(0, BLK_RXSQL), {0x2F}},
        {"DCS decoder code 103", [&] { ch.ddec = 1; ch.ddec_code = 103; }, block_at(0, BLK_RXSQL), {0xE7}},
        {"CTCSS wins over DCS", [&] { ch.cdec = ch.ddec = 1; ch.ddec_code = 5; }, block_at(0, BLK_RXSQL), {0x01}},
        {"CTCSS encoder tone 0", [&] { ch.cenc = 1; }, block_at(0, BLK_TXSQL), {0x01}},
        {"DCS encoder code 0", [&] { ch.denc = 1; }, block_at(0, BLK_TXSQL), {0x80}},
        {"master tone 832.5 Hz", [&] { ch.mtone = 0; }, block_at(0, BLK_MTONE), {0x08, 0x32, 0x50}},
        {"ZEPO rx ignores the interval", [&] { ch.zepomode = 1; ch.zepoint = 1; }, block_at(0, BLK_ZEPO), {0x59}},
        {"ZEPO tx 25 s", [&] { ch.zepomode = 2; ch.zepoint = 1; }, block_at(0, BLK_ZEPO), {0x5E}},
        {"ZEPO trx 55 s", [&] { ch.zepomode = 3; }, block_at(0, BLK_ZEPO), {0x5B}},
        {"ZEPO mode above 3 is off", [&] { ch.zepomode = 4; ch.zepoint = 1; }, block_at(0, BLK_ZEPO), {0x50}},
        {"receive frequency in kHz", [&] { ch.rxf = 450125000; }, block_at(0, BLK_RXF), {0x45, 0x01, 0x25}},
        {"frequency above the band", [&] { ch.txf = 512010000; }, block_at(0, BLK_TXF), {0x45, 0x00, 0x00}},
        {"narrow, encrypted, mono", [&] { ch.wide = 0; ch.encrypt = 1; ch.mod = 0; }, block_at(0, BLK_OPTIONS), {0x40}},
        {"channel 12 not erased", [&] { CHDATA[11].erased = 0; }, block_at(11, BLK_CHNO), {0x12}},
        {"msdcs code 103", [&] { ch.msdcs = 103; }, block_at(0, BLK_MSDCS), {0xE7}},
        {"serial of 6 characters", [] { std::strcpy(SERIAL, "ABCDEF"); }, HDR_SERIAL,
         {'A', 'B', 'C', 'D', 'E', 'F', 0, 0, 0, 0, 0xFF}},
        {"serial without its NUL", [] { std::memset(SERIAL, 'X', sizeof SERIAL); }, HDR_SERIAL + 9, {'X', 0xFF}},
        {"trunking timer beyond 16 bits", [] { CWAIT = 0x12345; }, HDR_CWAIT, {0x23, 0x45, 0x07}},
        // Out-of-range values: masked to their field or taken as index 0.
        {"pritmr 200 spares mstslv and extctrl", [&] { ch.pritmr = 200; }, block_at(0, BLK_CONTROL), {0x28}},
        {"micctrl 7 spares mblmic", [&] { ch.micctrl = 7; }, block_at(0, BLK_FLAGS), {0x0C}},
        {"chno 85 spares the erased bit", [&] { ch.chno = 85; }, block_at(0, BLK_CHNO), {0x05}},
        {"tone 200 does not turn into DCS", [&] { ch.cdec = 1; ch.cdec_tone = 200; }, block_at(0, BLK_RXSQL), {0x01}},
        {"code 200 does not turn into CTCSS", [&] { ch.ddec = 1; ch.ddec_code = 200; }, block_at(0, BLK_RXSQL), {0x80}},
        {"msdcs 200", [&] { ch.msdcs = 200; }, block_at(0, BLK_MSDCS), {0x80}},
        {"txpwrlv 12 in two BCD digits", [&] { ch.txpwrlv = 12; }, block_at(0, BLK_TXPWRLV), {0x12}},
        {"mtone 3 reads master tone 1", [&] { ch.mtone = 3; }, block_at(0, BLK_MTONE), {0x08, 0x47, 0x50}},
        {"PTT1 2 spares BAND", [] { PTT1 = 2; }, HDR_FLAGS, {0x20}},
        {"BAND 2 is written as UHF", [] { BAND = 2; }, HDR_FLAGS, {0x60, 0x44, 0x30}},
        {"TXPWR 150", [] { TXPWR[0] = 150; }, HDR_TXPWR, {0x50}},
        {"negative squelch frequency", [] { SQFHI[0] = -5; }, HDR_SQFHI, {0x00, 0x00}},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Without the reset the fields set by earlier cases would add up.
        reset_model();
        c.set();
        const Image img = encode_image(0);
        EXPECT_EQ(slice(img, c.offset, static_cast<int>(c.bytes.size())), c.bytes);
        // The sum has to match for the odd values too, since it must be taken after they are
        // masked.
        EXPECT_EQ(img[IMG_SUM1], image_sum(img, 0, IMG_SUM1 - 1));
    }
}

TEST_F(TransTest, StandbyAreaKeepsTheInactiveSide)
{
    ChannelRecord& ch = CHDATA[2];
    ch.cdec = 1;          // CTCSS active on receive: the DCS code goes to standby
    ch.cdec_tone = 9;
    ch.ddec_code = 17;
    ch.denc = 1;          // DCS active on transmit: the CTCSS tone goes to standby
    ch.denc_code = 3;
    ch.cenc_tone = 46;
    const Image img = encode_image(0);
    // Channel 3 has index 2, and with two bytes a channel its pair starts at 4: receive first,
    // then transmit. Each byte holds the kind that is switched off, in the same coding as the
    // block: code 17 as 0x91, tone 46 as 47.
    EXPECT_EQ(slice(img, IMG_STANDBY + 4, 2), (Image{0x80 + 17, 47}));
    // The active side goes in the block: tone 9 as 10, code 3 as 0x83.
    EXPECT_EQ(slice(img, block_at(2, BLK_RXSQL), 2), (Image{10, 0x80 + 3}));
    EXPECT_EQ(img[IMG_SUM2], image_sum(img, IMG_SUM1 + 1, IMG_SUM2 - 1));
}

TEST_F(TransTest, NormalisationsStayInTheModel)
{
    ChannelRecord& zepo = CHDATA[0];
    // With ZEPO on, the encoder clears mstslv, both in the byte and in the record.
    zepo.zepomode = 3;
    zepo.mstslv = 2;
    ChannelRecord& morva = CHDATA[1];
    // With mstslv at 1 it is DCS that gives way, in both directions. This channel is erased by
    // default, so the case also shows that erased channels are normalised.
    morva.mstslv = 1;
    morva.ddec = morva.denc = 1;
    morva.ddec_code = morva.denc_code = 5;
    const Image img = encode_image(0);
    // mstslv sits in the top two bits of the control byte.
    EXPECT_EQ(img[block_at(0, BLK_CONTROL)] >> 6, 0);
    EXPECT_EQ(zepo.mstslv, 0);
    EXPECT_EQ(img[block_at(1, BLK_CONTROL)] >> 6, 1);
    // 0x00 means neither tone nor code. The flags in the record must be cleared as well, or the
    // model would disagree with the image it has just produced.
    EXPECT_EQ(slice(img, block_at(1, BLK_RXSQL), 2), (Image{0x00, 0x00}));
    EXPECT_EQ(morva.ddec, 0);
    EXPECT_EQ(morva.denc, 0);
}

TEST_F(TransTest, RxMarkIsRecomputedForEveryChannel)
{
    struct Case {
        std::uint8_t band;
        std::int32_t rxf;
        std::uint8_t mark;
    };
    // The values sit at the edges of the marked ranges, whose upper end is exclusive: 137643999 is
    // marked, 137644000 is not.
    const Case cases[] = {
        {1, 137615000, 1}, {1, 137620000, 1}, {1, 137643999, 1}, {1, 137644000, 0},
        {1, 172052999, 1}, {1, 161000000, 0}, {0, 450000000, 0},
        // Outside the UHF band the image carries 450 MHz, which is not marked.
        {0, 137620000, 0},
    };
    for (const Case& c : cases) {
        reset_model();
        BAND = c.band;
        CHDATA[4].rxf = c.rxf;      // channel 5 is erased: it is marked all the same
        // Starts at the opposite of the expected value, so an encoder that left the old mark alone
        // would fail.
        CHDATA[4].rxmark = 1 - c.mark;
        const Image img = encode_image(1);
        EXPECT_EQ(CHDATA[4].rxmark, c.mark) << c.rxf;
        // The shift binds tighter than the mask: this reads bit 4 of the options byte.
        EXPECT_EQ(img[block_at(4, BLK_OPTIONS)] >> 4 & 1, c.mark) << c.rxf;
    }
}

TEST_F(TransTest, FrequenciesSurviveTheKilohertzImage)
{
    BAND = 1;
    // The image keeps 161012 kHz and drops the 500 Hz. On decoding, 161012000 is 500 Hz from the
    // 12.5 kHz point 161012500 but 2000 Hz from the 10 kHz point 161010000, so the snap restores
    // the first.
    CHDATA[0].rxf = 161012500;
    CHDATA[0].txf = 161010000;
    // This channel is erased by default; its frequencies are carried all the same.
    CHDATA[1].rxf = 173987500;
    const Image img = encode_image(0);
    EXPECT_EQ(slice(img, block_at(0, BLK_RXF), 3), (Image{0x16, 0x10, 0x12}));
    reset_model();
    ASSERT_EQ(decode_clone(img.data(), 0), 0);
    EXPECT_EQ(CHDATA[0].rxf, 161012500);
    EXPECT_EQ(CHDATA[0].txf, 161010000);
    EXPECT_EQ(CHDATA[1].rxf, 173987500);
}

// ---- Decoder -------------------------------------------------------------------------------

// A model far from the defaults, so that a decode that wrongly went ahead would show.
void set_distinct_model()
{
    BAND = 1;
    PTT1 = 0;
    MSTINT = 250;
    CWAIT = 1;
    VERINFO = 321;
    // Both bands get values of their own, so a write to the wrong half of a table shows as well.
    SQFHI[0] = 4600;
    SQFHI[1] = 1700;
    TPLLW[1] = 7;
    std::strcpy(SERIAL, "ZYXWV");
    for (ChannelRecord& ch : CHDATA) {
        ch.erased = 0;
        ch.rxf = ch.txf = 162500000;
        ch.cdec_tone = 30;
    }
    // The snapshot comparison covers these buffers too, so a decoder that touched them before
    // refusing would be caught.
    CLONEBUFF[0] = 0x33;
    CHGBUFF[7] = 0x44;
}

TEST_F(TransTest, RejectedImageChangesNothing)
{
    struct Case {
        const char* behaviour;
        std::function<void(Image&)> spoil;
        int radio_form;
    };
    // The first five cases leave a checksum that no longer matches. The two header cases repair
    // both sums, so only the test of the first byte can refuse them.
    const Case cases[] = {
        {"checksum 1 one off, file", [](Image& i) { ++i[IMG_SUM1]; }, 0},
        {"checksum 1 one off, radio", [](Image& i) { --i[IMG_SUM1]; }, 1},
        {"channel byte changed under checksum 1", [](Image& i) { ++i[block_at(3, BLK_RXF)]; }, 1},
        {"checksum 2 wrong, file", [](Image& i) { ++i[IMG_SUM2]; }, 0},
        {"standby byte changed under checksum 2", [](Image& i) { ++i[IMG_STANDBY + 5]; }, 0},
        {"header byte, both sums right, file", [](Image& i) { i[HDR_HEADER] = 0x5B; fix_checksums(i); }, 0},
        {"header byte, both sums right, radio", [](Image& i) { i[HDR_HEADER] = 0x00; fix_checksums(i); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        reset_model();
        Image img = encode_image(c.radio_form);
        c.spoil(img);
        // Changed after encoding, so that the image and the model differ and a partial load cannot
        // go unnoticed.
        set_distinct_model();
        const ModelSnapshot before = capture_model();
        EXPECT_EQ(decode_clone(img.data(), c.radio_form), 1);
        EXPECT_EQ(model_differences(before, capture_model()), "");
    }
}

TEST_F(TransTest, IrregularitiesOutsideTheChecksAreAccepted)
{
    struct Case {
        const char* behaviour;
        std::function<void(Image&)> change;
        int radio_form;
    };
    // Each irregularity lies where the decoder does not look: checksum 2 and what surrounds it
    // count only in the file form, and neither the end mark nor the mode byte is tested. The mode
    // byte is under checksum 1, so that case must repair the sums.
    const Case cases[] = {
        {"checksum 2 wrong, radio", [](Image& i) { ++i[IMG_SUM2]; }, 1},
        {"garbage after byte 352, radio", [](Image& i) { std::fill(i.begin() + 353, i.end(), 0xEE); }, 1},
        {"end mark wrong", [](Image& i) { i[IMG_END] = 0; }, 0},
        {"mode byte 0x00", [](Image& i) { i[HDR_MODE] = 0; fix_checksums(i); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        reset_model();
        // Built in the file form even for the radio cases, so the bytes after checksum 1 are not
        // just zeros.
        Image img = encode_image(0);
        c.change(img);
        set_distinct_model();
        EXPECT_EQ(decode_clone(img.data(), c.radio_form), 0);
        // The band was 1 and the interval 250 before the call: these values can only come from the
        // image.
        EXPECT_EQ(BAND, 0);
        EXPECT_EQ(MSTINT, 180);
    }
}

// Bytes patched into the default file image and what the decoder makes of them.
struct DecodeCase {
    // `bytes` overwrites the image from `offset` on, and `check` looks at the model after the
    // decode.
    const char* behaviour;
    int offset;
    Image bytes;
    std::function<void()> check;
};

TEST_F(TransTest, DecoderRepairsAndTakesFields)
{
    const ChannelRecord& ch = CHDATA[0];
    const ChannelRecord& ch2 = CHDATA[1];
    // The master interval is stored times 100 and the division drops the rest: 30099 gives 300,
    // while 30100 gives 301, is out of range and becomes 180. BCD nibbles are weighted without a
    // check, so 0xFF 0x0A is 15000 + 1500 + 0 + 10 = 16510. Tone and code indexes past their
    // tables become 0: 0x30 is 48 - 1 = 47, one beyond the last tone.
    const DecodeCase cases[] = {
        {"master interval 18000", HDR_MSTINT, {0x46, 0x50}, [] { EXPECT_EQ(MSTINT, 180); }},
        {"master interval 12000", HDR_MSTINT, {0x2E, 0xE0}, [] { EXPECT_EQ(MSTINT, 120); }},
        {"master interval 11999", HDR_MSTINT, {0x2E, 0xDF}, [] { EXPECT_EQ(MSTINT, 180); }},
        {"master interval 30100", HDR_MSTINT, {0x75, 0x94}, [] { EXPECT_EQ(MSTINT, 180); }},
        {"master interval 30099", HDR_MSTINT, {0x75, 0x93}, [] { EXPECT_EQ(MSTINT, 300); }},
        {"timer word", HDR_ETXTIME, {0xFF, 0xFF}, [] { EXPECT_EQ(ETXTIME, 65535); }},
        {"ROM version", HDR_ROMVER, {0x01, 0x11}, [] { EXPECT_EQ(VERINFO, 111); }},
        {"own image has version 0", HDR_ROMVER, {0x00, 0x00}, [] { EXPECT_EQ(VERINFO, 0); }},
        {"BCD nibbles taken unchecked", HDR_SQFLW, {0xFF, 0x0A}, [] { EXPECT_EQ(SQFLW[0], 16510); }},
        {"power levels in BCD", HDR_TXPWR, {0x02, 0x50}, [] { EXPECT_EQ(TXPWR[0], 2); EXPECT_EQ(TXPWR[1], 50); }},
        {"serial takes 10 characters", HDR_SERIAL, {'A', 'B', 0, 'C'},
         [] { EXPECT_EQ(std::memcmp(SERIAL, "AB\0C567890", 11), 0); }},
        {"flags", HDR_FLAGS, {0x1E}, [] {
             // 0x1E has the top three bits clear, which gives band 0 and both PTT flags off, and
             // bits 4 to 1 set for the four options below.
             EXPECT_EQ(BAND, 0); EXPECT_EQ(PTT1, 0); EXPECT_EQ(PTT2, 0); EXPECT_EQ(PREEMP, 1);
             EXPECT_EQ(DEEMP, 1); EXPECT_EQ(EXTMCLV, 1); EXPECT_EQ(EXTMDLV, 1); }},
        {"receive squelch 0x30: tone index 47 becomes 0", block_at(0, BLK_RXSQL), {0x30},
         [&] { EXPECT_EQ(ch.cdec, 1); EXPECT_EQ(ch.cdec_tone, 0); EXPECT_EQ(ch.ddec, 0); }},
        {"receive squelch 0xE8: code 104 becomes 0", block_at(0, BLK_RXSQL), {0xE8},
         [&] { EXPECT_EQ(ch.ddec, 1); EXPECT_EQ(ch.ddec_code, 0); EXPECT_EQ(ch.cdec, 0); }},
        {"receive squelch 0x01: 67.0 Hz", block_at(0, BLK_RXSQL), {0x01},
         [&] { EXPECT_EQ(ch.cdec, 1); EXPECT_EQ(ch.cdec_tone, 0); }},
        {"receive squelch 0x2F: tone 46", block_at(0, BLK_RXSQL), {0x2F},
         [&] { EXPECT_EQ(ch.cdec, 1); EXPECT_EQ(ch.cdec_tone, 46); }},
        {"transmit squelch 0xE7: code 103", block_at(0, BLK_TXSQL), {0xE7},
         [&] { EXPECT_EQ(ch.denc, 1); EXPECT_EQ(ch.denc_code, 103); EXPECT_EQ(ch.cenc, 0); }},
        {"msdcs 0xFF becomes 0", block_at(0, BLK_MSDCS), {0xFF}, [&] { EXPECT_EQ(ch.msdcs, 0); }},
        {"standby 0x00 gives tone 0", IMG_STANDBY, {0x00}, [&] { EXPECT_EQ(ch.cdec_tone, 0); }},
        {"standby 0x2F gives tone 46", IMG_STANDBY + 1, {0x2F}, [&] { EXPECT_EQ(ch.cenc_tone, 46); }},
        {"standby 0xE8 gives code 0", IMG_STANDBY + 2, {0xE8, 0x85},
         [&] { EXPECT_EQ(ch2.ddec_code, 0); EXPECT_EQ(ch2.denc_code, 5); EXPECT_EQ(ch2.cenc_tone, 0); }},
        {"ZEPO 0x8 is rx", block_at(0, BLK_ZEPO), {0x58},
         [&] { EXPECT_EQ(ch.zepomode, 1); EXPECT_EQ(ch.zepoint, 0); }},
        {"ZEPO 0x6 without bit 3 is off", block_at(0, BLK_ZEPO), {0x56},
         [&] { EXPECT_EQ(ch.zepomode, 0); EXPECT_EQ(ch.zepoint, 0); }},
        {"ZEPO 0xE is tx 25 s", block_at(0, BLK_ZEPO), {0x5E},
         [&] { EXPECT_EQ(ch.zepomode, 2); EXPECT_EQ(ch.zepoint, 1); }},
        {"ZEPO 0xD: interval only with tx bit", block_at(0, BLK_ZEPO), {0x5D},
         [&] { EXPECT_EQ(ch.zepomode, 1); EXPECT_EQ(ch.zepoint, 0); }},
        {"master tone 832.5 Hz", block_at(0, BLK_MTONE), {0x08, 0x32, 0x53}, [&] { EXPECT_EQ(ch.mtone, 0); }},
        {"master tone 0 means 847.5 Hz", block_at(0, BLK_MTONE), {0x00, 0x00, 0x03}, [&] { EXPECT_EQ(ch.mtone, 1); }},
        {"erased channel 1 comes in use", block_at(0, BLK_CHNO), {0x81},
         [&] { EXPECT_EQ(ch.erased, 0); EXPECT_EQ(ch.chno, 1); }},
        {"channel 2 in use", block_at(1, BLK_CHNO), {0x02}, [&] { EXPECT_EQ(ch2.erased, 0); }},
        {"chno taken as it comes", block_at(1, BLK_CHNO), {0xFF},
         [&] { EXPECT_EQ(ch2.erased, 1); EXPECT_EQ(ch2.chno, 85); }},
        {"channel bits", block_at(0, BLK_FLAGS), {0xFF, 0xFF},
         [&] { EXPECT_EQ(ch.trunk + ch.cblip + ch.mblmon + ch.mblmic, 4); EXPECT_EQ(ch.micctrl, 3);
               // Two-bit fields are taken as they come: 3 is accepted here, although the random
               // models elsewhere stop at 2.
               EXPECT_EQ(ch.dcstype + ch.ddectype, 2); EXPECT_EQ(ch.mstslv, 3); EXPECT_EQ(ch.extctrl, 3);
               EXPECT_EQ(ch.pritmr, 15); }},
        {"options byte, reserved not read", block_at(0, BLK_OPTIONS), {0x5F},
         [&] { EXPECT_EQ(ch.wide, 0); EXPECT_EQ(ch.encrypt, 1); EXPECT_EQ(ch.mod, 0); EXPECT_EQ(ch.rxmark, 1);
               // 0x5F is 0101 1111: the upper nibble gives the four options, from bit 7 down, and
               // the lower one is dropped, so reserved stays 0.
               EXPECT_EQ(ch.reserved, 0); }},
        {"txpwrlv in BCD, no range test", block_at(0, BLK_TXPWRLV), {0x12}, [&] { EXPECT_EQ(ch.txpwrlv, 12); }},
        {"frequency 16 10 12", block_at(0, BLK_RXF), {0x16, 0x10, 0x12}, [&] { EXPECT_EQ(ch.rxf, 161012500); }},
        {"frequency 45 00 00", block_at(0, BLK_TXF), {0x45, 0x00, 0x00}, [&] { EXPECT_EQ(ch.txf, 450000000); }},
        {"frequency outside the band loaded as snapped", block_at(0, BLK_RXF), {0x99, 0x99, 0x99},
         [&] { EXPECT_EQ(ch.rxf, 999990000); }},
        {"frequency with hex nibbles", block_at(0, BLK_RXF), {0xFF, 0xFF, 0xFF},
         [&] { EXPECT_EQ(ch.rxf, 999990000); }},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.behaviour);
        reset_model();
        Image img = encode_image(0);
        std::copy(c.bytes.begin(), c.bytes.end(), img.begin() + c.offset);
        // The patch changes a sum, and the decoder would refuse the image before reaching the
        // field under test.
        fix_checksums(img);
        // The model is moved away from the defaults, so most checks pass only if the decoder
        // really wrote the field.
        set_distinct_model();
        // The default standby area would overwrite the inactive tones and codes that a patched
        // block sets, so blocks and header are read in the radio form.
        const int radio_form = c.offset < IMG_SUM1 ? 1 : 0;
        ASSERT_EQ(decode_clone(img.data(), radio_form), 0);
        c.check();
    }
}

TEST_F(TransTest, VhfImageReplacesOnlyVhfEntries)
{
    BAND = 1;
    // Index 1 is the VHF entry of the tables by band; in the tables by power level VHF starts at
    // 4, so entry 5 is its second level.
    SQFHI[1] = 1650;
    TPLHI[5] = 99;
    const Image img = encode_image(0);
    reset_model();
    // UHF entries set after the encode. The image does not carry them, so they have to survive the
    // decode.
    SQFHI[0] = 4700;
    TPLHI[1] = 11;
    ASSERT_EQ(decode_clone(img.data(), 0), 0);
    EXPECT_EQ(BAND, 1);
    EXPECT_EQ(SQFHI[1], 1650);
    EXPECT_EQ(TPLHI[5], 99);
    EXPECT_EQ(SQFHI[0], 4700);
    EXPECT_EQ(TPLHI[1], 11);
    // The default of 450 MHz was outside the band when encoded, so the VHF default was written and
    // is what comes back.
    EXPECT_EQ(CHDATA[0].rxf, 161000000);
}

TEST_F(TransTest, RadioFormLeavesInactiveSidesAtIndex0)
{
    ChannelRecord& ch = CHDATA[0];
    ch.cdec_tone = 12;   // off, so only the standby area would carry it
    ch.ddec = 1;
    ch.ddec_code = 40;
    ch.cenc = 1;
    ch.denc_code = 77;
    // One file image serves both reads; only the form passed to the decoder differs.
    const Image img = encode_image(0);
    reset_model();
    ASSERT_EQ(decode_clone(img.data(), 1), 0);
    EXPECT_EQ(ch.ddec_code, 40);
    // The tone was only in the standby area, which the radio form does not read, so it falls back
    // to index 0 and not to the 12 set before.
    EXPECT_EQ(ch.cdec_tone, 0);
    EXPECT_EQ(ch.denc_code, 0);
    // Needed so that the 12 and 77 below can come only from the standby area.
    reset_model();
    ASSERT_EQ(decode_clone(img.data(), 0), 0);
    EXPECT_EQ(ch.cdec_tone, 12);
    EXPECT_EQ(ch.denc_code, 77);
}

// Channel fields the image does not carry come back at their defaults, not left from before.
TEST_F(TransTest, AcceptedImageReplacesEveryChannelField)
{
    const Image img = encode_image(0);
    // Fills each record byte by byte, so that fields without a place in the image are wrong too.
    for (ChannelRecord& ch : CHDATA) std::memset(&ch, 0x77, sizeof ch);
    ASSERT_EQ(decode_clone(img.data(), 0), 0);
    ModelSnapshot expected = capture_model();
    // The snapshot holds the decoded model. The image was made from the defaults, so setting the
    // channels up afresh must change nothing.
    init_chdata();
    EXPECT_EQ(model_differences(expected, capture_model()), "");
}

}  // namespace
