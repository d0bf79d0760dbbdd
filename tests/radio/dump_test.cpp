// The hex dump of the radio form: its lines and sums for the default model.
#include "radio/dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../headless.h"
#include "radio/model.h"
#include "radio/trans.h"

namespace {

class HexDump : public HeadlessTest {
protected:
    std::uint8_t image[CLONE_SIZE];
    void SetUp() override
    {
        HeadlessTest::SetUp();
        encode_clone(image, 1);
    }
};

TEST_F(HexDump, DefaultImageRowsAndSums)
{
    const DumpSums sums = dump_sums(image);
    EXPECT_EQ(dump_heading().size(), 58u);
    EXPECT_EQ(dump_row(image, 0, sums), "000: 5A 60 44 30 12 80 00 C8  12 C0 07 D0 00 06 00 C8 | FF");
    // Checksum 1 at offset 352 is the last byte shown; above it the cells are blank and count 0.
    EXPECT_EQ(dump_row(image, 0x16, sums), "160: E4" + std::string(47, ' ') + "| E4");
    EXPECT_EQ(dump_row(image, 0x17, sums), "170: " + std::string(49, ' ') + "| 00");
    EXPECT_EQ(dump_rule(), std::string(54, '-') + "+---");
    // Bytes 0 to 352 hold checksum 1 twice over: once summed in the others, once as itself.
    EXPECT_EQ(sums.total, 0xC8);
    const std::string sum_line = dump_sum_line(sums);
    EXPECT_EQ(sum_line.size(), 58u);
    EXPECT_EQ(sum_line.substr(0, 5), "Sum: ");
    EXPECT_EQ(sum_line.substr(54), "| C8");
    EXPECT_EQ(sum_line[54 - 1 - 8 * 3 - 1], ' ');   // the extra blank after the eighth column

    int column0 = 0;
    for (int offset = 0; offset < CLONE_RADIO_SIZE; offset += 16) column0 += image[offset];
    EXPECT_EQ(sums.column[0], column0 % 256);
    char first[4];
    std::snprintf(first, sizeof first, "%02X", sums.column[0]);
    EXPECT_EQ(sum_line.substr(5, 2), first);
}

TEST_F(HexDump, BytesAboveTheRadioFormNeverCount)
{
    image[CLONE_RADIO_SIZE] = 0x55;   // file-form bytes must not leak into the view
    image[CLONE_SIZE - 1] = 0x77;
    const DumpSums sums = dump_sums(image);
    EXPECT_EQ(sums.row[0x16], 0xE4);
    EXPECT_EQ(sums.row[0x17], 0x00);
    EXPECT_EQ(sums.total, 0xC8);
}

}  // namespace
