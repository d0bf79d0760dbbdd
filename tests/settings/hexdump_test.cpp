// The hex dump's two pages over the screen.
#include "settings/hexdump.h"

#include <gtest/gtest.h>

#include <string>

#include "../headless.h"
#include "channel/cframe.h"
#include "platform/console.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "standins/keyscript.h"

namespace {

using HexDumpView = HeadlessTest;

TEST_F(HexDumpView, PagesSwitchOnAnyKeyAndEscLeaves)
{
    cedit_box();
    // This cell is read before the dump draws over it, and the comparison after data_dump() shows
    // that leaving gives the screen back.
    const ConCell corner = con_cell(10, 8);
    // The whole script is queued first because data_dump() returns only at Esc. A check runs when
    // the script reaches it, so it sees the page that the key before it brought up.
    kbd_script_check([] {
        EXPECT_EQ(con_text(13, 8, 17), " EEPROM HEX DUMP ");
        EXPECT_EQ(con_text(47, 23, 24), " Push a key to continue ");
        EXPECT_EQ(con_text(12, 10, 58), "000: 5A 60 44 30 12 80 00 C8  12 C0 07 D0 00 06 00 C8 | FF");
        EXPECT_EQ(con_text(12, 22, 4), "0C0:");
        EXPECT_EQ(con_cell(12, 10).attr, ATTR_REVERSE);
    });
    kbd_script_key(KEY_SPACE);
    kbd_script_check([] {
        EXPECT_EQ(con_text(47, 23, 24), " Push a key to previous ");
        EXPECT_EQ(con_text(12, 10, 4), "0D0:");
        EXPECT_EQ(con_text(12, 20, 4), "170:");
        EXPECT_EQ(con_text(12, 21, 58), std::string(54, '-') + "+---");
        EXPECT_EQ(con_text(12, 22, 58).substr(54), "| C8");
    });
    kbd_script_key(KEY_F1);
    kbd_script_check([] { EXPECT_EQ(con_text(12, 10, 4), "000:"); });
    kbd_script_key(KEY_ENTER);
    kbd_script_check([] { EXPECT_EQ(con_text(12, 22, 58).substr(54), "| C8"); });   // same sums again
    kbd_script_key(KEY_ESC);
    data_dump();
    EXPECT_EQ(kbd_script_left(), 0);
    EXPECT_EQ(con_cell(10, 8), corner);
}

}  // namespace
