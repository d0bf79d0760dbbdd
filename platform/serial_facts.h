// What a serial device path is, told from the file system and the kernel's sysfs: the kind of
// port, its driver and the settings that make a port slow to answer. For telling a technician why
// a radio does not talk; it only looks, it never opens the device.
#pragma once

#include <string>
#include <vector>

enum class SerialKind {
    missing,           // nothing at the path
    usb_adapter,       // a USB serial adapter (ttyUSB*, ttyACM*)
    onboard_uart,      // a UART of the machine itself (ttyS*, ttyAMA*)
    no_uart,           // a name of an on-board port without a UART behind it
    pseudo_terminal,   // /dev/pts/N: a simulated radio, or another program's terminal
    terminal,          // a terminal that is no serial port: a console, /dev/tty
    not_serial,        // a file, a directory, a FIFO, a socket, a disk or another device
    unknown,           // the path could not be looked at
};

struct SerialFacts {
    SerialKind kind = SerialKind::unknown;
    std::string what;        // not_serial: "a regular file" and so on; unknown: the reason
    std::string name;        // the kernel's name of the tty: ttyUSB0, ttyS0, pts/3
    std::string driver;      // ftdi_sio, cdc_acm, serial, ...; "" where sysfs does not say
    int latency_ms = -1;     // the FTDI latency timer (-1: none, or not readable)
    int fifo_trigger = -1;   // the UART's receive FIFO trigger level in bytes (-1: not readable)
    std::string group;       // the group that owns the device node
};

SerialFacts serial_facts(const std::string& path);

// The serial ports the kernel knows, as /dev paths in order (on-board names without a UART left
// out).
std::vector<std::string> serial_devices_present();

// Tests look at a tree of their own in place of /sys ("" goes back to /sys). Returns the root
// in use before, "" for /sys.
std::string serial_use_sysfs(const std::string& root);
