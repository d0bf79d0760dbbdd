// Base of the tests that drive the editor's own code: the headless screen, the start-up model,
// an empty help index, the fake clock and a scripted keyboard, all put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "radio/model.h"
#include "screen/help.h"
#include "standins/keyscript.h"
#include "standins/standins.h"

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        con_reset();
        reset_model();
        clear_help_index();
        clock_use_fake(true);
        kbd_script_begin();
        names_utf8_set(false);   // names byte for byte, whatever the locale the tests run in
    }

    void TearDown() override
    {
        kbd_script_end();
        names_utf8_set(false);
        clock_use_fake(false);
        clear_help_index();
        reset_model();
        con_reset();
    }
};
