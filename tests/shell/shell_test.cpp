// The start-up title box (the options are in the argument table of batch_test, with the commands).
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../headless.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "radio/model.h"
#include "screen/help.h"
#include "standins/keyscript.h"

namespace {

class Shell : public HeadlessTest {};

TEST_F(Shell, TitleBoxCentredAndEndedByAKey)
{
    kbd_script_check([] {
        EXPECT_EQ(con_text(27, 9, 26), "EEPROM DATA EDITOR <KT-58>");
        EXPECT_EQ(con_text(34, 13, 12), "Version 1.11");
        EXPECT_EQ(con_cell(14, 7).ch, 0xDA);
        EXPECT_EQ(con_cell(66, 15).ch, 0xD9);
        EXPECT_EQ(con_cell(40, 11).attr, 0x70);
        std::string notice = con_text(15, 11, 51);
        EXPECT_NE(notice, std::string(51, ' '));
    });
    kbd_script_key(kbd_char_code('q'));
    std::int64_t t0 = clock_seconds();
    startup_title();
    EXPECT_EQ(clock_seconds(), t0);   // the key ended the wait at once
    EXPECT_EQ(kbd_read(), 0);         // and was consumed
    EXPECT_EQ(con_text(14, 9, 53), std::string(53, ' '));
    EXPECT_EQ(con_get_attr(), 0x07);
}

TEST_F(Shell, TitleBoxWaitsUpToFiveSeconds)
{
    std::int64_t t0 = clock_seconds();
    startup_title();
    EXPECT_GE(clock_seconds() - t0, 4);
    EXPECT_LE(clock_seconds() - t0, 5);
}

}  // namespace
