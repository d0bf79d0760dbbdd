// Erasing and restoring channels, and the frequency entry with its band test and raster snap.
#include "grid_fixture.h"

#include <string>

#include "radio/tables.h"

namespace {

// Adds nothing to the grid fixture; it only groups these tests under a suite name of their own.
class FreqEdit : public GridTest {};

struct FreqCase {
    const char* name;
    // Copied to BAND before the entry; the cases use 0 with frequencies around 450 MHz and 1 with
    // those around 161 MHz.
    int band;
    std::int32_t rx_before;
    const char* keys;        // typed in the receive column, then Enter
    std::int32_t rx_after;   // also the transmit frequency
    bool invalid;            // "RX Frequency is not valid." and nothing changes
};

const FreqCase RX_CASES[] = {
    {"typed and snapped to 12.5 kHz", 0, 450000000, "45012345", 450125000, false},
    {"one digit completes to 004.00000", 0, 450000000, "4", 450000000, true},
    {"two digits right-aligned", 1, 161000000, "45", 161000000, true},
    {"point first keeps whole MHz", 0, 450000000, ".5", 450500000, false},
    {"digit then point rebuilds from old value", 1, 161000000, "1.", 161000000, false},
    {"digit then point takes leading digits", 1, 161000000, "5.0125", 165012500, false},
    {"full field shifts left", 0, 450000000, "450123456", 501237500, false},
    {"top of the band is valid", 0, 450000000, "51200000", 512000000, false},
    {"above the band by 10 Hz is not", 0, 450000000, "51200001", 450000000, true},
    {"below the VHF band", 1, 161000000, "13399999", 161000000, true},
};

TEST_F(FreqEdit, ReceiveFrequencyEntry)
{
    for (const auto& c : RX_CASES) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so each starts from a fresh model before its own band and
        // frequencies are set.
        init_chdata();
        BAND = static_cast<std::uint8_t>(c.band);
        CHDATA[0].rxf = CHDATA[0].txf = c.rx_before;
        // Sets transmit 5 kHz off, so that it shows whether an entry was accepted even if receive
        // ends where it began: "1." leaves rxf at 161 MHz but pulls txf back to it.
        CHDATA[0].txf = c.rx_before + 5000;
        kbd_script_key(KEY_RIGHT);
        type(c.keys);
        kbd_script_key(KEY_ENTER);
        if (c.invalid) {
            kbd_script_check([] {
                std::string box = con_text(1, 13, 80);
                EXPECT_NE(box.find("RX Frequency is not valid."), std::string::npos) << box;
            });
            // Closes the message box, so that the keys which end the run reach the grid.
            kbd_script_key(KEY_ESC);
        }
        run_cedit({});
        EXPECT_EQ(CHDATA[0].rxf, c.rx_after);
        EXPECT_EQ(CHDATA[0].txf, c.invalid ? c.rx_before + 5000 : c.rx_after);
    }
}

TEST_F(FreqEdit, FieldShowsTheTypedDigitsOverTheCell)
{
    kbd_script_key(KEY_RIGHT);
    // Places not typed yet are blank and the point stays put, so whole digits fill up from the
    // left until the third one.
    const char* shown[] = {"4  .     ", "45 .     ", "450.     ", "450.1    "};
    const char* keys = "4501";
    for (int i = 0; i < 4; ++i) {
        kbd_script_key(kbd_char_code(keys[i]));
        const char* expect = shown[i];
        // The point is at offset 3. Two digits leave the cursor at offset 2, the third takes it to
        // 4 and the fourth to 5.
        int cursor = i < 2 ? i + 1 : i + 2;   // the cursor jumps over the point
        kbd_script_check([expect, cursor] {
            EXPECT_EQ(con_text(7, 8, 9), expect);
            EXPECT_EQ(con_cell(7, 8).attr, ATTR_NORMAL);
            EXPECT_EQ(con_wherex(), 7 + cursor);
            EXPECT_EQ(con_get_cursor_shape(), 1);
            EXPECT_EQ(con_text(1, 25, 10), "1Help     ");
            EXPECT_EQ(con_text(71, 25, 10), "8Undo     ");
        });
    }
    kbd_script_key(KEY_BS);
    kbd_script_check([] { EXPECT_EQ(con_text(7, 8, 9), "450.     "); });
    kbd_script_key(KEY_BS);   // right behind the point: the last whole-number digit goes
    kbd_script_check([] { EXPECT_EQ(con_text(7, 8, 9), "45 .     "); });
    // The first two clear the 5 and the 4; the third finds the field empty and ends the entry,
    // which brings the stored value back.
    kbd_script_keys({KEY_BS, KEY_BS, KEY_BS});   // the last one cancels at the first position
    kbd_script_check([] { EXPECT_EQ(con_text(7, 8, 9), "450.00000"); });
    run_cedit({});
    EXPECT_EQ(CHDATA[0].rxf, 450000000);
}

TEST_F(FreqEdit, TransmitFrequencyLeavesReceiveAlone)
{
    // Channel 2 is still erased here, and two steps right lead from the number column to the
    // transmit column.
    kbd_script_keys({KEY_DOWN, KEY_RIGHT, KEY_RIGHT});
    type("45002500");
    kbd_script_key(KEY_ENTER);
    run_cedit({});
    EXPECT_EQ(CHDATA[1].txf, 450025000);
    EXPECT_EQ(CHDATA[1].rxf, 450000000);
    EXPECT_EQ(CHDATA[1].erased, 0);   // an accepted frequency restores the channel
}

// Tries three ways for an entry to fail in one run: Esc after two digits, Enter on a frequency
// outside the band, and F8 after one digit. None of them may restore the channel.
TEST_F(FreqEdit, CancelledOrInvalidEntryLeavesChannelErased)
{
    kbd_script_keys({KEY_DOWN, KEY_RIGHT});
    type("46");
    kbd_script_key(KEY_ESC);
    type("1");
    kbd_script_key(KEY_ENTER);
    kbd_script_key(KEY_ESC);   // the message box
    kbd_script_keys({kbd_char_code('4'), KEY_F8});
    run_cedit({});
    EXPECT_EQ(CHDATA[1].erased, 1);
    EXPECT_EQ(CHDATA[1].rxf, 450000000);
}

TEST_F(FreqEdit, SpaceErasesAndRestoresButNeverChannelOne)
{
    kbd_script_key(kbd_char_code(' '));   // channel 1, number column: nothing
    kbd_script_check([] { EXPECT_EQ(CHDATA[0].erased, 0); });
    // The first space restores the erased channel from the number column; the next one, sent from
    // the receive column, erases it again.
    kbd_script_keys({KEY_DOWN, kbd_char_code(' ')});
    // Row 9 is the second channel, whose number is replaced by dashes while it is erased.
    kbd_script_check([] { EXPECT_EQ(CHDATA[1].erased, 0); EXPECT_EQ(con_text(3, 9, 2), "02"); });
    kbd_script_keys({KEY_RIGHT, kbd_char_code(' ')});
    kbd_script_check([] { EXPECT_EQ(CHDATA[1].erased, 1); EXPECT_EQ(con_text(3, 9, 2), "--"); });
    kbd_script_keys({KEY_ENTER, KEY_BS, kbd_char_code('a')});   // nothing outside an entry
    run_cedit({});
    EXPECT_EQ(CHDATA[1].erased, 1);
}

}  // namespace
