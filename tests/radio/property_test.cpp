// Properties of the clone image over many generated cases (fixed seeds, so a failure repeats).
#include <gtest/gtest.h>

#include <random>

#include "radio/model.h"
#include "radio/model_snapshot.h"
#include "radio/tables.h"
#include "radio/trans.h"
#include "settings/form.h"
#include "tests/radio/image_helpers.h"
#include "tests/radio/random_channel.h"

namespace {

class PropertyTest : public ::testing::Test {
protected:
    void SetUp() override { reset_model(); }
    void TearDown() override { reset_model(); }

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    std::uint8_t pick8(int lo, int hi) { return static_cast<std::uint8_t>(pick(lo, hi)); }
    std::int16_t pick16(int lo, int hi) { return static_cast<std::int16_t>(pick(lo, hi)); }

    // Every field of the model at a value its editor or the decoder could leave there.
    void random_model()
    {
        BAND = random_band(rng);
        for (std::uint8_t* flag : {&PTT1, &PTT2, &PREEMP, &DEEMP, &EXTMCLV, &EXTMDLV}) *flag = pick8(0, 1);
        for (std::int32_t* timer : {&ETXTIME, &PTT2DT, &CWAIT, &PTTWAIT, &TRYCNT})
            *timer = pick(TYPED_VALUE_LOWEST, TYPED_VALUE_HIGHEST);
        MSTINT = pick16(MSTINT_LOWEST, MSTINT_HIGHEST);
        for (int b = 0; b < 2; ++b) {
            const int lo = FQMIN[b] / 100000, hi = FQMAX[b] / 100000;
            SQFLW[b] = pick16(lo, hi);
            SQFHI[b] = pick16(SQFLW[b], hi);
            TXPFLW[b] = pick16(lo, hi);
            TXPFHI[b] = pick16(TXPFLW[b], hi);
            for (std::uint8_t* t : {SQTHI, SQTMD, SQTLW, SQADJL, SQHSTL}) t[b] = pick8(0, 255);
        }
        for (std::uint8_t& p : TXPWR) p = pick8(WATT_LOWEST, WATT_HIGHEST);
        for (std::uint8_t* t : {TPLHI, TPLMD, TPLLW})
            for (int i = 0; i < 8; ++i) t[i] = pick8(0, 255);
        const int length = pick(0, SERIAL_LENGTH);
        for (int i = 0; i <= SERIAL_LENGTH; ++i) SERIAL[i] = i < length ? static_cast<char>(pick(0x20, 0x7E)) : '\0';
        VERINFO = pick16(0, 9999);
        DEALER = pick16(0, 1);
        FACTORY = pick16(0, 1);
        for (int i = 0; i < NUM_CHANNELS; ++i) CHDATA[i] = random_channel(rng, i, BAND);
    }

    // GoogleTest builds a new fixture for each test, so each starts again from this seed. A draw
    // added anywhere in a test shifts all the cases after it.
    std::mt19937 rng{58};
};

int bcd_digits_valid(std::uint8_t b) { return (b >> 4) < 10 && (b & 15) < 10; }

// What every image the encoder builds must look like, whatever the model held.
void expect_well_formed(const Image& img, int radio_form)
{
    EXPECT_EQ(img[HDR_HEADER], 0x5A);
    EXPECT_EQ(img[HDR_FLAGS] & 1, 0);
    EXPECT_EQ(img[IMG_SUM1], image_sum(img, 0, IMG_SUM1 - 1));
    const int band = img[HDR_FLAGS] >> 7;
    for (int i = 0; i < NUM_CHANNELS; ++i) {
        for (int f : {BLK_RXF, BLK_TXF}) {
            std::int32_t khz = 0;
            for (int d = 0; d < 3; ++d) {
                const std::uint8_t b = img[block_at(i, f + d)];
                ASSERT_TRUE(bcd_digits_valid(b)) << "channel " << i + 1;
                khz = khz * 100 + (b >> 4) * 10 + (b & 15);
            }
            // The image holds whole kHz, so a raster point ending in 500 Hz reads back lower:
            // 161012500 is stored as 161012. The 999 Hz allow for that cut.
            EXPECT_GE(khz * 1000, FQMIN[band] - 999);
            EXPECT_LE(khz * 1000, FQMAX[band]);
        }
        for (int s : {BLK_RXSQL, BLK_TXSQL}) {
            const std::uint8_t b = img[block_at(i, s)];
            // With bit 7 set the rest is a DCS index. Without it the byte is 0 for no tone or the
            // tone index plus 1, which is why CTC_COUNT itself is allowed.
            EXPECT_TRUE((b & 0x80) ? (b & 0x7F) < DCS_COUNT : b <= CTC_COUNT) << int(b);
        }
        EXPECT_EQ(img[block_at(i, BLK_OPTIONS)] & 15, 0);
        EXPECT_GE(img[block_at(i, BLK_MSDCS)], 0x80);
    }
    if (radio_form) {
        for (int i = IMG_SUM1 + 1; i < CLONE_SIZE; ++i) ASSERT_EQ(img[i], 0) << "byte " << i;
    } else {
        EXPECT_EQ(img[IMG_SUM2], image_sum(img, IMG_SUM1 + 1, IMG_SUM2 - 1));
        EXPECT_EQ(img[IMG_END], END_MARK);
    }
}

// Random bytes, with the checksums (and usually the first byte) made right half of the time: the
// decoder either refuses without touching anything or loads a model that encodes cleanly, and
// whose image survives a second round unchanged.
TEST_F(PropertyTest, AnyImageIsRefusedCleanlyOrLoadsIntoAWellFormedModel)
{
    int accepted = 0;
    for (int n = 0; n < 4000; ++n) {
        SCOPED_TRACE(n);
        reset_model();
        random_model();
        Image img(CLONE_SIZE);
        for (std::uint8_t& b : img) b = pick8(0, 255);
        // Random bytes would hardly ever pass the checks, so even rounds get correct sums, and
        // seven in eight of those the right first byte as well.
        if (n % 2 == 0) {
            if (pick(0, 7) != 0) img[HDR_HEADER] = 0x5A;
            fix_checksums(img);
        }
        const int radio_form = pick(0, 1);
        // Worked out here without the decoder. Checksum 2 counts only in the file form.
        const bool valid = img[HDR_HEADER] == 0x5A && img[IMG_SUM1] == image_sum(img, 0, IMG_SUM1 - 1) &&
                           (radio_form || img[IMG_SUM2] == image_sum(img, IMG_SUM1 + 1, IMG_SUM2 - 1));

        const ModelSnapshot before = capture_model();
        const int result = decode_clone(img.data(), radio_form);
        ASSERT_EQ(result, valid ? 0 : 1);
        if (result != 0) {
            ASSERT_EQ(model_differences(before, capture_model()), "");
            continue;
        }
        ++accepted;
        expect_well_formed(encode_image(1), 1);
        // The comparison starts from this image and not from the random one, whose out-of-range
        // values the decoder and encoder have already repaired.
        const Image first = encode_image(0);
        expect_well_formed(first, 0);
        ASSERT_EQ(decode_clone(first.data(), 0), 0);
        ASSERT_EQ(encode_image(0), first);
        // A fatal failure inside expect_well_formed leaves only that function, so the loop has to
        // stop itself.
        if (HasFailure()) return;
    }
    // About 2000 × 7/8 = 1750 images should pass, well above this floor.
    EXPECT_GT(accepted, 1000);  // the property must not hold only vacuously
}

// A model inside its ranges is carried whole: encoded, decoded and encoded again it gives the
// same bytes, in the file form and in the radio form.
TEST_F(PropertyTest, InRangeModelRoundTripsByteForByte)
{
    for (int n = 0; n < 4000; ++n) {
        SCOPED_TRACE(n);
        reset_model();
        random_model();
        const std::int16_t dealer = DEALER, factory = FACTORY;  // options, not in the image
        // This encode may normalise the model, and the radio image is then built from the
        // normalised values.
        const Image file = encode_image(0);
        const Image radio = encode_image(1);
        for (int radio_form : {0, 1}) {
            // Cleared so that whatever the second encode writes came from the image. The two
            // options select the mode byte, so they are put back by hand.
            reset_model();
            DEALER = dealer;
            FACTORY = factory;
            const Image& img = radio_form ? radio : file;
            ASSERT_EQ(decode_clone(img.data(), radio_form), 0);
            ASSERT_EQ(encode_image(radio_form), img) << "radio form " << radio_form;
        }
    }
}

}  // namespace
