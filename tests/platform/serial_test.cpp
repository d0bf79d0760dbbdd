// The serial port layer: the PARMRK stream decoding, and the real tty code on a pseudo-terminal
// (line settings, the 0xFF doubling of the line discipline, exclusive use, refusals, hang-up).
#include "platform/environment.h"
#include "platform/serial.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "standins/standins.h"

namespace {

// Runs the chunks through one decoder, as if each came from a separate read, so a mark cut in two
// by a read boundary must still be undone.
std::vector<SerialByte> unmark(const std::vector<std::vector<std::uint8_t>>& reads)
{
    SerialUnmarker u;
    std::vector<SerialByte> out;
    for (const auto& chunk : reads)
        for (auto b : chunk) {
            // One input byte can yield none, one or two results. For 0xFF 0x33 the first byte
            // cannot be judged until 0x33 arrives, and then both come out together, hence the room
            // for two.
            SerialByte got[2];
            int n = u.feed(b, got);
            for (int i = 0; i < n; ++i) out.push_back(got[i]);
        }
    return out;
}

}  // namespace

TEST(SerialUnmarker, UndoesTheMarksOfATty)
{
    // A break carries the framing bit as well: 0xFF 0x00 0x00 gives both bits, 0xFF 0x00 0x41 the
    // framing bit alone.
    constexpr std::uint16_t FE = SER_FRAMING, BRK = SER_BREAK | SER_FRAMING;
    struct Case {
        const char* name;
        std::vector<std::vector<std::uint8_t>> reads;
        std::vector<SerialByte> bytes;
    };
    // In the last row the first two 0xFF are one doubled data byte and the third opens a mark, so
    // 0x07 comes out with the framing bit.
    const Case cases[] = {
        {"plain bytes", {{0x5A, 0x00, 0x96}}, {{0x5A, 0}, {0x00, 0}, {0x96, 0}}},
        {"a data byte 0xFF is doubled", {{0x01, 0xFF, 0xFF, 0x02}}, {{0x01, 0}, {0xFF, 0}, {0x02, 0}}},
        {"a byte in error", {{0xFF, 0x00, 0x41}}, {{0x41, FE}}},
        {"a break", {{0xFF, 0x00, 0x00}}, {{0x00, BRK}}},
        {"marks split across reads", {{0x10, 0xFF}, {0x00}, {0x42, 0xFF}, {0xFF}}, {{0x10, 0}, {0x42, FE}, {0xFF, 0}}},
        {"0xFF then a byte that is no mark", {{0xFF, 0x33}}, {{0xFF, 0}, {0x33, 0}}},
        {"0xFF 0xFF 0xFF 0x00 0x07", {{0xFF, 0xFF, 0xFF, 0x00, 0x07}}, {{0xFF, 0}, {0x07, FE}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unmark(c.reads), c.bytes);
    }
}

namespace {

// A pseudo-terminal standing in for the cable: the test holds the master side, COM1 is the
// slave.
class PtyPort : public ::testing::Test {
protected:
    // -1 means closed. A test that closes the master itself must put -1 back, or TearDown closes
    // the same number twice.
    int master = -1;
    std::string slave;

    void SetUp() override
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        // ptsname may reuse its buffer on the next call, so the name is copied into a string at
        // once.
        slave = ptsname(master);
        ENVIRONMENT.com[0] = slave;
    }

    void TearDown() override
    {
        // The port is closed while the master is still open, so it lets go of a live line and not
        // of one that has hung up.
        serial_close(0);
        faults_clear();
        serial_use_driver_flags(nullptr);
        ENVIRONMENT.com[0].reset();
        if (master >= 0) close(master);
    }

    // What is written to the master arrives as received input on the slave, after passing through
    // its line discipline. A failed assertion leaves only this helper, not the test that called
    // it.
    void send(std::vector<std::uint8_t> bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    // The master is a blocking descriptor, so count must not exceed what the port has sent, or the
    // read waits for more. The loop gathers bytes that arrive in several pieces.
    std::vector<std::uint8_t> sent_by_port(std::size_t count)
    {
        std::vector<std::uint8_t> got(count);
        std::size_t n = 0;
        while (n < count) {
            ssize_t r = read(master, got.data() + n, count - n);
            if (r <= 0) break;
            n += static_cast<std::size_t>(r);
        }
        got.resize(n);
        return got;
    }

    // The next received byte, waiting for it in the port's own way.
    std::uint16_t receive() { return serial_receive(0); }
};

}  // namespace

TEST_F(PtyPort, OpensRawAt9600With2StopBitsAndMarking)
{
    std::uint16_t status = serial_init(0, 0xE7);
    EXPECT_EQ(status & (SER_TIMEOUT | SER_DSR), SER_DSR) << "a pty has no modem lines: DSR counts as on";
    EXPECT_EQ(serial_open_error(0), 0);
    // Line settings belong to the tty and not to a descriptor, so a second descriptor sees what
    // the port layer has set.
    int fd = open(slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios t{};
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
    EXPECT_EQ(t.c_cflag & (CSIZE | CSTOPB | PARENB | CLOCAL | CREAD), tcflag_t(CS8 | CSTOPB | CLOCAL | CREAD));
    // Compared whole, so any other input flag, such as ICRNL, IXON or ISTRIP, fails the test.
    // PARMRK makes the tty insert the marks that SerialUnmarker takes out.
    EXPECT_EQ(t.c_iflag, tcflag_t(INPCK | PARMRK));
    EXPECT_EQ(t.c_lflag, tcflag_t(0));
    EXPECT_EQ(t.c_oflag, tcflag_t(0));
    // With VMIN at 0 a read does not insist on a first byte.
    EXPECT_EQ(t.c_cc[VMIN], 0);
    // The port is ours alone: the lock holds even against root, whom TIOCEXCL lets in.
    EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);
    close(fd);
}

TEST_F(PtyPort, BytesCrossBothWaysUnchangedAndStaleInputIsDropped)
{
    serial_init(0, 0xE7);
    send({0x01, 0x02});   // left over from earlier traffic
    // Gives the tty time to move the two bytes to the slave's input queue, so that they are there
    // to be dropped by the second init.
    usleep(10000);
    serial_init(0, 0xE7);
    EXPECT_EQ(serial_status(0) & SER_DATA_READY, 0);
    // 0x0A is among the bytes because output processing would commonly turn it into 0x0D 0x0A, and
    // the six bytes read back would then differ.
    for (std::uint8_t b : {0x5A, 0xFF, 0x0A, 0x0D, 0x00, 0x96}) EXPECT_EQ(serial_send(0, b) & SER_TIMEOUT, 0);
    EXPECT_EQ(sent_by_port(6), (std::vector<std::uint8_t>{0x5A, 0xFF, 0x0A, 0x0D, 0x00, 0x96}));
    send({0xFF, 0x0D, 0x0A, 0x11, 0x13, 0x03});   // the line discipline doubles the 0xFF
    std::vector<std::uint8_t> got;
    for (int i = 0; i < 6; ++i) {
        std::uint16_t r = receive();
        // The low byte is the data and the high byte the status, so a zero high byte means no
        // time-out and no line error. With input processing on, 0x0D could be translated, 0x11 and
        // 0x13 taken as flow control and 0x03 as an interrupt.
        EXPECT_EQ(r & 0xFF00, 0);
        got.push_back(static_cast<std::uint8_t>(r));
    }
    EXPECT_EQ(got, (std::vector<std::uint8_t>{0xFF, 0x0D, 0x0A, 0x11, 0x13, 0x03}));
}

TEST_F(PtyPort, RefusedOpensReportTimeOutWithoutDsr)
{
    struct Case {
        const char* name;
        const char* path;   // nullptr: the pty
        int fault;
        int error;
    };
    const Case cases[] = {
        {"no such device", "/dev/kt58-no-such-tty", 0, ENOENT},
        {"not a serial device", "/dev/null", 0, ENOTTY},
        {"a directory, never opened", "/tmp", 0, ENOTTY},
        {"permission denied", nullptr, EACCES, EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // serial_init keeps a device that is already open, so each case starts from a closed port.
        serial_close(0);
        // The last case uses the working pty and gets its EACCES from the planned fault, since
        // file permissions would not stop a test run as root.
        ENVIRONMENT.com[0] = c.path ? c.path : slave;
        fail_from(Fault::serial_open, c.fault);   // 0: nothing planned
        EXPECT_EQ(serial_init(0, 0xE7), SER_TIMEOUT);
        EXPECT_EQ(serial_open_error(0), c.error);
        EXPECT_EQ(serial_status(0), SER_TIMEOUT);
        faults_clear();
    }
}

TEST_F(PtyPort, ThePortIsGivenBackWithTheSettingsItHad)
{
    // Another program's settings: canonical input with echo, one stop bit, 38400 baud.
    int other = open(slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(other, &before), 0);
    before.c_lflag |= ICANON | ECHO;
    before.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
    cfsetispeed(&before, B38400);
    cfsetospeed(&before, B38400);
    ASSERT_EQ(tcsetattr(other, TCSANOW, &before), 0);
    // tcsetattr reports success even if only some of the changes were made, so the settings are
    // read back and the later comparison uses what the tty really holds.
    ASSERT_EQ(tcgetattr(other, &before), 0);

    ASSERT_EQ(serial_init(0, 0xE7) & SER_TIMEOUT, 0);
    termios during{};
    ASSERT_EQ(tcgetattr(other, &during), 0);
    EXPECT_EQ(during.c_lflag, tcflag_t(0));
    EXPECT_EQ(cfgetospeed(&during), speed_t(B9600));
    EXPECT_EQ(serial_refused_settings(0), "");

    // The other descriptor stays open across the close, so it can read the same tty before, during
    // and after the port's use.
    serial_close(0);
    termios after{};
    ASSERT_EQ(tcgetattr(other, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(cfgetospeed(&after), speed_t(B38400));
    close(other);
}

namespace {

// A driver with serial flags, as a USB adapter's has; a pseudo-terminal has none.
class FakeDriverFlags final : public SerialDriverFlags {
public:
    explicit FakeDriverFlags(int flags) : flags(flags) {}
    // Both calls ignore the descriptor and succeed, so the public field shows the last value the
    // port layer stored.
    int get(int, int& out) override
    {
        out = flags;
        return 0;
    }
    int set(int, int in) override
    {
        flags = in;
        return 0;
    }
    int flags;
};

}  // namespace

// The low-latency flag and the exclusive flag as the port had them before it was opened: set
// while kt58 has the port, and given back at close. An exclusive tty opens for root only.
TEST_F(PtyPort, TheLowLatencyAndExclusiveFlagsAreGivenBackAsFound)
{
    struct Case {
        const char* name;
        int flags;        // the driver's serial flags before the open
        bool exclusive;   // another program made the tty exclusive before
    };
    const Case cases[] = {
        {"a port as the system leaves it", ASYNC_SKIP_TEST, false},
        {"a port already low-latency", ASYNC_SKIP_TEST | ASYNC_LOW_LATENCY, false},
        {"a port already exclusive", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.exclusive && geteuid() != 0) continue;
        FakeDriverFlags driver(c.flags);
        serial_use_driver_flags(&driver);
        // Opened before serial_init, because an exclusive tty refuses further opens to anyone but
        // root. This descriptor then serves to look at the flag from outside.
        int other = open(slave.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(other, 0);
        if (c.exclusive) {
            ASSERT_EQ(ioctl(other, TIOCEXCL), 0);
        }

        ASSERT_EQ(serial_init(0, 0xE7) & SER_TIMEOUT, 0);
        // In the first row the low-latency bit is added and must be gone after the close. In the
        // second it was there before and must stay, so clearing it without regard to the earlier
        // state would fail.
        EXPECT_EQ(driver.flags, c.flags | ASYNC_LOW_LATENCY) << "each byte handed on at once";
        int exclusive = 0;
        ASSERT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 1);

        serial_close(0);
        EXPECT_EQ(driver.flags, c.flags);
        ASSERT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive != 0, c.exclusive);
        // All cases share one slave, so the exclusive flag that the last row leaves set is cleared
        // by hand.
        ioctl(other, TIOCNXCL);
        close(other);
        // The fake lives only for this turn of the loop, so it is unregistered before it goes out
        // of scope.
        serial_use_driver_flags(nullptr);
    }
}

TEST_F(PtyPort, SettingsTheDriverDidNotKeepAreNamed)
{
    // Some USB adapters take two stop bits without a word and send one.
    serial_drops_cflag(CSTOPB);
    EXPECT_EQ(serial_init(0, 0xE7) & SER_TIMEOUT, 0) << "the port is still used";
    EXPECT_EQ(serial_refused_settings(0), "2 stop bits");
    serial_drops_cflag(CSTOPB | CLOCAL);
    serial_init(0, 0xE7);
    // The second init meets a port that is already open, and its settings are checked again: the
    // dropped CLOCAL adds a second name after the comma.
    EXPECT_EQ(serial_refused_settings(0), "2 stop bits, the receiver without flow control");
}

TEST_F(PtyPort, APortHeldByAnotherProgramDoesNotOpen)
{
    int other = open(slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(ioctl(other, TIOCEXCL), 0);
    EXPECT_EQ(serial_init(0, 0xE7), SER_TIMEOUT);
    EXPECT_EQ(serial_open_error(0), EBUSY);
    int exclusive = 0;
    ASSERT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
    // A refused open must leave the holder's exclusive flag alone, even when the test runs as root
    // and the flag itself does not stop the open.
    EXPECT_EQ(exclusive, 1) << "the holder keeps the port to itself";
    // The exclusive flag belongs to the tty and is cleared explicitly, while the lock goes when
    // its descriptor is closed.
    ioctl(other, TIOCNXCL);
    close(other);
    EXPECT_EQ(serial_init(0, 0xE7) & SER_TIMEOUT, 0) << "free again";
}

TEST_F(PtyPort, AHangUpIsReportedAtOnceAndNeverSpins)
{
    serial_init(0, 0xE7);
    close(master);
    // The descriptor number may be given out again, so TearDown must not close it a second time.
    master = -1;
    const auto t0 = std::chrono::steady_clock::now();
    std::uint16_t status = serial_receive(0);
    const auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_EQ(status & SER_TIMEOUT, SER_TIMEOUT);
    EXPECT_LT(waited, std::chrono::milliseconds(1500));
    // Once the hang-up has been noticed, status and send answer with the time-out bit alone,
    // without DSR, just as after a refused open.
    EXPECT_EQ(serial_status(0), SER_TIMEOUT);
    EXPECT_EQ(serial_send(0, 0x5A), SER_TIMEOUT);
    EXPECT_EQ(serial_wait_fd(0), -1) << "the dead descriptor is closed, not polled";
}

TEST_F(PtyPort, ReopeningReusesTheDevice)
{
    serial_init(0, 0xE7);
    const int fd = serial_wait_fd(0);
    serial_init(0, 0xE7);
    serial_modem_control(0, SER_MCR_DTR | SER_MCR_RTS);
    // The modem lines do not exist on a pty, and asking for them must not cost the port its
    // descriptor either.
    EXPECT_EQ(serial_wait_fd(0), fd);
    serial_close(0);
    EXPECT_EQ(serial_wait_fd(0), -1);
    // Closed means released: another program may open and lock it now.
    int other = open(slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    close(other);
}
