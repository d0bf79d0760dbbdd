// The clone exchanges against a radio on the fake serial device, through their functions and the
// progress callback alone: the bytes on the wire, the staging buffer they fill, every time limit
// on both sides of its boundary, the faults of cable, box and radio, and a screen left untouched.
// The transfer box around them is tests/settings/transfer_test.cpp.
#include "link/clone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "../headless.h"
#include "clone_fixture.h"
#include "fake_radio.h"
#include "link/pc98sys.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "radio/model.h"
#include "radio/trans.h"
#include "standins/standins.h"

namespace {

// Every exchange on a port just opened first waits LINK_QUIET_AFTER_TRAFFIC_MS for a quiet line,
// so its first byte goes out then, in the first tick: tick 1 begins at 54.9 ms, tick 19 at
// 1043.6 ms, tick 37 at 2032.2 ms.
constexpr std::int64_t Q = LINK_QUIET_AFTER_TRAFFIC_MS;

void use_timing(const char* timing)
{
    if (timing) ENVIRONMENT.link_timing = timing; else ENVIRONMENT.link_timing.reset();
}

// What the progress callback heard: each count, with the bytes the radio had received by then
// and the time.
struct Heard {
    int bytes;
    long received;
    std::int64_t ms;
};
std::vector<Heard> HEARD;
const FakeRadio* LISTENING = nullptr;
void hear(int bytes) { HEARD.push_back({bytes, static_cast<long>(LISTENING->sim.received.size()), clock_now_ms()}); }

std::string screen_text()
{
    std::string s;
    for (int y = 1; y <= CON_ROWS; ++y) s += con_text(1, y, CON_COLS) + "\n";
    return s;
}

class CloneTest : public HeadlessTest {
protected:
    FakeRadio radio;

    void SetUp() override
    {
        HeadlessTest::SetUp();
        ENVIRONMENT.link_timing.reset();
        HEARD.clear();
        LISTENING = &radio;
    }

    void TearDown() override
    {
        LISTENING = nullptr;
        ENVIRONMENT.link_timing.reset();
        HeadlessTest::TearDown();
    }

    // The model's radio form written: true when every byte went through.
    static bool write_model()
    {
        encode_clone(CLONEBUFF, 1);
        return clone_write_exchange();
    }

    // CLONEBUFF holds exactly what the radio sent.
    bool holds_the_answer() const
    {
        const SimRadio::Image answer = radio.sim.answer_image();
        return std::equal(answer.begin(), answer.end(), CLONEBUFF);
    }
};

}  // namespace

// ---- Write --------------------------------------------------------------------------------

TEST_F(CloneTest, WriteSendsTheRadioFormExactlyAndDrawsNothing)
{
    CHDATA[3].erased = 0;
    const Image expected = slice(encode_image(1), 0, CLONE_RADIO_SIZE);
    con_puts("the editor's screen");
    const std::string before = screen_text();
    encode_clone(CLONEBUFF, 1);
    EXPECT_TRUE(clone_write_exchange(hear));

    EXPECT_EQ(radio.sim.received, expected);
    EXPECT_EQ(radio.written(), expected);
    EXPECT_EQ(expected.front(), 0x5A);
    EXPECT_EQ(expected.back(), image_sum(expected, 0, IMG_SUM1 - 1));
    EXPECT_EQ(radio.sim.writes_taken, 1);
    EXPECT_EQ(screen_text(), before);
    // 0 once the line is settled, before the first byte; then each byte as its echo came.
    ASSERT_EQ(HEARD.size(), std::size_t(CLONE_RADIO_SIZE + 1));
    EXPECT_EQ(HEARD[0].ms, Q);
    for (int i = 0; i <= CLONE_RADIO_SIZE; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(HEARD[i].bytes, i);
        EXPECT_EQ(HEARD[i].received, i);
    }
}

TEST_F(CloneTest, PortIsOpenedWithTheLineSettingsAndLinesRaised)
{
    ENVIRONMENT.com[0].reset();
    ENVIRONMENT.com[1].reset();
    EXPECT_TRUE(write_model());
    EXPECT_EQ(radio.path, "/dev/ttyS0");
    EXPECT_EQ(radio.baud, 9600);
    EXPECT_EQ(radio.data_bits, 8);
    EXPECT_EQ(radio.parity, 'N');
    EXPECT_EQ(radio.stop_bits, 2);
    EXPECT_TRUE(radio.dtr && radio.rts);
    // The port stays open after the exchange; the next one reuses it.
    EXPECT_TRUE(write_model());
    EXPECT_EQ(radio.opens, 1);
}

TEST_F(CloneTest, WriteTimeLimitOfEachTiming)
{
    // Echo delays that make an echo arrive at the given time from the start of the test.
    const auto last_echo_at = [](std::int64_t ms) {
        return [ms](FakeRadio& r) {
            r.on_receive = [&r, ms](long n) { if (n == 353) r.sim.faults.echo_delay_ns = (ms - Q) * 1'000'000; };
        };
    };
    const auto echo_200_at = [](std::int64_t ms) {
        return [ms](FakeRadio& r) {
            r.on_receive = [&r, ms](long n) { r.sim.faults.echo_delay_ns = n == 200 ? (ms - Q) * 1'000'000 : 0; };
        };
    };
    const auto every_echo_late = [](FakeRadio& r) { r.sim.faults.echo_delay_ns = 3'000'000; };
    struct Case {
        const char* name;
        std::function<void(FakeRadio&)> setup;
        const char* timing;   // nullptr: unset, the default
        bool whole;
        long bytes_sent;      // -1: all 353, -2: fewer
    };
    const Case cases[] = {
        {"a radio that never echoes", [](FakeRadio& r) { r.sim.faults.echo_limit = 0; }, "exact", false, 1},
        {"echoes stop after 100 bytes", [](FakeRadio& r) { r.sim.faults.echo_limit = 100; }, "exact", false, 101},
        {"exact: last echo at 1040 ms", last_echo_at(1040), "exact", true, -1},
        {"exact: last echo at 1050 ms", last_echo_at(1050), "exact", false, -1},
        {"exact: every echo 3 ms late, 1.06 s in all", every_echo_late, "exact", false, -2},
        {"tolerant: the same counts from each echo", every_echo_late, "tolerant", true, -1},
        {"default: the same", every_echo_late, nullptr, true, -1},
        {"tolerant: one echo at 1040 ms", echo_200_at(1040), "tolerant", true, -1},
        {"tolerant: one echo at 1050 ms", echo_200_at(1050), "tolerant", false, 200},
        {"default: one echo at 1040 ms", echo_200_at(1040), nullptr, true, -1},
        {"default: one echo at 1050 ms", echo_200_at(1050), nullptr, false, 200},
        {"empty is the default", echo_200_at(1040), "", true, -1},
        {"exact: one echo at 1040 ms", echo_200_at(1040), "exact", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock_use_fake(true);
        radio.reset();
        c.setup(radio);
        use_timing(c.timing);
        EXPECT_EQ(write_model(), c.whole);
        const long sent = static_cast<long>(radio.sim.received.size());
        if (c.bytes_sent == -2)
            EXPECT_LT(sent, CLONE_RADIO_SIZE);
        else
            EXPECT_EQ(sent, c.bytes_sent < 0 ? CLONE_RADIO_SIZE : c.bytes_sent);
    }
}

TEST_F(CloneTest, AWriteWithoutEchoFailsAtTheNineteenthTick)
{
    radio.sim.faults.echo_limit = 0;
    EXPECT_FALSE(write_model());
    EXPECT_EQ(clock_ticks(), 19u);
}

TEST_F(CloneTest, WriteFaultsFailTheExchange)
{
    struct Case {
        const char* name;
        std::function<void(FakeRadio&)> setup;
    };
    const Case cases[] = {
        {"no device", [](FakeRadio& r) { r.open_error = ENOENT; }},
        {"permission denied", [](FakeRadio& r) { r.open_error = EACCES; }},
        {"held by another program", [](FakeRadio& r) { r.open_error = EBUSY; }},
        {"interface box off (DSR)", [](FakeRadio& r) { r.dsr = false; }},
        {"DSR drops during the write", [](FakeRadio& r) {
             r.on_receive = [&r](long n) { if (n == 50) r.dsr = false; };
         }},
        {"framing error on an echo", [](FakeRadio& r) { r.line_errors[10] = SER_FRAMING; }},
        {"break on the line", [](FakeRadio& r) { r.line_errors[10] = SER_BREAK; }},
        {"adapter unplugged", [](FakeRadio& r) { r.vanish_after = 120; }},
        {"radio hangs up", [](FakeRadio& r) { r.sim.faults.hangup_after = 120; }},
        {"transmitter never ready", [](FakeRadio& r) { r.tx_stuck = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        radio.reset();
        c.setup(radio);
        EXPECT_FALSE(write_model());
        EXPECT_LT(radio.sim.received.size(), std::size_t(CLONE_RADIO_SIZE));
        EXPECT_LT(clock_now_ms(), 5000) << "bounded";
    }
}

TEST_F(CloneTest, StrayBytesBeforeAnExchangeAreDropped)
{
    radio.stray({0x11, 0x22, 0x33});
    EXPECT_TRUE(write_model());
    EXPECT_EQ(radio.sim.writes_taken, 1);
    radio.answer_with(programmed_radio_form().data());
    radio.stray({0x44, 0x55});
    EXPECT_TRUE(clone_read_exchange());
    EXPECT_TRUE(holds_the_answer());
}

// ---- Read ---------------------------------------------------------------------------------

TEST_F(CloneTest, ReadSendsTheRequestAndFillsOnlyTheStagingBuffer)
{
    radio.answer_with(programmed_radio_form().data());
    radio.sim.rom_version = 111;
    con_puts("the editor's screen");
    const std::string before = screen_text();
    const ModelSnapshot model = capture_model();
    EXPECT_TRUE(clone_read_exchange(hear));

    EXPECT_EQ(radio.sim.received, Image{0x96});
    EXPECT_TRUE(holds_the_answer());
    EXPECT_EQ(model_changes(model), "") << "the exchange decodes nothing";
    EXPECT_EQ(screen_text(), before);
    // 0 once the request's echo is in; then each byte as it came.
    ASSERT_EQ(HEARD.size(), std::size_t(CLONE_RADIO_SIZE + 1));
    for (int i = 0; i <= CLONE_RADIO_SIZE; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(HEARD[i].bytes, i);
        EXPECT_EQ(HEARD[i].received, 1);
    }
}

TEST_F(CloneTest, ReadRequestEchoLimitOfEachTiming)
{
    struct Case {
        const char* name;
        std::int64_t request_ms;   // when the request goes out
        std::int64_t echo_ms;      // when its echo arrives
        const char* timing;
        bool whole;
    };
    const Case cases[] = {
        {"exact: request just after a boundary, echo 54 ms later", 55, 109, "exact", true},
        {"exact: request just after a boundary, echo 56 ms later", 55, 111, "exact", false},
        {"exact: request just before a boundary, echo 4 ms later", 50, 54, "exact", true},
        {"exact: request just before a boundary, echo 6 ms later", 50, 56, "exact", false},
        {"tolerant: echo at 1040 ms", 50, 1040, "tolerant", true},
        {"tolerant: echo at 1050 ms", 50, 1050, "tolerant", false},
        {"default: request just before a boundary, echo 6 ms later", 50, 56, nullptr, true},
        {"default: echo at 1040 ms", 50, 1040, nullptr, true},
        {"default: echo at 1050 ms", 50, 1050, nullptr, false},
    };
    const Image image = programmed_radio_form();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock_use_fake(true);
        clock_fake_advance_ms(c.request_ms - Q);
        std::fill(std::begin(CLONEBUFF), std::end(CLONEBUFF), 0);
        radio.reset();
        radio.answer_with(image.data());
        radio.sim.faults.request_echo_delay_ns = (c.echo_ms - c.request_ms) * 1'000'000;
        std::int64_t sent_at = -1;
        radio.on_receive = [&sent_at](long) { sent_at = clock_now_ms(); };
        use_timing(c.timing);
        EXPECT_EQ(clone_read_exchange(), c.whole);
        EXPECT_EQ(sent_at, c.request_ms);
        EXPECT_EQ(holds_the_answer(), c.whole);
    }
}

TEST_F(CloneTest, ReadDataHasTwoSecondsFromTheEchoWithEitherTiming)
{
    struct Case {
        const char* name;
        std::function<void(SimFaults&)> setup;
        bool whole;
    };
    const Case cases[] = {
        {"data starts at 2030 ms", [](SimFaults& f) { f.data_delay_ns = (2030 - Q) * 1'000'000; }, true},
        {"data starts at 2040 ms", [](SimFaults& f) { f.data_delay_ns = (2040 - Q) * 1'000'000; }, false},
        {"data stops half way", [](SimFaults& f) { f.data_limit = 176; }, false},
        {"no data at all", [](SimFaults& f) { f.data_limit = 0; }, false},
    };
    const Image image = programmed_radio_form();
    for (const char* timing : {"exact", "tolerant"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(timing) + ": " + c.name);
            use_timing(timing);
            clock_use_fake(true);
            const ModelSnapshot before = capture_model();
            radio.reset();
            radio.answer_with(image.data());
            c.setup(radio.sim.faults);
            const bool whole = clone_read_exchange();
            EXPECT_EQ(whole, c.whole);
            if (!whole) {
                EXPECT_EQ(clock_ticks(), 37u) << "more than 36.4 ticks after the echo";
                EXPECT_EQ(model_changes(before), "");
            }
        }
    }
}

TEST_F(CloneTest, AnOldAnswerStillArrivingIsDroppedBeforeTheExchange)
{
    // The tail of an answer to a read given up: a byte every 1.2 ms for 300 ms (or, through a
    // UART's FIFO at level 14, fourteen at once every 16.8 ms), then silence. The exchange
    // starts once the line has been quiet for LINK_QUIET_MS and what the device may hold back,
    // on a port in use as on one just opened; 50 ms at least after old bytes; a line that never
    // goes quiet holds it back 500 ms at most.
    struct Case {
        const char* name;
        bool in_use;                  // an exchange went before on the open port
        int hold_ms;                  // what the device may hold a byte back
        int tail_bytes;
        int chunk;                    // bytes handed on together
        std::int64_t first_byte_ms;   // when the exchange's first byte goes out
    };
    const Case cases[] = {
        {"a pseudo-terminal just opened", false, 0, 0, 1, LINK_QUIET_MS},
        {"an FTDI adapter at 1 ms, in use", true, 2, 0, 1, LINK_QUIET_MS + 2},
        {"a device of a kind not known, just opened", false, SERIAL_UNKNOWN_HOLD_MS, 0, 1,
         LINK_QUIET_MS + SERIAL_UNKNOWN_HOLD_MS},
        {"the tail of an answer", true, 0, 250, 1, 299 + LINK_QUIET_AFTER_TRAFFIC_MS},
        {"the tail through a FIFO at level 14", false, 15, 252, 14, 302 + LINK_QUIET_AFTER_TRAFFIC_MS},
        {"the tail, a device that holds bytes long", false, 60, 248, 8, 297 + LINK_QUIET_MS + 60},
        {"a line that never goes quiet", true, 0, 5000, 1, LINK_SETTLE_MS},
    };
    const Image image = programmed_radio_form();
    for (bool write : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(write ? "write: " : "read: ") + c.name);
            clock_use_fake(true);
            radio.reset();
            radio.hold_ms = c.hold_ms;
            radio.answer_with(image.data());
            if (c.in_use) {
                ASSERT_TRUE(clone_read_exchange());
            }
            const std::int64_t start = clock_now_ms();
            // Each byte of a chunk comes when its chunk's last one has come.
            for (int i = 0; i < c.tail_bytes; ++i)
                radio.sim.out.push_back({(start * 1000 + (i / c.chunk * c.chunk + c.chunk - 1) * 1200) * 1000, 0x5A, -1});
            std::int64_t first_at = -1;
            const long before = static_cast<long>(radio.sim.received.size());
            radio.on_receive = [&first_at, before](long n) { if (n == before + 1) first_at = clock_now_ms(); };
            const bool whole = write ? write_model() : clone_read_exchange();
            EXPECT_EQ(first_at - start, c.first_byte_ms);
            if (c.tail_bytes < 1000) {
                EXPECT_TRUE(whole);
                EXPECT_TRUE(write ? radio.sim.writes_taken == 1 : holds_the_answer());
            }
        }
    }
}

TEST(LinkTiming, UnknownValuesAreRefusedWithOneLine)
{
    struct Case {
        const char* value;   // nullptr: unset
        LinkTiming timing;
        bool refused;
    };
    const Case cases[] = {
        {nullptr, LinkTiming::tolerant, false}, {"", LinkTiming::tolerant, false},
        {"tolerant", LinkTiming::tolerant, false}, {"exact", LinkTiming::exact, false},
        {"Exact", LinkTiming::tolerant, true}, {"fast", LinkTiming::tolerant, true},
        {"exact ", LinkTiming::tolerant, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        use_timing(c.value);
        EXPECT_EQ(link_timing(), c.timing);
        const std::string refusal = link_timing_refusal();
        EXPECT_EQ(refusal, c.refused ? "KT58_LINK_TIMING=" + std::string(c.value) +
                                           " is not known: use exact or tolerant (the default)"
                                     : "");
    }
    ENVIRONMENT.link_timing.reset();
}

TEST_F(CloneTest, ReadFaultsFailTheExchangeAndAFlawedImageIsHandedOnAsItCame)
{
    // The exchange judges the line, not the image: an answer that came whole is the caller's to
    // check (the transfer box and the batch commands refuse it by its checksum).
    struct Case {
        const char* name;
        std::function<void(FakeRadio&)> setup;
        bool whole;
        const char* image_fault;
    };
    const Case cases[] = {
        {"no device", [](FakeRadio& r) { r.open_error = ENOENT; }, false, nullptr},
        {"permission denied", [](FakeRadio& r) { r.open_error = EACCES; }, false, nullptr},
        {"held by another program", [](FakeRadio& r) { r.open_error = EBUSY; }, false, nullptr},
        {"interface box off (DSR)", [](FakeRadio& r) { r.dsr = false; }, false, nullptr},
        {"no request echo", [](FakeRadio& r) { r.sim.faults.request_echo = false; }, false, nullptr},
        {"framing error in the data", [](FakeRadio& r) { r.line_errors[40] = SER_FRAMING; }, false, nullptr},
        {"break in the data", [](FakeRadio& r) { r.line_errors[40] = SER_BREAK; }, false, nullptr},
        {"overrun", [](FakeRadio& r) { r.line_errors[0] = SER_OVERRUN; }, false, nullptr},
        {"adapter unplugged", [](FakeRadio& r) { r.vanish_after = 1; }, false, nullptr},
        {"radio hangs up", [](FakeRadio& r) { r.sim.faults.hangup_after = 1; }, false, nullptr},
        {"wrong checksum 1", [](FakeRadio& r) { r.sim.faults.bad_checksum = true; }, true, "checksum 1"},
        {"wrong first byte", [](FakeRadio& r) { r.sim.faults.bad_header = true; }, true, "first byte"},
    };
    const Image image = programmed_radio_form();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        radio.reset();
        radio.answer_with(image.data());
        c.setup(radio);
        const ModelSnapshot before = capture_model();
        EXPECT_EQ(clone_read_exchange(), c.whole);
        EXPECT_EQ(model_changes(before), "");
        if (c.whole) {
            EXPECT_TRUE(holds_the_answer());
            EXPECT_STREQ(image_fault(CLONEBUFF, 1), c.image_fault);
        }
    }
}

TEST_F(CloneTest, BytesFFCrossTheLineIntact)
{
    // User mode writes 0xFF as the mode byte; a band edge frequency adds more.
    Image image = programmed_radio_form();
    image[IMG_CHANNELS + 5] = 0xFF;
    image[IMG_SUM1] = image_sum(image, 0, IMG_SUM1 - 1);
    ASSERT_EQ(image[HDR_MODE], 0xFF);
    radio.answer_with(image.data());
    EXPECT_TRUE(clone_read_exchange());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), CLONEBUFF));
    // Through the model and back, as the editor writes what it read.
    ASSERT_EQ(decode_clone(CLONEBUFF, 1), 0);
    EXPECT_TRUE(write_model());
    EXPECT_EQ(radio.written()[HDR_MODE], 0xFF);
}

TEST_F(CloneTest, BytesLeftOnThePortNoLongerInUseDoNotKeepTheWaitsBusy)
{
    // An exchange on COM2 that ended with a byte still waiting, then the port switched to COM1:
    // the waits of the next exchange must not take COM2's byte for their own.
    COM_PORT = 1;
    ASSERT_EQ(rs232c_init_on(), 0);
    radio.stray({0x41});
    std::uint16_t ready = 0;
    rs232c_len(ready);
    // Makes sure the byte really waits on COM2; without it the rest of the test would pass and
    // prove nothing.
    ASSERT_EQ(ready, 1);
    COM_PORT = 0;
    radio.answer_with(slice(encode_image(1), 0, CLONE_RADIO_SIZE).data());
    radio.sim.faults.data_limit = 10;   // an answer cut short: the read must time out
    const std::uint32_t start = clock_ticks();
    // Calls the exchange below the dialog, so a failure is a plain false and no box needs an
    // answer.
    EXPECT_FALSE(clone_read_exchange());
    // The two-second limit on the data is reached at about tick 37, so 60 ticks, some 3.3 s, leave
    // room for the waits before it.
    EXPECT_LT(clock_ticks() - start, 60u);
}
