// Clone write and read against a radio on the fake serial device: the dialog, the bytes on the
// wire, every time limit on both sides of its boundary, and the faults of cable, box and radio.
#include "link/clone.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../headless.h"
#include "../radio/image_helpers.h"
#include "../temp_dir.h"
#include "channel/cdisp.h"
#include "channel/cedit.h"
#include "channel/cframe.h"
#include "fake_radio.h"
#include "link/pc98sys.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "radio/change.h"
#include "radio/model.h"
#include "radio/model_snapshot.h"
#include "screen/frames.h"
#include "screen/keys.h"
#include "settings/transfer.h"
#include "standins/keyscript.h"
#include "standins/standins.h"

namespace {

const char* const LINK_MESSAGE = "Problem detected with connection to";
const char* const DATA_MESSAGE = "Sorry. there's an error in the received";

bool screen_shows(const std::string& text)
{
    for (int y = 1; y <= CON_ROWS; ++y)
        if (con_text(1, y, CON_COLS).find(text) != std::string::npos) return true;
    return false;
}

// What changed in the model apart from the staging buffer, which every read fills.
std::string model_changes(const ModelSnapshot& before)
{
    std::string names = model_differences(before, capture_model());
    auto at = names.find("CLONEBUFF ");
    if (at != std::string::npos) names.erase(at, 10);
    return names;
}

// The screen without the key-help pane and the function-key bar, which the exchanges replace
// and their callers draw again.
std::vector<ConCell> whole_screen()
{
    std::vector<ConCell> cells(CON_COLS * CON_ROWS);
    con_gettext(1, 1, CON_COLS, CON_ROWS, cells.data());
    for (int y = 2; y <= 4; ++y)
        for (int x = 42; x <= 79; ++x) cells[(y - 1) * CON_COLS + x - 1] = {};
    for (int x = 1; x <= CON_COLS; ++x) cells[24 * CON_COLS + x - 1] = {};
    return cells;
}

// A radio programmed unlike the defaults: channel 2 in use on 465.5 MHz, a serial number.
Image programmed_radio_form()
{
    const ModelSnapshot before = capture_model();
    CHDATA[1].erased = 0;
    CHDATA[1].rxf = CHDATA[1].txf = 465'500'000;
    CHDATA[1].cdec = 1, CHDATA[1].cdec_tone = 12;
    std::snprintf(SERIAL, sizeof SERIAL, "%s", "RS00000042");
    Image img = encode_image(1);
    img.resize(CLONE_RADIO_SIZE);
    restore_model(before);
    return img;
}

class CloneTest : public HeadlessTest {
protected:
    FakeRadio radio;

    void SetUp() override
    {
        HeadlessTest::SetUp();
        ENVIRONMENT.link_timing.reset();
        cedit_box();
        set_chg_buff();
    }

    void TearDown() override
    {
        ENVIRONMENT.link_timing.reset();
        RADIO_IMAGE_RECEIVED = nullptr;
        HeadlessTest::TearDown();
    }

    // Answers the message box that a failure shows; `seen` tells which one it was.
    void answer_message(std::string& seen)
    {
        kbd_script_check([&seen] {
            seen = screen_shows(LINK_MESSAGE) ? "link" : screen_shows(DATA_MESSAGE) ? "data" : "other";
        });
        kbd_script_key(KEY_SPACE);
    }

    // A quiet write: "ok", or the message box it ended in.
    std::string quiet_write()
    {
        std::string seen = "ok";
        answer_message(seen);
        send_clone(1);
        if (kbd_script_left() > 0) kbd_script_begin();
        return seen;
    }

    // An immediate read: "ok", or the message box it ended in.
    std::string immediate_read()
    {
        std::string seen = "ok";
        answer_message(seen);
        read_clone(1);
        if (kbd_script_left() > 0) kbd_script_begin();
        return seen;
    }
};

}  // namespace

// ---- Write --------------------------------------------------------------------------------

TEST_F(CloneTest, WriteSendsTheRadioFormExactlyAndRestoresTheScreen)
{
    CHDATA[3].erased = 0;
    const Image expected = slice(encode_image(1), 0, CLONE_RADIO_SIZE);
    const auto before = whole_screen();
    kbd_script_check([] {
        EXPECT_EQ(con_text(11, 9, 26), " Send Data to Transceiver ");
        EXPECT_EQ(con_text(9, 11, 50), " Connection cables to radio , and press any key.  ");
        EXPECT_EQ(con_text(42, 3, 17), "[SPACE] Proceed  ");
        EXPECT_EQ(con_text(1, 25, 10), "1Help     ");
        EXPECT_EQ(con_text(71, 25, 9), "8Ch Edit ");
    });
    kbd_script_key(KEY_SPACE);
    radio.on_receive = [](long n) {
        if (n == 1) {
            EXPECT_EQ(con_text(9, 13, 13), " Sending ... ");
        }
    };
    send_clone(0);

    EXPECT_EQ(radio.sim.received, expected);
    EXPECT_EQ(radio.written(), expected);
    EXPECT_EQ(expected.front(), 0x5A);
    EXPECT_EQ(expected.back(), image_sum(expected, 0, IMG_SUM1 - 1));
    EXPECT_EQ(radio.sim.writes_taken, 1);
    EXPECT_GE(clock_now_ms(), 2000) << "the DONE! pause";
    EXPECT_EQ(whole_screen(), before);
    EXPECT_EQ(kbd_script_left(), 0);
}

TEST_F(CloneTest, PortIsOpenedWithTheLineSettingsAndLinesRaised)
{
    ENVIRONMENT.com[0].reset();
    ENVIRONMENT.com[1].reset();
    EXPECT_EQ(quiet_write(), "ok");
    EXPECT_EQ(radio.path, "/dev/ttyS0");
    EXPECT_EQ(radio.baud, 9600);
    EXPECT_EQ(radio.data_bits, 8);
    EXPECT_EQ(radio.parity, 'N');
    EXPECT_EQ(radio.stop_bits, 2);
    EXPECT_TRUE(radio.dtr && radio.rts);
    // The port stays open after the exchange; the next one reuses it.
    EXPECT_EQ(quiet_write(), "ok");
    EXPECT_EQ(radio.opens, 1);
}

TEST_F(CloneTest, PromptKeysOfBothCommands)
{
    const StartDirGuard start_dir;
    proc_set_start_dir(std::string(KT58_TEST_DIR) + "/../screen");   // the real help file
    struct Case {
        const char* name;
        std::vector<std::uint16_t> keys;
        bool goes_on;
    };
    const Case cases[] = {
        {"Esc ends", {KEY_ESC}, false},
        {"F8 ends", {KEY_F8}, false},
        {"F1 shows help and waits again", {KEY_F1, KEY_ESC, KEY_ESC}, false},
        {"F1, then space goes on", {KEY_F1, KEY_ESC, KEY_SPACE}, true},
        {"any other key goes on", {kbd_char_code('q')}, true},
    };
    for (bool write : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(write ? "write: " : "read: ") + c.name);
            radio.sim.received.clear();
            radio.answer_with(encode_image(1).data());
            const auto before = whole_screen();
            bool help_seen = false;
            for (auto key : c.keys) {
                kbd_script_key(key);
                if (key == KEY_F1)
                    kbd_script_check([&help_seen, write] {
                        help_seen = screen_shows(write ? "WRITE ROM: WRITE THE DATA" : "READ ROM: READ THE DATA");
                    });
            }
            if (write) send_clone(0); else read_clone(0);
            EXPECT_EQ(kbd_script_left(), 0);
            EXPECT_EQ(radio.sim.received.empty(), !c.goes_on);
            EXPECT_EQ(help_seen, c.keys.front() == KEY_F1);
            EXPECT_EQ(whole_screen(), before);
        }
    }
}

TEST_F(CloneTest, QuietWriteShowsNothingButStillPauses)
{
    const auto before = whole_screen();
    bool box_seen = false;
    radio.on_receive = [&](long) { box_seen = box_seen || whole_screen() != before; };
    EXPECT_EQ(quiet_write(), "ok");
    EXPECT_FALSE(box_seen);
    EXPECT_EQ(radio.sim.received.size(), std::size_t(CLONE_RADIO_SIZE));
    EXPECT_GE(clock_now_ms(), 2000);
    EXPECT_EQ(whole_screen(), before);
}

TEST_F(CloneTest, KeysTypedDuringAnExchangeAreDropped)
{
    radio.on_receive = [](long n) {
        if (n == 100) kbd_push(kbd_char_code('7'));
    };
    EXPECT_EQ(quiet_write(), "ok");
    EXPECT_EQ(scan_key(), 0);
    radio.answer_with(encode_image(1).data());
    radio.on_receive = [](long) { kbd_push(KEY_ESC); };
    EXPECT_EQ(immediate_read(), "ok");
    EXPECT_EQ(scan_key(), 0);
}

// Every exchange on a port just opened first waits LINK_QUIET_AFTER_TRAFFIC_MS for a quiet line,
// so its first byte goes out then, in the first tick: tick 1 begins at 54.9 ms, tick 19 at
// 1043.6 ms, tick 37 at 2032.2 ms.
constexpr std::int64_t Q = LINK_QUIET_AFTER_TRAFFIC_MS;

void use_timing(const char* timing)
{
    if (timing) ENVIRONMENT.link_timing = timing; else ENVIRONMENT.link_timing.reset();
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
        const char* result;
        long bytes_sent;      // -1: all 353, -2: fewer
    };
    const Case cases[] = {
        {"a radio that never echoes", [](FakeRadio& r) { r.sim.faults.echo_limit = 0; }, "exact", "link", 1},
        {"echoes stop after 100 bytes", [](FakeRadio& r) { r.sim.faults.echo_limit = 100; }, "exact", "link", 101},
        {"exact: last echo at 1040 ms", last_echo_at(1040), "exact", "ok", -1},
        {"exact: last echo at 1050 ms", last_echo_at(1050), "exact", "link", -1},
        {"exact: every echo 3 ms late, 1.06 s in all", every_echo_late, "exact", "link", -2},
        {"tolerant: the same counts from each echo", every_echo_late, "tolerant", "ok", -1},
        {"default: the same", every_echo_late, nullptr, "ok", -1},
        {"tolerant: one echo at 1040 ms", echo_200_at(1040), "tolerant", "ok", -1},
        {"tolerant: one echo at 1050 ms", echo_200_at(1050), "tolerant", "link", 200},
        {"default: one echo at 1040 ms", echo_200_at(1040), nullptr, "ok", -1},
        {"default: one echo at 1050 ms", echo_200_at(1050), nullptr, "link", 200},
        {"empty is the default", echo_200_at(1040), "", "ok", -1},
        {"exact: one echo at 1040 ms", echo_200_at(1040), "exact", "ok", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock_use_fake(true);
        radio.reset();
        c.setup(radio);
        use_timing(c.timing);
        EXPECT_EQ(quiet_write(), c.result);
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
    std::uint32_t failed_at = 0;
    kbd_script_check([&failed_at] { failed_at = clock_ticks(); });
    kbd_script_key(KEY_SPACE);
    send_clone(1);
    EXPECT_EQ(failed_at, 19u);
}

TEST_F(CloneTest, WriteFaultsEndInTheLinkMessage)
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
        EXPECT_EQ(quiet_write(), "link");
        EXPECT_LT(radio.sim.received.size(), std::size_t(CLONE_RADIO_SIZE));
        EXPECT_LT(clock_now_ms(), 5000) << "bounded";
    }
}

TEST_F(CloneTest, StrayBytesBeforeAnExchangeAreDropped)
{
    radio.stray({0x11, 0x22, 0x33});
    EXPECT_EQ(quiet_write(), "ok");
    const Image image = programmed_radio_form();
    radio.answer_with(image.data());
    radio.stray({0x44, 0x55});
    EXPECT_EQ(immediate_read(), "ok");
    EXPECT_EQ(std::string(SERIAL), "RS00000042");
}

// ---- Read ---------------------------------------------------------------------------------

TEST_F(CloneTest, ReadLoadsTheRadioAndCountsAsSaved)
{
    const Image image = programmed_radio_form();
    radio.answer_with(image.data());
    radio.sim.rom_version = 111;
    static const std::uint8_t* hooked;
    hooked = nullptr;
    RADIO_IMAGE_RECEIVED = [](const std::uint8_t* img) { hooked = img; };
    const auto before = whole_screen();
    kbd_script_check([] {
        EXPECT_EQ(con_text(11, 9, 28), " Read Data from Transceiver ");
        EXPECT_EQ(con_text(9, 11, 49), " Connection cables to radio , and press any key. ");
    });
    kbd_script_key(KEY_SPACE);
    read_clone(0);

    EXPECT_EQ(radio.sim.received, Image{0x96});
    EXPECT_EQ(hooked, CLONEBUFF);
    EXPECT_EQ(std::string(SERIAL), "RS00000042");
    EXPECT_EQ(CHDATA[1].erased, 0);
    EXPECT_EQ(CHDATA[1].rxf, 465'500'000);
    EXPECT_EQ(VERINFO, 111);
    EXPECT_EQ(check_chg_buff(), 0) << "a read counts as saved";
    EXPECT_GE(clock_now_ms(), 2000);
    EXPECT_EQ(whole_screen(), before);
}

TEST_F(CloneTest, ReadWithUnsavedChangesAsksFirst)
{
    const Image image = programmed_radio_form();
    for (char answer : {'n', 'y'}) {
        SCOPED_TRACE(answer);
        init_chdata();
        set_chg_buff();
        CHDATA[5].erased = 0;   // an unsaved change
        const ModelSnapshot changed = capture_model();
        radio.answer_with(image.data());
        bool asked = false;
        kbd_script_check([&asked] { asked = screen_shows("Current data not yet saved. Load new data"); });
        kbd_script_key(kbd_char_code(answer));
        read_clone(1);
        EXPECT_TRUE(asked);
        if (answer == 'n') {
            EXPECT_EQ(model_changes(changed), "");
            EXPECT_EQ(check_chg_buff(), 1);
        } else {
            EXPECT_EQ(std::string(SERIAL), "RS00000042");
            EXPECT_EQ(check_chg_buff(), 0);
        }
    }
}

TEST_F(CloneTest, ReadRequestEchoLimitOfEachTiming)
{
    struct Case {
        const char* name;
        std::int64_t request_ms;   // when the request goes out
        std::int64_t echo_ms;      // when its echo arrives
        const char* timing;
        const char* result;
    };
    const Case cases[] = {
        {"exact: request just after a boundary, echo 54 ms later", 55, 109, "exact", "ok"},
        {"exact: request just after a boundary, echo 56 ms later", 55, 111, "exact", "link"},
        {"exact: request just before a boundary, echo 4 ms later", 50, 54, "exact", "ok"},
        {"exact: request just before a boundary, echo 6 ms later", 50, 56, "exact", "link"},
        {"tolerant: echo at 1040 ms", 50, 1040, "tolerant", "ok"},
        {"tolerant: echo at 1050 ms", 50, 1050, "tolerant", "link"},
        {"default: request just before a boundary, echo 6 ms later", 50, 56, nullptr, "ok"},
        {"default: echo at 1040 ms", 50, 1040, nullptr, "ok"},
        {"default: echo at 1050 ms", 50, 1050, nullptr, "link"},
    };
    const Image image = programmed_radio_form();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock_use_fake(true);
        clock_fake_advance_ms(c.request_ms - Q);
        reset_model();
        set_chg_buff();
        radio.reset();
        radio.answer_with(image.data());
        radio.sim.faults.request_echo_delay_ns = (c.echo_ms - c.request_ms) * 1'000'000;
        std::int64_t sent_at = -1;
        radio.on_receive = [&sent_at](long) { sent_at = clock_now_ms(); };
        use_timing(c.timing);
        EXPECT_EQ(immediate_read(), c.result);
        EXPECT_EQ(sent_at, c.request_ms);
        EXPECT_EQ(std::string(SERIAL) == "RS00000042", std::string(c.result) == "ok");
    }
}

TEST_F(CloneTest, ReadDataHasTwoSecondsFromTheEchoWithEitherTiming)
{
    struct Case {
        const char* name;
        std::function<void(SimFaults&)> setup;
        const char* result;
    };
    const Case cases[] = {
        {"data starts at 2030 ms", [](SimFaults& f) { f.data_delay_ns = (2030 - Q) * 1'000'000; }, "ok"},
        {"data starts at 2040 ms", [](SimFaults& f) { f.data_delay_ns = (2040 - Q) * 1'000'000; }, "link"},
        {"data stops half way", [](SimFaults& f) { f.data_limit = 176; }, "link"},
        {"no data at all", [](SimFaults& f) { f.data_limit = 0; }, "link"},
    };
    const Image image = programmed_radio_form();
    for (const char* timing : {"exact", "tolerant"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(timing) + ": " + c.name);
            use_timing(timing);
            clock_use_fake(true);
            reset_model();
            set_chg_buff();
            const ModelSnapshot before = capture_model();
            radio.reset();
            radio.answer_with(image.data());
            c.setup(radio.sim.faults);
            std::uint32_t failed_at = 0;
            std::string seen = "ok";
            kbd_script_check([&] {
                failed_at = clock_ticks();
                seen = screen_shows(LINK_MESSAGE) ? "link" : "other";
            });
            kbd_script_key(KEY_SPACE);
            read_clone(1);
            if (kbd_script_left() > 0) kbd_script_begin();
            EXPECT_EQ(seen, c.result);
            if (seen == "link") {
                EXPECT_EQ(failed_at, 37u) << "more than 36.4 ticks after the echo";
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
                ASSERT_EQ(immediate_read(), "ok");
            }
            const std::int64_t start = clock_now_ms();
            // Each byte of a chunk comes when its chunk's last one has come.
            for (int i = 0; i < c.tail_bytes; ++i)
                radio.sim.out.push_back({(start * 1000 + (i / c.chunk * c.chunk + c.chunk - 1) * 1200) * 1000, 0x5A, -1});
            std::int64_t first_at = -1;
            const long before = static_cast<long>(radio.sim.received.size());
            radio.on_receive = [&first_at, before](long n) { if (n == before + 1) first_at = clock_now_ms(); };
            const std::string result = write ? quiet_write() : immediate_read();
            EXPECT_EQ(first_at - start, c.first_byte_ms);
            if (c.tail_bytes < 1000) {
                EXPECT_EQ(result, "ok");
                EXPECT_TRUE(write || std::string(SERIAL) == "RS00000042");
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

TEST_F(CloneTest, ReadFaultsLeaveTheModelUnchanged)
{
    struct Case {
        const char* name;
        std::function<void(FakeRadio&)> setup;
        const char* message;
    };
    const Case cases[] = {
        {"no device", [](FakeRadio& r) { r.open_error = ENOENT; }, "link"},
        {"permission denied", [](FakeRadio& r) { r.open_error = EACCES; }, "link"},
        {"held by another program", [](FakeRadio& r) { r.open_error = EBUSY; }, "link"},
        {"interface box off (DSR)", [](FakeRadio& r) { r.dsr = false; }, "link"},
        {"no request echo", [](FakeRadio& r) { r.sim.faults.request_echo = false; }, "link"},
        {"framing error in the data", [](FakeRadio& r) { r.line_errors[40] = SER_FRAMING; }, "link"},
        {"break in the data", [](FakeRadio& r) { r.line_errors[40] = SER_BREAK; }, "link"},
        {"overrun", [](FakeRadio& r) { r.line_errors[0] = SER_OVERRUN; }, "link"},
        {"adapter unplugged", [](FakeRadio& r) { r.vanish_after = 1; }, "link"},
        {"radio hangs up", [](FakeRadio& r) { r.sim.faults.hangup_after = 1; }, "link"},
        {"wrong checksum 1", [](FakeRadio& r) { r.sim.faults.bad_checksum = true; }, "data"},
        {"wrong first byte", [](FakeRadio& r) { r.sim.faults.bad_header = true; }, "data"},
    };
    const Image image = programmed_radio_form();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        radio.reset();
        radio.answer_with(image.data());
        c.setup(radio);
        const ModelSnapshot before = capture_model();
        EXPECT_EQ(immediate_read(), c.message);
        EXPECT_EQ(model_changes(before), "");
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
    EXPECT_EQ(immediate_read(), "ok");
    EXPECT_TRUE(std::equal(image.begin(), image.end(), CLONEBUFF));
    EXPECT_EQ(quiet_write(), "ok");
    EXPECT_EQ(radio.written()[HDR_MODE], 0xFF);
}

TEST_F(CloneTest, ReadThenQuitAsksOnlyTheSimpleQuestion)
{
    // After a read the data count as saved and the inactive squelch sides hold index 0.
    CHDATA[1].erased = 0, CHDATA[1].cdec = 0, CHDATA[1].cdec_tone = 9;
    const Image image = slice(encode_image(1), 0, CLONE_RADIO_SIZE);
    init_chdata();
    set_chg_buff();
    radio.answer_with(image.data());
    EXPECT_EQ(immediate_read(), "ok");
    EXPECT_EQ(CHDATA[1].cdec_tone, 0);
    EXPECT_EQ(check_chg_buff(), 0);
}

// ---- In the channel editor ------------------------------------------------------------------

TEST_F(CloneTest, F5ShowsTheRadiosDataFromChannelOneAndF6WritesTheGrid)
{
    const Image image = programmed_radio_form();
    radio.answer_with(image.data());
    dsp_chall();
    for (auto key : {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_F5, KEY_SPACE}) kbd_script_key(key);
    kbd_script_check([] {
        EXPECT_EQ(CMDY, 0);
        EXPECT_EQ(con_text(3, 9, 13), "02  465.50000");
        EXPECT_EQ(con_cell(3, 8).attr, ATTR_REVERSE) << "the cursor on channel 1";
        EXPECT_EQ(con_text(14, 4, 10), "RS00000042");
    });
    for (auto key : {KEY_F6, KEY_SPACE, KEY_F8, kbd_char_code('y')}) kbd_script_key(key);
    cedit();
    EXPECT_EQ(kbd_script_left(), 0);
    EXPECT_EQ(radio.written(), image);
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
    ASSERT_EQ(ready, 1);
    COM_PORT = 0;
    radio.answer_with(slice(encode_image(1), 0, CLONE_RADIO_SIZE).data());
    radio.sim.faults.data_limit = 10;   // an answer cut short: the read must time out
    const std::uint32_t start = clock_ticks();
    EXPECT_FALSE(clone_read_exchange());
    EXPECT_LT(clock_ticks() - start, 60u);
}
