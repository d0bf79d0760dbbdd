// Differences between two images: named fields first, then bytes no field shows, and the fields
// still named when the second image came back from a radio with a damaged byte.
#include "shell/datadiff.h"

#include <gtest/gtest.h>

#include <cstring>

#include "radio/model.h"
#include "radio/trans.h"

namespace {

class DataDiff : public ::testing::Test {
protected:
    std::uint8_t a[CLONE_SIZE] = {}, b[CLONE_SIZE] = {};
    void SetUp() override
    {
        reset_model();
        CHDATA[1].erased = 0;
        encode_clone(a, 1);
        std::memcpy(b, a, sizeof b);
        reset_model();
    }
    void TearDown() override { reset_model(); }
};

TEST_F(DataDiff, ARadioFormWithOneChangedByte)
{
    struct Case { const char* name; int offset; std::uint8_t value; const char* field; const char* before; const char* after; };
    const Case cases[] = {
        // BCD kHz: 450000 becomes 460000; the radio kept its checksum from the write
        {"a frequency digit, checksum stale", IMG_CHANNELS + IMG_BLOCK_SIZE + BLK_RXF, 0x46, "channel 02 rxf", "450.00000", "460.00000"},
        {"a squelch offset", IMG_CHANNELS + BLK_SQLOFST, 7, "channel 01 sqlofst", "0", "7"},
        {"a reserved byte", HDR_RSV0012, 1, "header byte 0x012", "00", "01"},
        {"the header itself", IMG_HEADER, 0x5B, "header byte 0x000", "5A", "5B"},
        {"only the checksum", IMG_SUM1, 0, "checksum 1", nullptr, "00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::memcpy(b, a, sizeof b);
        b[c.offset] = c.value;
        std::vector<DataChange> changes = image_changes(a, b, 1);
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes[0].name, c.field);
        if (c.before) {
            EXPECT_EQ(changes[0].before, c.before);
        }
        EXPECT_EQ(changes[0].after, c.after);
        EXPECT_EQ(changes.size(), 1u);
    }
    EXPECT_TRUE(image_changes(a, a, 1).empty());
}

}  // namespace
