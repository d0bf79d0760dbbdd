// The transfer box around the clone exchanges, against a radio on the fake serial device (and
// once on radiosim's pseudo-terminal): its texts and prompt keys, the quiet write of the factory
// forms, the messages a failed exchange or a flawed image ends in, the unsaved-data question,
// the model a read loads, and F5 and F6 of the channel editor. The exchanges themselves are
// tests/link/clone_test.cpp.
#include "settings/transfer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "../link/clone_fixture.h"
#include "../link/radiosim_process.h"
#include "../temp_dir.h"
#include "channel/cdisp.h"
#include "channel/cedit.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "radio/change.h"
#include "radio/model.h"
#include "settings_fixture.h"

namespace {

const char* const DATA_MESSAGE = "Sorry. there's an error in the received";

// The screen without the key-help pane and the function-key bar, which the box replaces and its
// callers draw again.
std::vector<ConCell> whole_screen()
{
    std::vector<ConCell> cells(CON_COLS * CON_ROWS);
    con_gettext(1, 1, CON_COLS, CON_ROWS, cells.data());
    for (int y = 2; y <= 4; ++y)
        for (int x = 42; x <= 79; ++x) cells[(y - 1) * CON_COLS + x - 1] = {};
    for (int x = 1; x <= CON_COLS; ++x) cells[24 * CON_COLS + x - 1] = {};
    return cells;
}

class TransferTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // The model counts as saved from here on. Without this a read could stop at the
        // unsaved-data question, and the scripted keys would answer the wrong prompt.
        set_chg_buff();
    }

    void TearDown() override
    {
        // The hook is global and would otherwise still be called by reads in later tests.
        RADIO_IMAGE_RECEIVED = nullptr;
        SettingsTest::TearDown();
    }

    // Answers the message box that a failure shows; `seen` tells which one it was.
    static void answer_message(std::string& seen)
    {
        // The check keeps a reference to the caller's string and runs only during the transfer, so
        // that string must outlive the transfer call.
        kbd_script_check([&seen] {
            seen = screen_shows(LINK_MESSAGE) ? "link" : screen_shows(DATA_MESSAGE) ? "data" : "other";
        });
        kbd_script_key(KEY_SPACE);
    }

    // A quiet write, or an immediate read: "ok", or the message box it ended in.
    static std::string run(void (*transfer)(std::uint16_t))
    {
        // This value stands unless a message box makes the queued check run, so "ok" means that no
        // prompt asked for a key.
        std::string seen = "ok";
        answer_message(seen);
        transfer(1);
        // A transfer that succeeds uses neither the check nor the SPACE. They are dropped here, or
        // the next prompt would take them, and the check would write to a string that no longer
        // exists.
        if (kbd_script_left() > 0) kbd_script_begin();
        return seen;
    }
};

}  // namespace

// ---- Write --------------------------------------------------------------------------------

TEST_F(TransferTest, WriteShowsTheBoxSendsTheModelAndRestoresTheScreen)
{
    // One channel in use makes the image differ from that of the defaults.
    CHDATA[3].erased = 0;
    // The full image is longer than what goes over the line, so only the first CLONE_RADIO_SIZE
    // bytes are compared with what the radio got.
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
    // Looking at the very first byte shows that the text is on the screen before the sending
    // starts, not only at some time during it.
    radio.on_receive = [](long n) {
        if (n == 1) {
            EXPECT_EQ(con_text(9, 13, 13), " Sending ... ");
        }
    };
    send_clone(0);

    EXPECT_EQ(radio.written(), expected);
    EXPECT_EQ(radio.sim.writes_taken, 1);
    EXPECT_GE(clock_now_ms(), 2000) << "the DONE! pause";
    EXPECT_EQ(whole_screen(), before);
    EXPECT_EQ(kbd_script_left(), 0);
}

TEST_F(TransferTest, PromptKeysOfBothCommands)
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
            // Whether the radio received anything is how the test tells that the exchange started,
            // so bytes left from the case before must go. A read counts too, because it has to
            // send a request.
            radio.sim.received.clear();
            radio.answer_with(encode_image(1).data());
            const auto before = whole_screen();
            bool help_seen = false;
            for (auto key : c.keys) {
                kbd_script_key(key);
                // The check is queued right behind F1 and so runs while the help is open. The next
                // Esc closes only the help, and the key after that answers the prompt: F1, Esc,
                // Esc ends the command, F1, Esc, SPACE carries it out.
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

TEST_F(TransferTest, QuietWriteShowsNothingButStillPauses)
{
    const auto before = whole_screen();
    bool box_seen = false;
    // The screen is compared at every byte, since a box that was drawn and removed again would not
    // show in the comparison at the end.
    radio.on_receive = [&](long) { box_seen = box_seen || whole_screen() != before; };
    EXPECT_EQ(run(send_clone), "ok");
    EXPECT_FALSE(box_seen);
    EXPECT_EQ(radio.sim.received.size(), std::size_t(CLONE_RADIO_SIZE));
    EXPECT_GE(clock_now_ms(), 2000);
    EXPECT_EQ(whole_screen(), before);
}

TEST_F(TransferTest, KeysTypedDuringAnExchangeAreDropped)
{
    radio.on_receive = [](long n) {
        if (n == 100) kbd_push(kbd_char_code('7'));
    };
    EXPECT_EQ(run(send_clone), "ok");
    EXPECT_EQ(scan_key(), 0);
    radio.answer_with(encode_image(1).data());
    // Here Esc arrives with every byte the radio receives. It must neither break off the read nor
    // stay behind, where the form that called the transfer would take it as its own key.
    radio.on_receive = [](long) { kbd_push(KEY_ESC); };
    EXPECT_EQ(run(read_clone), "ok");
    EXPECT_EQ(scan_key(), 0);
}

TEST_F(TransferTest, AFailedExchangeEndsInTheLinkMessageAndChangesNothing)
{
    struct Case {
        const char* name;
        std::function<void(FakeRadio&)> setup;
    };
    const Case cases[] = {
        {"no device", [](FakeRadio& r) { r.open_error = ENOENT; }},
        {"the radio stops answering half way", [](FakeRadio& r) {
             // Both limits are set because the same case runs once as a write and once as a read.
             r.sim.faults.echo_limit = 100;
             r.sim.faults.data_limit = 176;
         }},
    };
    const Image image = programmed_radio_form();
    for (bool write : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(write ? "write: " : "read: ") + c.name);
            // The order matters: the reset clears the fault of the case before, then the radio
            // gets its image, and only then is the new fault set, so that the reset cannot wipe it
            // out.
            radio.reset();
            radio.answer_with(image.data());
            c.setup(radio);
            // The radio's image differs from the model, so even a partly loaded read would show up
            // against this snapshot.
            const ModelSnapshot before = capture_model();
            const auto screen = whole_screen();
            EXPECT_EQ(run(write ? send_clone : read_clone), "link");
            EXPECT_EQ(model_changes(before), "");
            EXPECT_EQ(check_chg_buff(), 0);
            EXPECT_EQ(whole_screen(), screen);
        }
    }
}

// ---- Read ---------------------------------------------------------------------------------

TEST_F(TransferTest, ReadLoadsTheRadioAndCountsAsSaved)
{
    const Image image = programmed_radio_form();
    radio.answer_with(image.data());
    radio.sim.rom_version = 111;
    // The hook's lambda captures nothing, so it hands its findings over in static variables. These
    // are set again by hand because they keep their values if the test runs more than once in a
    // process.
    static const std::uint8_t* hooked;
    static bool reading_shown;
    hooked = nullptr;
    reading_shown = false;
    RADIO_IMAGE_RECEIVED = [](const std::uint8_t* img) {
        hooked = img;
        reading_shown = con_text(9, 14, 11) == " Reading...";
    };
    const auto before = whole_screen();
    kbd_script_check([] {
        EXPECT_EQ(con_text(11, 9, 28), " Read Data from Transceiver ");
        EXPECT_EQ(con_text(9, 11, 49), " Connection cables to radio , and press any key. ");
    });
    kbd_script_key(KEY_SPACE);
    read_clone(0);

    // The hook must get the receive buffer itself, not a copy, and get it while the box still says
    // that it is reading.
    EXPECT_EQ(hooked, CLONEBUFF);
    EXPECT_TRUE(reading_shown);
    EXPECT_EQ(std::string(SERIAL), PROGRAMMED_SERIAL);
    EXPECT_EQ(CHDATA[1].erased, 0);
    EXPECT_EQ(CHDATA[1].rxf, 465'500'000);
    EXPECT_EQ(VERINFO, 111);
    EXPECT_EQ(check_chg_buff(), 0) << "a read counts as saved";
    EXPECT_GE(clock_now_ms(), 2000);
    EXPECT_EQ(whole_screen(), before);
}

TEST_F(TransferTest, ReadWithUnsavedChangesAsksFirst)
{
    const Image image = programmed_radio_form();
    for (char answer : {'n', 'y'}) {
        SCOPED_TRACE(answer);
        // Each pass starts from saved defaults with exactly one change. The refusal comes first
        // because the accepted read replaces the model, serial number included.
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
            // Refusing must leave the change marked as unsaved, or a later quit or read would lose
            // it without asking.
            EXPECT_EQ(check_chg_buff(), 1);
        } else {
            EXPECT_EQ(std::string(SERIAL), PROGRAMMED_SERIAL);
            EXPECT_EQ(check_chg_buff(), 0);
        }
    }
}

// The same question with the real tty code on radiosim's pseudo-terminal, on the real clock.
class RadioSimTransfer : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        // This has to follow the base set-up, which leaves the fake clock in use; the simulator
        // runs in real time.
        clock_use_fake(false);
        cedit_box();
        set_chg_buff();
    }
};

TEST_F(RadioSimTransfer, ReadAsksAboutUnsavedChangesBothWays)
{
    RadioSim sim({"--rom-version", "1.23"});
    for (char answer : {'n', 'y'}) {
        SCOPED_TRACE(answer);
        CHDATA[7].erased = 0;   // unsaved
        const ModelSnapshot before = capture_model();
        kbd_script_check([] { EXPECT_TRUE(screen_shows("Current data not yet saved.")); });
        kbd_script_key(kbd_char_code(answer));
        read_clone(1);
        EXPECT_EQ(kbd_script_left(), 0);
        if (answer == 'n') {
            EXPECT_EQ(CHDATA[7].erased, 0);
            EXPECT_EQ(VERINFO, before.VERINFO);
        } else {
            EXPECT_EQ(CHDATA[7].erased, 1) << "the radio's defaults";
            // The version is kept in hundredths, so 1.23 arrives as 123.
            EXPECT_EQ(VERINFO, 123);
            EXPECT_EQ(check_chg_buff(), 0);
        }
    }
    EXPECT_EQ(sim.dump_of(2), (std::vector<std::uint8_t>{0x96, 0x96}));
}

TEST_F(TransferTest, AFlawedImageEndsInTheDataMessageAndChangesNothing)
{
    struct Case {
        const char* name;
        std::function<void(SimFaults&)> setup;
    };
    // Unlike the link failures, these exchanges run to their end, and it is the content that is
    // refused. That is why the other message box is expected.
    const Case cases[] = {
        {"wrong checksum 1", [](SimFaults& f) { f.bad_checksum = true; }},
        {"wrong first byte", [](SimFaults& f) { f.bad_header = true; }},
    };
    const Image image = programmed_radio_form();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        radio.reset();
        radio.answer_with(image.data());
        c.setup(radio.sim.faults);
        const ModelSnapshot before = capture_model();
        EXPECT_EQ(run(read_clone), "data");
        EXPECT_EQ(model_changes(before), "");
    }
}

TEST_F(TransferTest, ReadThenQuitAsksOnlyTheSimpleQuestion)
{
    // After a read the data count as saved and the inactive squelch sides hold index 0.
    CHDATA[1].erased = 0, CHDATA[1].cdec = 0, CHDATA[1].cdec_tone = 9;
    // The image is made while channel 2 has cdec 0 but still tone index 9. The defaults are then
    // restored and marked as saved, so the read starts without a question and the tone checked
    // below is the one it leaves behind.
    const Image image = slice(encode_image(1), 0, CLONE_RADIO_SIZE);
    init_chdata();
    set_chg_buff();
    radio.answer_with(image.data());
    EXPECT_EQ(run(read_clone), "ok");
    EXPECT_EQ(CHDATA[1].cdec_tone, 0);
    EXPECT_EQ(check_chg_buff(), 0);
}

// ---- In the channel editor ------------------------------------------------------------------

TEST_F(TransferTest, F5ShowsTheRadiosDataFromChannelOneAndF6WritesTheGrid)
{
    const Image image = programmed_radio_form();
    radio.answer_with(image.data());
    dsp_chall();
    // Three steps down move the cursor off channel 1 first; otherwise CMDY being 0 after the read
    // would prove nothing. SPACE answers the prompt that F5 opens.
    for (auto key : {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_F5, KEY_SPACE}) kbd_script_key(key);
    kbd_script_check([] {
        EXPECT_EQ(CMDY, 0);
        EXPECT_EQ(con_text(3, 9, 13), "02  465.50000");
        EXPECT_EQ(con_cell(3, 8).attr, ATTR_REVERSE) << "the cursor on channel 1";
        EXPECT_EQ(con_text(14, 4, 10), PROGRAMMED_SERIAL);
    });
    // F6 and SPACE write the grid back, then F8 and y leave the editor. The bytes written must
    // equal the image read before, so loading and encoding together lose nothing.
    for (auto key : {KEY_F6, KEY_SPACE, KEY_F8, kbd_char_code('y')}) kbd_script_key(key);
    cedit();
    EXPECT_EQ(kbd_script_left(), 0);
    EXPECT_EQ(radio.written(), image);
}
