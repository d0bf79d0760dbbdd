// What a device path is: real nodes of every kind stat() tells apart, and ports of each kind
// from a sysfs tree of the test's own.
#include "platform/serial_facts.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fake_sysfs.h"

TEST(SerialFacts, PathsThatAreNoSerialPort)
{
    char name[] = "/tmp/kt58-facts-XXXXXX";
    const std::string dir = mkdtemp(name);
    const std::string file = dir + "/radio.ch", fifo = dir + "/fifo";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        SerialKind kind;
        const char* what;
    };
    // For a path that exists, the last column describes what it is; for a missing one it is the
    // system's error text. The last row uses a regular file as a directory, which gives ENOTDIR
    // instead of ENOENT.
    const Case cases[] = {
        {file, SerialKind::not_serial, "a regular file"},
        {dir, SerialKind::not_serial, "a directory"},
        {fifo, SerialKind::not_serial, "a FIFO (named pipe)"},
        {"/dev/null", SerialKind::not_serial, "a mem device (null)"},
        {dir + "/ttyUSB9", SerialKind::missing, "No such file or directory"},
        {file + "/ttyUSB9", SerialKind::missing, "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const SerialFacts facts = serial_facts(c.path);
        EXPECT_EQ(facts.kind, c.kind);
        EXPECT_EQ(facts.what, c.what);
    }
    // rmdir removes only an empty directory, so the two entries inside go first.
    std::remove(fifo.c_str());
    std::remove(file.c_str());
    rmdir(dir.c_str());
}

TEST(SerialFacts, APseudoTerminalByItsNumber)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    const std::string slave = ptsname(master);
    // The slave node exists only while the master is open, so the facts are read before the close.
    // Without unlockpt, Linux refuses to open the slave, so they have to be found without opening
    // it.
    const SerialFacts facts = serial_facts(slave);
    EXPECT_EQ(facts.kind, SerialKind::pseudo_terminal);
    // The name keeps its subdirectory: /dev/pts/3 would be named pts/3.
    EXPECT_EQ("/dev/" + facts.name, slave);
    close(master);
}

// Ordinary device nodes stand in for ports, matched to the fake tree by device number. On Linux
// /dev/zero is 1:5, so it is reported as the adapter ttyUSB0, and /dev/null, 1:3, as a terminal.
// The reported name therefore comes from sysfs and not from the path.
TEST(SerialFacts, EachKindOfPortFromSysfs)
{
    // The adapter ttyUSB0 is added first but expected last in the list of ports, so the list does
    // not follow the order of creation.
    FakeSysfs sys;
    sys.usb_adapter("1:5", "ttyUSB0", "ftdi_sio", "16");
    sys.usb_modem("1:7", "ttyACM0");
    sys.onboard_uart("1:8", "ttyS0", "8");
    sys.onboard_uart("1:9", "ttyS1", "", "0");
    sys.console("1:3", "tty1");
    sys.other("5:2", "misc", "watchdog");
    struct Case {
        const char* path;
        SerialKind kind;
        const char* name;
        const char* driver;
        int latency, fifo;
        const char* what;
    };
    // A figure of -1 means the port has none: ttyUSB0 has a latency of 16 but no FIFO trigger, and
    // ttyS0 the reverse.
    const Case cases[] = {
        {"/dev/zero", SerialKind::usb_adapter, "ttyUSB0", "ftdi_sio", 16, -1, ""},
        {"/dev/full", SerialKind::usb_adapter, "ttyACM0", "cdc_acm", -1, -1, ""},
        {"/dev/random", SerialKind::onboard_uart, "ttyS0", "serial", -1, 8, ""},
        {"/dev/urandom", SerialKind::no_uart, "ttyS1", "serial", -1, -1, ""},
        {"/dev/null", SerialKind::terminal, "tty1", "", -1, -1, ""},
        {"/dev/ptmx", SerialKind::not_serial, "", "", -1, -1, "a misc device (watchdog)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const SerialFacts f = serial_facts(c.path);
        EXPECT_EQ(f.kind, c.kind);
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.driver, c.driver);
        EXPECT_EQ(f.latency_ms, c.latency);
        EXPECT_EQ(f.fifo_trigger, c.fifo);
        EXPECT_EQ(f.what, c.what);
        // The group's name differs between systems, so it only has to be present.
        EXPECT_FALSE(f.group.empty());
    }
    // The ports there are: not the console, not the port without a UART.
    EXPECT_EQ(serial_devices_present(), (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB0"}));
}
