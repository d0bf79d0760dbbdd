// kt58 --check-link: each kind of port from a sysfs tree of the test's own with a radio on the
// fake serial device, then the real tty code against radiosim and against paths that are no port.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "link/clone.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "radio/escape.h"
#include "radio/model.h"
#include "radio/trans.h"
#include "standins/standins.h"
#include "tests/link/fake_radio.h"
#include "tests/link/radiosim_process.h"
#include "tests/platform/fake_sysfs.h"
#include "tests/shell/batch_fixture.h"

namespace {

// The report's lines, each with the lines it goes on in (indented under it) joined to it.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!lines.empty() && line.rfind("            ", 0) == 0) lines.back() += " " + line.substr(12);
        else lines.push_back(line);
    }
    return lines;
}

// The line that begins with `label:`, without the label; "" when there is none.
std::string line(const std::string& out, const std::string& label)
{
    // The match must start at column 0 and include the colon, so a label word inside another
    // line's text is not taken, and the first match wins. A matching line needs a value after its
    // label: with blanks alone the search gives npos and substr throws.
    for (const std::string& l : lines_of(out))
        if (l.rfind(label + ":", 0) == 0) return l.substr(l.find_first_not_of(' ', label.size() + 1));
    return "";
}

// A line without a colon comes back whole, so a stray line makes a comparison with the expected
// labels fail instead of passing unseen.
std::vector<std::string> labels(const std::string& out)
{
    std::vector<std::string> found;
    for (const std::string& l : lines_of(out)) found.push_back(l.substr(0, l.find(':')));
    return found;
}

// Compared element by element, so the order counts and an extra hint line fails too. The fixture's
// adapter therefore has a latency timer of 1 ms, for which no hint is printed.
const std::vector<std::string> FULL_REPORT = {"port",  "device", "open",   "settings", "modem",
                                              "read",  "image",  "radio",  "backup",   "verdict", "timing"};

class CheckLink : public BatchFilesTest {
protected:
    FakeRadio radio;
    FakeSysfs sys;

    // A radio programmed as the editor starts, which reports ROM version 1.11 and answers each
    // echo exactly 4 ms late on the fake clock, as a slow USB adapter has it.
    void a_new_radio(std::int64_t echo_delay_ms = 4)
    {
        // Reset comes first: the answer, the delay and any fault a test adds afterwards must land
        // on a radio that has none left from the case before.
        radio.reset();
        std::uint8_t image[CLONE_SIZE];
        // encode_clone() takes its data from the global model, so the model must be at its
        // defaults here. The serial number 1234567890 in the expected report comes from them.
        reset_model();
        encode_clone(image, 1);
        radio.answer_with(image);
        // Milliseconds to nanoseconds: the default 4 becomes 4,000,000 ns, which the report shows
        // as "4.00 ms".
        radio.sim.faults.echo_delay_ns = echo_delay_ms * 1'000'000;
        radio.sim.rom_version = 111;
    }

    void SetUp() override
    {
        BatchFilesTest::SetUp();
        ENVIRONMENT.link_timing.reset();
        ENVIRONMENT.backup_dir = path("backups");
        ENVIRONMENT.user = "tech";
        // /dev/zero stands for the adapter: its device number leads to the fake tree.
        ENVIRONMENT.com[0] = "/dev/zero";
        ENVIRONMENT.com[1].reset();
        sys.usb_adapter("1:5", "ttyUSB0", "ftdi_sio", "1");
        a_new_radio();
    }

    void TearDown() override
    {
        ENVIRONMENT.com[0].reset();
        ENVIRONMENT.backup_dir.reset();
        ENVIRONMENT.link_timing.reset();
        BatchFilesTest::TearDown();
    }
};

}  // namespace

TEST_F(CheckLink, AGoodRadioThroughAUsbAdapter)
{
    EXPECT_EQ(run({"--check-link"}), 0) << out;
    EXPECT_EQ(err, "");
    EXPECT_EQ(labels(out), FULL_REPORT) << out;
    EXPECT_EQ(line(out, "port"), "/dev/zero (COM1, from KT58_COM1)");
    EXPECT_EQ(line(out, "device"), "USB serial adapter ttyUSB0, driver ftdi_sio, latency timer 1 ms");
    EXPECT_EQ(line(out, "open"), "opened and locked for this program");
    EXPECT_EQ(line(out, "settings"), "9600 baud, 8 data bits, no parity, 2 stop bits: all kept by the driver");
    EXPECT_EQ(line(out, "modem"), "DSR on: the interface box is connected and powered");
    EXPECT_EQ(line(out, "read"), "request echoed after 4.00 ms; 353 of 353 bytes; between bytes 0.00 ms on average, "
                                 "0.00 ms at most");
    EXPECT_EQ(line(out, "image"), "the sums hold");
    EXPECT_EQ(line(out, "radio"), "serial number 1234567890, ROM version 1.11");
    EXPECT_EQ(line(out, "backup").rfind("kept as " + path("backups") + "/", 0), 0u);
    EXPECT_EQ(line(out, "verdict"), "a write takes about 1.41 s here (353 round trips of 4.00 ms), more than the 1.0 s "
                                    "exact timing allows");
    EXPECT_EQ(line(out, "timing"), "tolerant (the default): each echo may take up to 1 s, so a slow port does not fail");
    // Nothing but the read request went to the radio.
    EXPECT_EQ(radio.sim.received, std::vector<std::uint8_t>{0x96});
    EXPECT_EQ(radio.sim.writes, 0);

    a_new_radio(1);
    ENVIRONMENT.link_timing = "exact";
    EXPECT_EQ(run({"--check-link"}), 0) << out;
    EXPECT_EQ(line(out, "verdict"), "a write takes about 0.35 s here (353 round trips of 1.00 ms), within the 1.0 s "
                                    "exact timing allows");
    EXPECT_EQ(line(out, "timing"), "exact (KT58_LINK_TIMING=exact): a write must end 1.0 s after its start, and about "
                                   "2 % of reads fail at random here; unset it for tolerant timing");
}

TEST_F(CheckLink, AWriteIsEstimatedFromALoneBytesRoundTrip)
{
    // At the line's rate through a 16550's FIFO. At level 8 the request's echo comes only with
    // the seven data bytes behind it, about 11 ms after the request, while each echo of a write
    // comes alone and waits for the FIFO's time-out of four characters instead: 2 x 1.15 ms on
    // the line and 4.58 ms. At level 1 the request's echo is a lone byte's. The estimate holds
    // against a write through the same port.
    for (int level : {8, 1}) {
        SCOPED_TRACE(level);
        FakeSysfs tree;
        tree.onboard_uart("1:5", "ttyS1", std::to_string(level));
        a_new_radio(0);
        radio.sim.line_rate = true;
        radio.fifo_level = level;
        EXPECT_EQ(run({"--check-link"}), 0) << out;
        const std::string verdict = line(out, "verdict");
        const std::size_t of = verdict.find("round trips of ");
        ASSERT_NE(of, std::string::npos) << verdict;
        const double estimate_ms = std::stod(verdict.substr(of + 15));
        const double echo_ms = std::stod(line(out, "read").substr(std::string("request echoed after ").size()));

        encode_clone(CLONEBUFF, 1);
        const std::int64_t start = clock_now_ms();
        ASSERT_TRUE(clone_write_exchange());
        const double write_ms = static_cast<double>(clock_now_ms() - start) / CLONE_RADIO_SIZE;
        EXPECT_NEAR(estimate_ms, write_ms, 0.1 * write_ms) << verdict;
        if (level == 8) {
            EXPECT_GT(echo_ms, 1.3 * write_ms) << "the request's echo would have said too much";
        }
    }
}

TEST_F(CheckLink, TheLatencyTimerIsTheOneTheExchangeRunsWith)
{
    // Opening an FTDI adapter with the low-latency flag sets its timer to 1 ms; one whose driver
    // refuses keeps its own, which the hint is for.
    for (const char* while_open : {"1", "16"}) {
        SCOPED_TRACE(while_open);
        FakeSysfs tree;
        tree.usb_adapter("1:5", "ttyUSB0", "ftdi_sio", "16");
        a_new_radio();
        radio.on_open = [&tree, while_open] {
            std::ofstream(tree.root + "/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/ttyUSB0/latency_timer") << while_open;
        };
        EXPECT_EQ(run({"--check-link"}), 0) << out;
        const std::vector<std::string> got = lines_of(out);
        ASSERT_GE(got.size(), 3u);
        if (std::string(while_open) == "1") {
            EXPECT_EQ(got[1].substr(10), "USB serial adapter ttyUSB0, driver ftdi_sio, latency timer 1 ms while kt58 has the "
                                         "port (16 ms otherwise)");
            EXPECT_EQ(got[2].substr(0, 5), "open:");
        } else {
            EXPECT_EQ(got[1].substr(10), "USB serial adapter ttyUSB0, driver ftdi_sio, latency timer 16 ms");
            EXPECT_EQ(got[2].substr(0, 5), "hint:");
        }
    }
}

TEST_F(CheckLink, WhatEachKindOfPortIs)
{
    struct Case {
        const char* name;
        void (*make)(FakeSysfs&);
        std::vector<std::string> lines;   // the device line and any hint after it
        int status;
    };
    // Status 0 means the check went on to the radio and succeeded, even when a hint was given or
    // the FIFO level could not be read. Status 1 marks a device that is ruled out by what the tree
    // says of it.
    const Case cases[] = {
        {"FTDI adapter at the default latency", [](FakeSysfs& s) { s.usb_adapter("1:5", "ttyUSB0", "ftdi_sio", "16"); },
         {"USB serial adapter ttyUSB0, driver ftdi_sio, latency timer 16 ms",
          "1 ms answers sooner: echo 1 | sudo tee /sys/bus/usb-serial/devices/ttyUSB0/latency_timer"}, 0},
        {"USB modem-class adapter", [](FakeSysfs& s) { s.usb_modem("1:5", "ttyACM0"); },
         {"USB serial adapter ttyACM0, driver cdc_acm"}, 0},
        {"on-board UART", [](FakeSysfs& s) { s.onboard_uart("1:5", "ttyS0", "8"); },
         {"on-board UART ttyS0, driver serial, receive FIFO trigger level 8 bytes",
          "a level of 1 passes each byte on at once: echo 1 | sudo tee /sys/class/tty/ttyS0/rx_trig_bytes"}, 0},
        {"on-board UART, level not readable", [](FakeSysfs& s) { s.onboard_uart("1:5", "ttyS0", ""); },
         {"on-board UART ttyS0, driver serial, receive FIFO trigger level not readable"}, 0},
        {"on-board port without a UART", [](FakeSysfs& s) { s.onboard_uart("1:5", "ttyS1", "", "0"); },
         {"on-board port ttyS1, but no UART answers at it: this machine has no such port"}, 1},
        {"a console", [](FakeSysfs& s) { s.console("1:5", "tty1"); },
         {"a terminal of this system (tty1), not a serial port"}, 1},
        {"another kind of device", [](FakeSysfs& s) { s.other("1:5", "misc", "watchdog"); },
         {"a misc device (watchdog), not a serial port"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSysfs tree;   // in place of the fixture's while it lives
        // Each case uses the number 1:5, to which KT58_COM1 leads. The tree ends with the loop
        // pass, so two devices never compete for that number.
        c.make(tree);
        a_new_radio();
        EXPECT_EQ(run({"--check-link"}), c.status) << out;
        const std::vector<std::string> got = lines_of(out);
        // An assertion that stops the test, because the loop below indexes these lines. The 1 is
        // the port line: a case with a hint needs at least three lines.
        ASSERT_GE(got.size(), 1 + c.lines.size());
        // The text starts at column 10: "settings:", the longest label, takes nine characters and
        // a blank follows. Hint lines are indented as far, so this checks the alignment as well.
        for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(got[1 + i].substr(10), c.lines[i]);
        if (c.status == 1) {
            EXPECT_EQ(got.size(), 2u) << "nothing more is tried";
            // The device is judged before it is opened, so a console or a watchdog is never
            // touched.
            EXPECT_EQ(radio.opens, 0);
        }
    }
}

TEST_F(CheckLink, APortThatDoesNotOpenOrHasNoBox)
{
    struct Case {
        const char* name;
        void (*fault)(FakeRadio&);
        std::string last_label, last_line;
    };
    // The group is the one that owns the real /dev/zero, so this text relies on root owning it;
    // "tech" is the USER set in SetUp.
    const Case cases[] = {
        {"permission denied", [](FakeRadio& r) { r.open_error = EACCES; }, "open",
         "permission denied: /dev/zero belongs to the group root; add yourself with: sudo usermod -aG root tech, "
         "then log in again"},
        {"busy", [](FakeRadio& r) { r.open_error = EBUSY; }, "open",
         "busy: another program holds it (fuser -v /dev/zero names it)"},
        {"no interface box", [](FakeRadio& r) { r.dsr = false; }, "modem",
         "DSR off: the interface box is not connected or not powered, or the cable is wrong"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a_new_radio();
        // The fault must follow a_new_radio(), whose reset would undo it.
        c.fault(radio);
        EXPECT_EQ(run({"--check-link"}), 1) << out;
        const std::vector<std::string> got = labels(out);
        // back() on an empty vector is undefined, so the test stops here when there was no output.
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back(), c.last_label);
        EXPECT_EQ(line(out, c.last_label), c.last_line);
        // The request goes out only after the port has opened and DSR is on; in these cases not
        // one byte may reach the radio.
        EXPECT_TRUE(radio.sim.received.empty());
    }
    a_new_radio();
    // A setting the driver drops is a warning and not a failure: the read is still tried, and its
    // success gives status 0.
    radio.refused = "2 stop bits";
    EXPECT_EQ(run({"--check-link"}), 0) << out;
    EXPECT_EQ(line(out, "settings"), "the driver did not keep 2 stop bits: the radio may not understand this port");
}

TEST_F(CheckLink, ARadioThatAnswersBadlyOrNotAtAll)
{
    struct Case {
        const char* name;
        void (*fault)(SimFaults&);
        // An empty string means that the report has no such line: without all 353 bytes there are
        // no sums to judge.
        std::string read, image;
    };
    const Case cases[] = {
        {"silent", [](SimFaults& f) { f.echo_limit = 0, f.data_limit = 0; },
         "no echo of the read request within 1 s: the radio is off, or not connected to the interface box", ""},
        {"the answer stops", [](SimFaults& f) { f.data_limit = 100; },
         "request echoed after 4.00 ms; 100 of 353 bytes; between bytes 0.00 ms on average, 0.00 ms at most; then "
         "the answer stopped", ""},
        {"a wrong checksum", [](SimFaults& f) { f.bad_checksum = true; },
         "request echoed after 4.00 ms; 353 of 353 bytes; between bytes 0.00 ms on average, 0.00 ms at most",
         "the sums do not hold (checksum 1 is wrong): the data arrived damaged; nothing is loaded"},
        {"a wrong first byte", [](SimFaults& f) { f.bad_header = true; },
         "request echoed after 4.00 ms; 353 of 353 bytes; between bytes 0.00 ms on average, 0.00 ms at most",
         "the sums do not hold (first byte is wrong): the data arrived damaged; nothing is loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a_new_radio();
        c.fault(radio.sim.faults);
        EXPECT_EQ(run({"--check-link"}), 1) << out;
        EXPECT_EQ(line(out, "read"), c.read);
        EXPECT_EQ(line(out, "image"), c.image);
        // Nothing is quoted from a damaged image, though a serial number could be picked out of
        // it; the timing line still follows.
        EXPECT_EQ(line(out, "radio"), "");
        EXPECT_EQ(line(out, "timing").rfind("tolerant (the default)", 0), 0u);
    }
    // After the loop, out holds the last case, the wrong first byte.
    EXPECT_NE(line(out, "backup"), "") << "a damaged image is kept too";
}

TEST_F(CheckLink, TheSecondPortAndAMissingDevice)
{
    sys.onboard_uart("1:7", "ttyS0", "1");
    EXPECT_EQ(run({"--check-link", "/C"}), 1);
    EXPECT_EQ(line(out, "port"), "/dev/ttyS1 (COM2, the default)");
    ENVIRONMENT.com[1] = "/dev/kt58-no-such-adapter";
    EXPECT_EQ(run({"--check-link", "/C"}), 1);
    EXPECT_EQ(labels(out), (std::vector<std::string>{"port", "device", "open"}));
    EXPECT_EQ(line(out, "port"), "/dev/kt58-no-such-adapter (COM2, from KT58_COM2)");
    EXPECT_EQ(line(out, "device"), "nothing is there");
    EXPECT_EQ(line(out, "open"), "no such device; serial devices here: /dev/ttyS0, /dev/ttyUSB0 (name one in KT58_COM2)");
    ENVIRONMENT.com[1].reset();
    EXPECT_EQ(run({"--check-link", "extra"}), 2);
}

// The serial number is what the radio sent, and the backup directory what the environment says:
// either may hold control characters, which would break the report's lines or clear the screen.
TEST_F(CheckLink, WhatCameFromOutsideIsShownEscaped)
{
    reset_model();
    std::strcpy(SERIAL, "A\tB\nC\x1b[2J");
    std::uint8_t image[CLONE_SIZE];
    encode_clone(image, 1);
    radio.answer_with(image);
    const std::string backups = path("back\tups\x1b]0;x\x07");
    ENVIRONMENT.backup_dir = backups;
    EXPECT_EQ(run({"--check-link"}), 0) << out;
    EXPECT_EQ(labels(out), FULL_REPORT) << out;
    EXPECT_EQ(line(out, "radio"), "serial number A\\x09B\\x0AC\\x1B[2J, ROM version 1.11");
    EXPECT_EQ(line(out, "backup").rfind("kept as " + escaped_bytes(backups) + "/", 0), 0u) << out;
    for (char ch : out) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F)) << static_cast<int>(ch);
}

namespace {

// The real tty code and the real clock.
class CheckLinkReal : public BatchFilesTest {
protected:
    void SetUp() override
    {
        BatchFilesTest::SetUp();
        clock_use_fake(false);
        ENVIRONMENT.link_timing.reset();
        ENVIRONMENT.backup_dir = "";
    }
    void TearDown() override
    {
        ENVIRONMENT.backup_dir.reset();
        ENVIRONMENT.com[0].reset();
        BatchFilesTest::TearDown();
    }
};

}  // namespace

TEST_F(CheckLinkReal, AgainstRadiosim)
{
    struct Case {
        std::vector<std::string> options;
        int status;
        const char* image;
    };
    const Case cases[] = {
        {{"--line-rate", "--echo-delay", "2"}, 0, "the sums hold"},
        {{"--silent"}, 1, ""},
        {{"--line-rate", "--bad-checksum"}, 1,
         "the sums do not hold (checksum 1 is wrong): the data arrived damaged; nothing is loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[0]);
        RadioSim sim(c.options);
        EXPECT_EQ(run({"--check-link"}), c.status) << out;
        EXPECT_EQ(line(out, "device").rfind("pseudo-terminal pts/", 0), 0u) << out;
        EXPECT_EQ(line(out, "modem"), "no modem lines (a pseudo-terminal): DSR counts as on");
        EXPECT_EQ(line(out, "image"), c.image);
        // A backup line is due whenever a whole image arrived, good or damaged. The silent radio
        // has status 1 and an empty image text, so for it no line is expected.
        EXPECT_EQ(line(out, "backup"), c.status == 0 || *c.image ? "not kept: backups are off (KT58_BACKUP_DIR is empty)" : "");
        // The simulator's own record of what it received: the one read request, and nothing of a
        // write.
        EXPECT_EQ(sim.dump(), std::vector<std::uint8_t>{0x96});
    }
}

TEST_F(CheckLinkReal, APathThatIsNoSerialPort)
{
    const std::string file = path("radio.ch"), fifo = path("fifo");
    spit(file, "customer data");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* device;
    };
    const Case cases[] = {
        {file, "a regular file, not a serial port"},
        {dir, "a directory, not a serial port"},
        {fifo, "a FIFO (named pipe), not a serial port"},
        {"/dev/null", "a mem device (null), not a serial port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ENVIRONMENT.com[0] = c.path;
        EXPECT_EQ(run({"--check-link"}), 1);
        EXPECT_EQ(labels(out), (std::vector<std::string>{"port", "device"}));
        EXPECT_EQ(line(out, "device"), c.device);
    }
    EXPECT_EQ(slurp(file), "customer data");
}
