// The one wait under the fake clock: the clock runs to the deadline or to the moment the serial
// stand-in delivers, keys come from the script, and a dry untimed key wait fails the test.
#include "platform/wait.h"

#include <gtest/gtest.h>

#include "../headless.h"
#include "../link/fake_radio.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "standins/keyscript.h"

namespace {

class WaitTest : public HeadlessTest {
protected:
    FakeRadio radio;
};

}  // namespace

TEST_F(WaitTest, TheClockRunsToTheDeadlineOrToTheNextByte)
{
    EXPECT_EQ(wait_input(WAIT_SERIAL, 500), 0u);
    EXPECT_EQ(clock_now_ms(), 500) << "nothing open: the deadline";
    ASSERT_EQ(serial_init(0, 0xE7) & SER_TIMEOUT, 0);
    radio.sim.faults.echo_delay_ns = 30'000'000;
    ASSERT_EQ(serial_send(0, 0x42) & SER_TIMEOUT, 0);
    EXPECT_EQ(wait_input(WAIT_SERIAL, 1000), unsigned{WAIT_SERIAL});
    EXPECT_EQ(clock_now_ms(), 530);
    EXPECT_EQ(serial_status(0) & SER_DATA_READY, SER_DATA_READY);
    EXPECT_EQ(wait_input(WAIT_SERIAL, 1000), unsigned{WAIT_SERIAL}) << "a byte waiting ends the wait at once";
    EXPECT_EQ(clock_now_ms(), 530);
    // A pause is a wait for nothing: the byte does not cut it short.
    wait_input(0, 2000);
    EXPECT_EQ(clock_now_ms(), 2530);
}

TEST_F(WaitTest, KeysComeFromTheScriptOnlyWhenWatched)
{
    kbd_script_key(KEY_SPACE);
    EXPECT_EQ(wait_input(WAIT_SERIAL, 100), 0u) << "a serial wait leaves the script alone";
    EXPECT_EQ(kbd_script_left(), 1);
    EXPECT_EQ(wait_input(WAIT_KEYS, -1), unsigned{WAIT_KEYS});
    EXPECT_EQ(kbd_read(), KEY_SPACE);
    EXPECT_EQ(wait_input(WAIT_KEYS, 300), 0u);
    EXPECT_EQ(clock_now_ms(), 400);
    EXPECT_THROW(wait_input(WAIT_KEYS, -1), KeyScriptDry);
}
