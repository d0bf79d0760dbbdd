// Differences between two images: named fields first, then bytes no field shows, and the fields
// still named when the second image came back from a radio with a damaged byte.
#include "shell/datadiff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/console.h"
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
        {"the ROM version", HDR_ROMVER + 1, 0x11, "ROM version byte 1", "00", "11"},
        {"the header itself", IMG_HEADER, 0x5B, "header byte 0x000", "5A", "5B"},
        {"the mode byte", HDR_MODE, MODE_FACTORY, "mode byte", "FF (user)", "96 (factory, /F)"},
        {"a mode byte of no mode", HDR_MODE, 0x00, "mode byte", "FF (user)", "00"},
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

TEST_F(DataDiff, BytesNoFieldShowsAreNamedAfterTheFields)
{
    // A changed channel must not hide the mode byte or a reserved byte that changed with it;
    // the checksums that follow from the change are still left out.
    b[IMG_CHANNELS + BLK_SQLOFST] = 7;
    b[HDR_MODE] = MODE_DEALER;
    b[HDR_RSV0012] = 1;
    b[IMG_SUM1] = image_sum(b, 0, IMG_SUM1 - 1);
    std::string listed;
    for (const auto& c : image_changes(a, b, 1)) listed += c.name + ": " + c.before + " -> " + c.after + "\n";
    EXPECT_EQ(listed, "channel 01 sqlofst: 0 -> 7\n"
                      "header byte 0x012: 00 -> 01\n"
                      "mode byte: FF (user) -> 69 (dealer, /P)\n");

    // The file form's last byte is no byte of the radio's image.
    std::uint8_t file_a[CLONE_SIZE], file_b[CLONE_SIZE];
    encode_clone(file_a, 0);
    std::memcpy(file_b, file_a, sizeof file_b);
    file_b[IMG_END] = 0x5B;
    const std::vector<DataChange> end = image_changes(file_a, file_b, 0);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].name + ": " + end[0].before + " -> " + end[0].after, "end mark: 5A -> 5B");
}

TEST_F(DataDiff, FormFieldsAreNamedAsTheFormsLabelThem)
{
    ETXTIME = 350;
    SQFHI[0] = 5025;
    TPLMD[2] = 0xA5;
    ConCell before[CON_COLS * CON_ROWS], after[CON_COLS * CON_ROWS];
    con_gettext(1, 1, CON_COLS, CON_ROWS, before);
    std::vector<DataField> fields = data_fields();
    con_gettext(1, 1, CON_COLS, CON_ROWS, after);
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(after))) << "the screen is put back";
    auto value_of = [&](const std::string& name) {
        for (const auto& f : fields)
            if (f.name == name) return f.value;
        return std::string("(none)");
    };
    EXPECT_EQ(value_of("PTT1 State"), "High");
    EXPECT_EQ(value_of("E-TX Time"), "350(ms)");
    EXPECT_EQ(value_of("Band"), "UHF");
    EXPECT_EQ(value_of("Serial No."), "1234567890");
    EXPECT_EQ(value_of("Squelch Frequency High"), "502.5MHz");
    EXPECT_EQ(value_of("Squelch Threshold Low"), "55(37h)");
    EXPECT_EQ(value_of("Tx Power Freuency Low"), "450.0MHz");
    EXPECT_EQ(value_of("Pwr 1"), "5.0W");
    EXPECT_EQ(value_of("Middle 3"), "165(A5h)");
    EXPECT_EQ(value_of("channel 01 rxf"), "450.00000");
    EXPECT_EQ(fields.front().name, "PTT1 State");   // in the order of the image: the header first
}

TEST(PlanChanges, LeaveOutWhatTheRadioKeepsAsItsOwn)
{
    // The plan, and the backup of a radio programmed from it: its own serial number,
    // calibration and power table, the ROM version it reports, the mode it was written in.
    reset_model();
    CHDATA[1].erased = 0;
    std::uint8_t plan[CLONE_SIZE], radio[CLONE_SIZE];
    encode_clone(plan, 0);
    std::strcpy(SERIAL, "RB-0042");
    SQTHI[0] = 61;
    TPLLW[2] = 44;
    TXPWR[0] = 45;
    DEALER = 1;
    encode_clone(radio, 0);
    radio[HDR_ROMVER + 1] = 0x11;
    radio[IMG_SUM1] = image_sum(radio, 0, IMG_SUM1 - 1);
    reset_model();
    EXPECT_TRUE(plan_changes(plan, radio).empty());
    std::string plain;
    for (const auto& c : image_changes(plan, radio, 0)) plain += c.name + "; ";
    EXPECT_EQ(plain, "Serial No.; Squelch Threshold High; Pwr 1; Low 3; ROM version byte 1; mode byte; ")
        << "a plain comparison names them all";

    // A channel the radio holds otherwise is a difference; the radio's own still are not.
    radio[IMG_CHANNELS + IMG_BLOCK_SIZE + BLK_SQLOFST] = 7;
    radio[IMG_SUM1] = image_sum(radio, 0, IMG_SUM1 - 1);
    std::vector<DataChange> changes = plan_changes(plan, radio);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].name + ": " + changes[0].before + " -> " + changes[0].after, "channel 02 sqlofst: 0 -> 7");

    // A radio of the other band cannot take the plan at all.
    BAND = 1;
    encode_clone(radio, 0);
    reset_model();
    changes = plan_changes(plan, radio);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].name + ": " + changes[0].before + " -> " + changes[0].after, "Band: UHF -> VHF");
    reset_model();
}

}  // namespace
