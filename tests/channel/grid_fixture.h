// Shared set-up of the channel editor tests: the headless screen, the default model, a scripted
// keyboard and the fake clock; run_cedit drives the real editor loop and quits it at the end.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "../headless.h"
#include "channel/cdisp.h"
#include "channel/cedit.h"
#include "channel/cframe.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "radio/model.h"
#include "screen/frames.h"
#include "screen/help.h"
#include "screen/keys.h"
#include "standins/keyscript.h"

class GridTest : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        init_chdata();
        cedit_box();
    }

    // Scripts the keys, then F8 and Y (answering whichever quit question comes), and runs the loop.
    static void run_cedit(std::initializer_list<std::uint16_t> keys)
    {
        for (auto key : keys) kbd_script_key(key);
        kbd_script_keys({KEY_F8, kbd_char_code('y')});
        cedit();
        EXPECT_EQ(kbd_script_left(), 0) << "the editor stopped before the script ended";
    }

    static void type(const char* text) { kbd_script_text(text); }

    // Text of a grid row on screen from column x, `count` cells.
    static std::string cells(int x, int y, int count) { return con_text(x, y, count); }
    static std::string cell_of(int col, int channel, int width)
    {
        return con_text(grid_screen_column(col), GRID_TOP_ROW + channel, width);
    }
};
