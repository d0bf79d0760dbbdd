// The PC serial services for COM1 and COM2 on a Linux tty: initialise with a parameter byte, send
// a byte, receive a byte, read the line and modem status, and the modem control register's DTR
// and RTS. Results are the PC's status words (line status in the high byte, modem status in the
// low byte), so the link above keeps the radio's protocol as it was written. The exchanges in
// link/ use the services; the radio commands of shell/ ask only for the device's name, why it did
// not open and, for --check-link, what the driver did with it and when bytes came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/serialdevice.h"

// Status word bits.
constexpr std::uint16_t SER_TIMEOUT = 0x8000;    // the port is gone or did not answer
constexpr std::uint16_t SER_TX_EMPTY = 0x4000;   // transmit shift register empty
constexpr std::uint16_t SER_TX_READY = 0x2000;   // transmit holding register empty
constexpr std::uint16_t SER_BREAK = 0x1000;
constexpr std::uint16_t SER_FRAMING = 0x0800;
constexpr std::uint16_t SER_PARITY = 0x0400;
constexpr std::uint16_t SER_OVERRUN = 0x0200;
constexpr std::uint16_t SER_DATA_READY = 0x0100;
constexpr std::uint16_t SER_DSR = 0x0020;

// Modem control register bits.
constexpr std::uint8_t SER_MCR_DTR = 0x01;
constexpr std::uint8_t SER_MCR_RTS = 0x02;

// Device of a port: KT58_COM1 (default /dev/ttyS0) for port 0, KT58_COM2 (/dev/ttyS1) for 1.
// A variable set empty names nothing: "" (refused at start-up, see serial_setting_refusal).
std::string serial_device_path(int port);
// The environment variable that names the port's device, "KT58_COM1" or "KT58_COM2".
const char* serial_device_variable(int port);

// The names a port may have, checked before anything is opened; each answer is one line for the
// user, "" when the name may be tried.
// A port's variable set empty: a script's unset variable (KT58_COM1=$PORT) must not fall back to
// the machine's own port. "KT58_COM1 is empty: name a device, or unset it for /dev/ttyS0". A
// malformed URL is refused as port_name_refusal (platform/portname.h) words it.
std::string serial_setting_refusal(int port);
// The terminal this program runs in, under any name (/dev/tty, its /dev/pts/N, the tty of
// standard input, output or error): the read request and the image would go to the user's
// screen, and the terminal would stop the program. The reason, "not a serial port: it is your
// terminal", for the caller to give after the name. An open of such a name fails with
// SER_OWN_TERMINAL as its error.
std::string serial_port_refusal(const std::string& path);

// True when two names of ports lead to one: for devices the same device (platform/fs's
// fs_same_port), for network ports the same port of one host (net_same_endpoint), which
// rfc2217:// and socket:// may both name.
bool serial_same_port(const std::string& a, const std::string& b);
constexpr int SER_OWN_TERMINAL = -1;

// Initialises the port with the PC parameter byte (bits 7-5 baud 110..9600, 4-3 parity, 2 two
// stop bits, 1-0 data bits 5..8), opening the device first when it is not open or has gone.
// Whatever the receiver holds is dropped. Result: the status word; a port that cannot be opened
// (no device, permission denied, held by another program) reports SER_TIMEOUT without SER_DSR.
std::uint16_t serial_init(int port, std::uint8_t params);

// Writes the modem control register: DTR and RTS on or off. Raising a line opens the device when
// needed; dropping the lines of a port that is not open does nothing.
void serial_modem_control(int port, std::uint8_t mcr);

// Line and modem status, without waiting. SER_DATA_READY when a received byte is waiting; the
// error bits belong to that byte (or, for an overrun, to the first byte after the loss).
std::uint16_t serial_status(int port);

// Sends one byte, waiting at most about one second for room; SER_TIMEOUT when it cannot go out.
std::uint16_t serial_send(int port, std::uint8_t byte);

// Takes the next received byte: its error bits in the high byte (SER_TIMEOUT when none came
// within about one second), the byte in the low byte.
std::uint16_t serial_receive(int port);

// Releases the device (the modem lines drop as it closes). The next init opens it again.
void serial_close(int port);

// Errno of the last failed open of the port (0 after a good one), for diagnostics. A path that
// is not a character device is never opened and reports ENOTTY.
int serial_open_error(int port);

// For diagnostics of the open port. The settings of the last init that the driver did not keep
// (read back after setting them), in words: "" when all of them held.
std::string serial_refused_settings(int port);
// The device has no modem lines (a pseudo-terminal): DSR counts as on. Known after a status.
bool serial_lineless(int port);
// The longest the port's device may hold a received byte back before a read can take it, in
// milliseconds: SERIAL_UNKNOWN_HOLD_MS (platform/serialdevice.h) for a device of a kind not known
// (or not open).
int serial_hold_ms(int port);
// How long ago the port's device last dropped old bytes when it was set up (they had come by
// then), in milliseconds: -1 when none were, or where that cannot be told (a tty, a port not open).
int serial_dropped_ago_ms(int port);
// Microseconds on a monotonic clock (a stand-in's clock in tests): when the last byte was handed to
// the device, and when the last byte taken had come in from it.
std::int64_t serial_sent_us(int port);
std::int64_t serial_taken_arrival_us(int port);

// ---- A port on the network ---------------------------------------------------------------

// The facts of the port's network connection, or of the last try to make one; network false
// for a device.
SerialNetFacts serial_network_facts(int port);
// Why the port's last open failed in words, where the errno says too little (a network port):
// "" for none.
std::string serial_open_reason(int port);

// ---- The device seam (platform/serialdevice.h) --------------------------------------------

// Opens the device at path; on failure returns nullptr with error set to the errno value.
using SerialOpener = std::function<std::unique_ptr<SerialDevice>(const std::string& path, int& error)>;

// Tests put a stand-in behind both ports; an empty opener goes back to the ttys. Closes both.
void serial_use_opener(SerialOpener opener);

// The driver's serial flags of an opened tty (TIOCGSERIAL and TIOCSSERIAL, ASYNC_LOW_LATENCY
// among them). A pseudo-terminal has none, so the tests put a stand-in for a driver that has them
// here; nullptr goes back to the kernel's. Calls return 0 or an errno value.
class SerialDriverFlags {
public:
    virtual ~SerialDriverFlags() = default;
    virtual int get(int fd, int& flags) = 0;
    virtual int set(int fd, int flags) = 0;
};
void serial_use_driver_flags(SerialDriverFlags* flags);

// ---- For the platform's wait --------------------------------------------------------------

// Descriptor of the port's open device to poll, or -1.
int serial_wait_fd(int port);
// The port's device reported a hang-up: it counts as gone from now on.
void serial_hung_up(int port);
// Shortest time until a stand-in device of either port has something (-1: none planned).
long serial_ms_to_next_event();
// A received byte is waiting in the port's look-ahead already.
bool serial_has_waiting(int port);

// ---- Received bytes -----------------------------------------------------------------------

// Undoes the PARMRK marking of a tty's input stream, byte by byte; a mark split across reads is
// carried over.
struct SerialByte {
    std::uint8_t byte;
    std::uint16_t errors;   // SER_FRAMING, SER_BREAK, SER_OVERRUN
    bool operator==(const SerialByte&) const = default;
};

class SerialUnmarker {
public:
    // Feeds one byte of the marked stream; returns how many received bytes it completes (0 to 2:
    // a 0xFF followed by anything but a mark is taken as the data byte 0xFF and what follows).
    int feed(std::uint8_t in, SerialByte out[2]);
    void reset() { state_ = 0; }

private:
    int state_ = 0;   // 0 plain, 1 after 0xFF, 2 after 0xFF 0x00
};
