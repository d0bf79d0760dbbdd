// The seam between the port layer (platform/serial) and the devices under it: a tty, a port on
// the network (platform/netport), or a stand-in of the tests. Each device knows only this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// As long as the slowest USB adapter's latency timer (16 ms) and more.
constexpr int SERIAL_UNKNOWN_HOLD_MS = 40;

// What the opening of a network port (rfc2217:// or socket://) found, for --check-link and the
// messages; kept from the last try to open it, and brought up to date while it is open.
enum class ComPortOption { none, agreed, refused, unanswered };
struct SerialNetFacts {
    bool network = false;        // the port's name is a URL
    bool telnet = false;         // rfc2217://: telnet and the COM port option
    std::string address;         // the address connected to, "127.0.0.1 port 4001"; "" before
    double connect_ms = -1;      // how long the connection took to be made (one round trip)
    std::string failure;         // why it did not open, in words; "" when it did
    std::string server_words;    // what a server said when it closed at once ("Port already in use"), raw
    ComPortOption option = ComPortOption::none;
    std::string reported;        // the settings the server reports, in words; "" for none
    bool control_acknowledged = false;   // the server answered the DTR and RTS commands
    int modem_state = -1;        // the last modem state the server reported, -1 for none
    int answer_wait_ms = 0;      // how long a server's answers are waited for
};

// One opened device under the port layer: the tty, or a stand-in of the tests. Calls return 0 or
// an errno value unless said otherwise.
class SerialDevice {
public:
    virtual ~SerialDevice() = default;
    // 9600 baud, 8N2 and so on; receiver on, modem control ignored (CLOCAL), bytes received in
    // error marked as PARMRK marks them. Drops what was received before.
    virtual int configure(long baud, int data_bits, char parity, int stop_bits) = 0;
    // Bytes received so far, PARMRK-marked (0xFF 0xFF a data byte 0xFF, 0xFF 0x00 x a byte in
    // error, 0xFF 0x00 0x00 a break): the count, 0 for none, or -1 with errno set.
    virtual long read(std::uint8_t* buffer, std::size_t size) = 0;
    // The count written (possibly short), or -1 with errno set (EAGAIN: no room now).
    virtual long write(const std::uint8_t* data, std::size_t size) = 0;
    virtual int set_modem_lines(bool dtr, bool rts) = 0;
    // DSR; ENOTTY or EINVAL for a device without modem lines (counted as DSR on).
    virtual int get_dsr(bool& dsr) = 0;
    // Overruns counted by the driver; ENOTTY or EINVAL where it keeps no count.
    virtual int overruns(std::uint32_t& count) = 0;
    // Descriptor to block on in poll(), -1 for a device that has none.
    virtual int poll_fd() const { return -1; }
    // A stand-in: milliseconds until it next has something to deliver (-1: nothing planned).
    virtual long ms_to_next_event() const { return -1; }
    // The settings of the last configure that the driver did not keep, in words ("" for none).
    virtual std::string refused() const { return {}; }
    // A network port's facts; null for any other device.
    virtual const SerialNetFacts* network() const { return nullptr; }
    // The longest a received byte may wait in the device (a UART's FIFO, a USB adapter) before a
    // read can take it, in milliseconds.
    virtual int hold_ms() const { return SERIAL_UNKNOWN_HOLD_MS; }
    // How long ago a configure last dropped old bytes (which had come by then), in milliseconds;
    // -1 when none were dropped or where it cannot tell (a tty drops its queue unseen).
    virtual double dropped_ago_ms() const { return -1; }
};
