// The five port operations on the fake device: each status bit, the port COM_PORT selects, the
// bounded send, and the open and close helpers of start-up, shutdown and the COM switch.
#include "link/pc98sys.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

#include "../headless.h"
#include "fake_radio.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "radio/model.h"

namespace {

// Runs the port operations against a fake device whose faults each test sets through the radio
// member, then compares their return values with what the device recorded. A return of 0 means
// success and 1 failure, and results come back through reference arguments. Both COM entries of
// the shared ENVIRONMENT are cleared around each test, so the default device paths apply and a
// path set by one test does not reach the next.
class PortTest : public HeadlessTest {
protected:
    FakeRadio radio;

    void SetUp() override
    {
        HeadlessTest::SetUp();
        ENVIRONMENT.com[0].reset();
        ENVIRONMENT.com[1].reset();
    }
    void TearDown() override
    {
        ENVIRONMENT.com[0].reset();
        ENVIRONMENT.com[1].reset();
        HeadlessTest::TearDown();
    }
};

}  // namespace

TEST_F(PortTest, StatusBitsOfEachOperation)
{
    // Faults that the open itself must meet go in before_open. Stray bytes go in after_open,
    // because configuring the device drops whatever has already arrived. Strays carry index -1, so
    // line_errors[-1] marks them: a framing error on 0x42 reaches the port as FF 00 42, and the
    // expected byte is 0, not 0x42.
    struct Case {
        const char* name;
        std::function<void(FakeRadio&)> before_open;
        std::function<void(FakeRadio&)> after_open;
        int init, len, ready, rx, byte;
    };
    const Case cases[] = {
        {"idle line", {}, {}, 0, 0, 0, 1, 0},
        {"a byte waiting", {}, [](FakeRadio& r) { r.stray({0x42}); }, 0, 0, 1, 0, 0x42},
        {"a byte 0xFF waiting", {}, [](FakeRadio& r) { r.stray({0xFF}); }, 0, 0, 1, 0, 0xFF},
        {"framing error", {}, [](FakeRadio& r) { r.line_errors[-1] = SER_FRAMING; r.stray({0x42}); }, 0, 1, 1, 1, 0},
        {"break", {}, [](FakeRadio& r) { r.line_errors[-1] = SER_BREAK; r.stray({0x00}); }, 0, 1, 1, 1, 0},
        {"overrun", {}, [](FakeRadio& r) { r.line_errors[-1] = SER_OVERRUN; r.stray({0x42}); }, 0, 1, 1, 1, 0},
        {"DSR off: no interface box", [](FakeRadio& r) { r.dsr = false; }, {}, 1, 1, 0, 1, 0},
        {"no modem lines: DSR counts as on", [](FakeRadio& r) { r.lineless = true; }, {}, 0, 0, 0, 1, 0},
        {"no device", [](FakeRadio& r) { r.open_error = ENOENT; }, {}, 1, 1, 0, 1, 0},
        {"device gone", {}, [](FakeRadio& r) { r.vanish_after = 0; }, 0, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes both ports and clears the last case's faults, so it has to come before
        // before_open.
        radio.reset();
        if (c.before_open) c.before_open(radio);
        EXPECT_EQ(rs232c_init_on(), c.init);
        if (c.after_open) c.after_open(radio);
        // 7 here and 0x99 below are values no case expects, so a call that left its argument
        // unwritten on failure would show.
        std::uint16_t ready = 7;
        EXPECT_EQ(rs232c_len(ready), c.len);
        EXPECT_EQ(ready, c.ready);
        std::uint8_t byte = 0x99;
        EXPECT_EQ(rs232c_rx(byte), c.rx);
        EXPECT_EQ(byte, c.byte);
    }
}

TEST_F(PortTest, InitRaisesTheLinesEvenWithoutDsr)
{
    radio.dsr = false;
    EXPECT_EQ(rs232c_init_on(), 1);
    EXPECT_TRUE(radio.dtr && radio.rts);
    rs232c_init_off();
    EXPECT_FALSE(radio.dtr || radio.rts);
    EXPECT_EQ(radio.opens, 1) << "dropping the lines keeps the device open";
}

TEST_F(PortTest, ComPortChoosesTheDeviceAtEachCall)
{
    EXPECT_EQ(rs232c_init_on(), 0);
    EXPECT_EQ(radio.path, "/dev/ttyS0");
    // The common data form's switch: close the old port, change COM_PORT, open the new one.
    rs232c_close_port();
    COM_PORT = 1;
    rs232c_open_port();
    EXPECT_EQ(radio.path, "/dev/ttyS1");
    EXPECT_EQ(radio.opens, 2);
    // A path set in the environment replaces the default one at the next open, hence the close and
    // reopen.
    ENVIRONMENT.com[1] = "/dev/ttyUSB0";
    rs232c_close_port();
    rs232c_open_port();
    EXPECT_EQ(radio.path, "/dev/ttyUSB0");
}

TEST_F(PortTest, SendGivesUpAfterAboutASecond)
{
    ASSERT_EQ(rs232c_init_on(), 0);
    radio.tx_stuck = true;
    const std::uint32_t t0 = clock_ticks();
    EXPECT_EQ(rs232c_tx(0x5A), 1);
    const std::uint32_t waited = clock_ticks() - t0;
    // A tick lasts about 54.9 ms, so 18 to 20 ticks are roughly 0.99 to 1.10 s.
    EXPECT_GE(waited, 18u);
    EXPECT_LE(waited, 20u);
    radio.tx_stuck = false;
    EXPECT_EQ(rs232c_tx(0x5A), 0);
    // Exactly one byte arrived: the one given up was not sent late.
    EXPECT_EQ(radio.sim.received, std::vector<std::uint8_t>{0x5A});
}

TEST_F(PortTest, AClosedPortFailsEveryOperationAtOnce)
{
    std::uint16_t ready = 0;
    std::uint8_t byte = 0;
    EXPECT_EQ(rs232c_len(ready), 1);
    EXPECT_EQ(rs232c_tx(0x96), 1);
    EXPECT_EQ(rs232c_rx(byte), 1);
    EXPECT_EQ(clock_now_ms(), 0) << "nothing waited";
    rs232c_init_off();   // dropping the lines of a closed port opens nothing
    EXPECT_EQ(radio.opens, 0);
}
