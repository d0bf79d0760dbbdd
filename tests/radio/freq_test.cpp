// Snapping onto the 10 kHz / 12.5 kHz raster.
#include "radio/freq.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "radio/model.h"

namespace {

struct SnapCase {
    const char* behaviour;
    std::int32_t in;
    std::int32_t out;
};

const SnapCase SNAP_CASES[] = {
    {"12.5 kHz point unchanged", 161012500, 161012500},
    {"10 kHz point unchanged", 161000000, 161000000},
    {"VHF lower limit unchanged", 134000000, 134000000},
    {"VHF upper limit unchanged", 174000000, 174000000},
    {"UHF lower limit unchanged", 450000000, 450000000},
    {"UHF upper limit unchanged", 512000000, 512000000},
    {"nearer 12.5 kHz point wins", 161012000, 161012500},
    {"10 kHz candidate rounds half up, 12.5 kHz nearer", 161015000, 161012500},
    {"tie at 1250 Hz goes to 10 kHz", 161011250, 161010000},
    {"tie at 5000 Hz goes to 10 kHz", 161005000, 161010000},
    {"typed 450.12345 MHz", 450123450, 450125000},
    {"kHz from the image restores 500 Hz", 161012000, 161012500},
    {"87.5 kHz residue from the image", 161087000, 161087500},
    {"ceiling", 999999999, 999990000},
    {"half step below the ceiling", 999995000, 999990000},
    {"zero", 0, 0},
    // Far beyond any band: the half-step test must not overflow near the 32-bit limit.
    {"first value whose half step overflowed", 2147480000, 999990000},
    {"largest int32", std::numeric_limits<std::int32_t>::max(), 999990000},
    // Division truncates towards zero, so negative values go towards zero.
    {"small negative", -9000, 0},
    {"smallest int32", std::numeric_limits<std::int32_t>::min(), -2147480000},
};

class FreqTest : public ::testing::Test {
protected:
    void SetUp() override { reset_model(); }
    void TearDown() override { reset_model(); }
};

TEST_F(FreqTest, SnapsToNearestRasterPoint)
{
    for (const SnapCase& c : SNAP_CASES) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(set_freq_ref(c.in), c.out) << c.in;
    }
}

// Every result lies on the raster and a second snap changes nothing.
TEST_F(FreqTest, ResultIsOnRasterAndStable)
{
    for (std::int32_t f = 160990000; f <= 161060000; f += 250) {
        const std::int32_t r = set_freq_ref(f);
        EXPECT_TRUE(r % 10000 == 0 || r % 12500 == 0) << f << " -> " << r;
        EXPECT_LE(r - f, 5000) << f;
        EXPECT_GE(r - f, -5000) << f;
        EXPECT_EQ(set_freq_ref(r), r) << f;
    }
}

}  // namespace
