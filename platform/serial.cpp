// The PC serial services on a Linux tty (termios, modem-line ioctls, PARMRK-marked input), or on a
// stand-in device of the tests.
#include "platform/serial.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/fs.h"
#include "platform/netport.h"
#include "platform/portname.h"
#include "platform/serial_facts.h"
#include "platform/standin.h"
#include "platform/wait.h"

namespace {

// About one second in timer ticks: the longest a send or a receive waits.
constexpr std::uint32_t SERVICE_TICKS = 18;

bool no_modem_lines(int error) { return error == ENOTTY || error == EINVAL; }

// ---- The tty ------------------------------------------------------------------------------

speed_t speed_of(long baud)
{
    switch (baud) {
    case 110: return B110;
    case 150: return B150;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    default: return B9600;
    }
}

// What configure asked for and the driver kept, setting by setting, in the words of a report.
std::string refused_settings(const termios& want, const termios& got, long baud)
{
    const auto same = [](tcflag_t a, tcflag_t b, tcflag_t mask) { return (a & mask) == (b & mask); };
    struct Check {
        bool held;
        std::string words;
    };
    const Check checks[] = {
        {cfgetispeed(&want) == cfgetispeed(&got) && cfgetospeed(&want) == cfgetospeed(&got),
         std::to_string(baud) + " baud"},
        {same(want.c_cflag, got.c_cflag, CSIZE), "the data bits"},
        {same(want.c_cflag, got.c_cflag, PARENB | PARODD), "the parity"},
        {same(want.c_cflag, got.c_cflag, CSTOPB), want.c_cflag & CSTOPB ? "2 stop bits" : "1 stop bit"},
        {same(want.c_cflag, got.c_cflag, CREAD | CLOCAL | CRTSCTS), "the receiver without flow control"},
        {same(want.c_iflag, got.c_iflag, INPCK | PARMRK), "the marking of bytes received in error"},
        {got.c_lflag == want.c_lflag && got.c_oflag == want.c_oflag && got.c_cc[VMIN] == want.c_cc[VMIN] &&
             got.c_cc[VTIME] == want.c_cc[VTIME],
         "raw bytes"},
    };
    std::string refused;
    for (const Check& c : checks)
        if (!c.held) refused += (refused.empty() ? "" : ", ") + c.words;
    return refused;
}

// How a device holds received bytes back: a number of characters (a UART's FIFO below its
// trigger level) and a time (a USB adapter's latency timer); -1 ms: not known.
struct Holding {
    int chars = 0;
    int ms = 0;
};

// A 16550's FIFO passes bytes on once the trigger level is reached, or after the time-out of
// four characters with nothing new: a byte of a steady stream waits for the level's other
// bytes, a lone byte for the time-out. A level that cannot be read counts as the highest, 14.
// An FTDI adapter sends what it holds when its latency timer runs out (kt58 sets 1 ms), and the
// USB host asks for it in the next frame of 1 ms.
Holding holding_of(const SerialFacts& f)
{
    switch (f.kind) {
    case SerialKind::pseudo_terminal: return {0, 0};
    case SerialKind::onboard_uart: {
        const int level = f.fifo_trigger < 0 ? 14 : f.fifo_trigger;
        return {level <= 1 ? 0 : std::max(level - 1, 4), 0};
    }
    case SerialKind::usb_adapter: return {0, f.latency_ms < 0 ? -1 : f.latency_ms + 1};
    default: return {0, -1};
    }
}

// The driver's serial flags through the kernel.
class KernelDriverFlags final : public SerialDriverFlags {
public:
    int get(int fd, int& flags) override
    {
        serial_struct info{};
        if (ioctl(fd, TIOCGSERIAL, &info) != 0) return errno;
        flags = info.flags;
        return 0;
    }
    int set(int fd, int flags) override
    {
        serial_struct info{};
        if (ioctl(fd, TIOCGSERIAL, &info) != 0) return errno;
        info.flags = flags;
        return ioctl(fd, TIOCSSERIAL, &info) == 0 ? 0 : errno;
    }
};

KernelDriverFlags KERNEL_DRIVER_FLAGS;
SerialDriverFlags* DRIVER_FLAGS = &KERNEL_DRIVER_FLAGS;

// What open_tty changed on the tty besides the lock, to be given back at close.
struct TtyFound {
    termios settings{};
    bool exclusive = false;      // the exclusive flag was set already (only root opens such a tty)
    bool set_low_latency = false;   // the low-latency flag was off and open_tty set it
};

class TtyDevice final : public SerialDevice {
public:
    TtyDevice(int fd, const TtyFound& found, Holding holding) : fd_(fd), found_(found), holding_(holding) {}
    ~TtyDevice() override
    {
        // The port is given back as it was found, in the reverse order of open_tty: the
        // settings, the low-latency flag (on an FTDI adapter the latency timer goes back with
        // it), and the exclusive flag, which stays on the tty while anyone else still has it
        // open (a simulated radio keeps its pseudo-terminal open) and would refuse the next open.
        tcsetattr(fd_, TCSANOW, &found_.settings);
        int flags = 0;
        if (found_.set_low_latency && DRIVER_FLAGS->get(fd_, flags) == 0)
            DRIVER_FLAGS->set(fd_, flags & ~ASYNC_LOW_LATENCY);
        if (!found_.exclusive) ioctl(fd_, TIOCNXCL);
        ::close(fd_);
    }

    int configure(long baud, int data_bits, char parity, int stop_bits) override
    {
        termios t{};
        if (tcgetattr(fd_, &t) != 0) return errno;
        // Nothing translated in either direction; bytes in error and breaks arrive marked.
        t.c_iflag = INPCK | PARMRK;
        t.c_oflag = 0;
        t.c_lflag = 0;
        t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
        t.c_cflag |= CREAD | CLOCAL;
        t.c_cflag |= data_bits == 5 ? CS5 : data_bits == 6 ? CS6 : data_bits == 7 ? CS7 : CS8;
        if (parity == 'O') t.c_cflag |= PARENB | PARODD;
        if (parity == 'E') t.c_cflag |= PARENB;
        if (stop_bits == 2) t.c_cflag |= CSTOPB;
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        cfsetispeed(&t, speed_of(baud));
        cfsetospeed(&t, speed_of(baud));
        char_us_ = (1 + data_bits + (parity == 'N' ? 0 : 1) + stop_bits) * 1'000'000L / baud;
        if (tcsetattr(fd_, TCSANOW, &t) != 0) return errno;
        // tcsetattr succeeds when the driver took any one of the settings: read them back.
        termios got{};
        if (tcgetattr(fd_, &got) != 0) return errno;
        got.c_cflag &= ~static_cast<tcflag_t>(standin_serial_cflag_dropped());
        refused_ = refused_settings(t, got, baud);
        // The PC's receiver held one byte at most, which every exchange drops before it starts;
        // the kernel's queue can hold thousands, all of them stale.
        tcflush(fd_, TCIFLUSH);
        return 0;
    }

    long read(std::uint8_t* buffer, std::size_t size) override
    {
        for (;;) {
            ssize_t n = ::read(fd_, buffer, size);
            if (n >= 0) return static_cast<long>(n);
            if (errno == EINTR) continue;
            if (errno == EAGAIN) return 0;
            return -1;
        }
    }

    long write(const std::uint8_t* data, std::size_t size) override
    {
        for (;;) {
            ssize_t n = ::write(fd_, data, size);
            if (n >= 0 || errno != EINTR) return static_cast<long>(n);
        }
    }

    int set_modem_lines(bool dtr, bool rts) override
    {
        int on = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
        int off = (TIOCM_DTR | TIOCM_RTS) & ~on;
        if (on && ioctl(fd_, TIOCMBIS, &on) != 0) return errno;
        if (off && ioctl(fd_, TIOCMBIC, &off) != 0) return errno;
        return 0;
    }

    int get_dsr(bool& dsr) override
    {
        int lines = 0;
        if (ioctl(fd_, TIOCMGET, &lines) != 0) return errno;
        dsr = (lines & TIOCM_DSR) != 0;
        return 0;
    }

    int overruns(std::uint32_t& count) override
    {
        serial_icounter_struct icount{};
        if (ioctl(fd_, TIOCGICOUNT, &icount) != 0) return errno;
        count = static_cast<std::uint32_t>(icount.overrun) + static_cast<std::uint32_t>(icount.buf_overrun);
        return 0;
    }

    int poll_fd() const override { return fd_; }
    std::string refused() const override { return refused_; }
    int hold_ms() const override
    {
        if (holding_.ms < 0) return SERIAL_UNKNOWN_HOLD_MS;
        return holding_.ms + static_cast<int>((holding_.chars * char_us_ + 999) / 1000);
    }

private:
    int fd_;
    TtyFound found_;
    Holding holding_;
    long char_us_ = 1146;       // one character at the rate configured (9600 baud 8N2)
    std::string refused_;
};

// The controlling terminal as the kernel numbers it in /proc/self/stat (field 7, after the
// command name in parentheses, which may hold anything); 0 for none.
dev_t controlling_terminal()
{
    FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return 0;
    char text[1024];
    const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[n] = '\0';
    const char* after = std::strrchr(text, ')');
    long long tty_nr = 0;
    if (!after || std::sscanf(after + 1, " %*c %*d %*d %*d %lld", &tty_nr) != 1 || tty_nr <= 0) return 0;
    const auto nr = static_cast<unsigned long long>(tty_nr);
    return makedev((nr >> 8) & 0xFFF, (nr & 0xFF) | ((nr >> 12) & 0xFFF00));
}

// The terminal this program runs in: /dev/tty (whatever terminal it stands for), the controlling
// terminal, and the terminals of standard input, output and error (a port's process of
// --program-radio has no controlling terminal, but keeps those).
bool own_terminal(const struct stat& node)
{
    if (!S_ISCHR(node.st_mode)) return false;
    if (node.st_rdev == makedev(5, 0)) return true;
    for (int fd = 0; fd <= 2; ++fd) {
        struct stat held{};
        if (isatty(fd) && fstat(fd, &held) == 0 && S_ISCHR(held.st_mode) && held.st_rdev == node.st_rdev) return true;
    }
    return node.st_rdev == controlling_terminal();
}

std::unique_ptr<SerialDevice> open_tty(const std::string& path, int& error)
{
    // Only a character device can be a serial port: a file, a directory or a FIFO named by
    // mistake is not even opened.
    struct stat node{};
    if (stat(path.c_str(), &node) != 0) {
        error = errno;
        return nullptr;
    }
    if (!S_ISCHR(node.st_mode)) {
        error = ENOTTY;
        return nullptr;
    }
    // Nor the user's own terminal: opening it would set it raw and make it the radio.
    if (own_terminal(node)) {
        error = SER_OWN_TERMINAL;
        return nullptr;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    if (!isatty(fd)) {
        ::close(fd);
        error = ENOTTY;
        return nullptr;
    }
    // No second program on the port: the lock, which terminal programs take as well, holds
    // even against root; TIOCEXCL then refuses other opens (except root's). The lock comes
    // first: a port that another program holds is left exactly as that program set it.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return nullptr;
    }
    TtyFound found;
    int exclusive = 0;
    found.exclusive = ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
    if (!found.exclusive && ioctl(fd, TIOCEXCL) != 0) {
        error = errno;
        ::close(fd);
        return nullptr;
    }
    if (tcgetattr(fd, &found.settings) != 0) {
        error = errno;
        if (!found.exclusive) ioctl(fd, TIOCNXCL);
        ::close(fd);
        return nullptr;
    }
    // Hand each received byte on at once (on FTDI adapters this also sets the latency timer to
    // 1 ms); a driver that refuses is used as it is.
    int flags = 0;
    if (DRIVER_FLAGS->get(fd, flags) == 0 && !(flags & ASYNC_LOW_LATENCY))
        found.set_low_latency = DRIVER_FLAGS->set(fd, flags | ASYNC_LOW_LATENCY) == 0;
    // Looked at once the low-latency flag is set: an FTDI adapter's latency timer then reads 1 ms.
    return std::make_unique<TtyDevice>(fd, found, holding_of(serial_facts(path)));
}

// A device path or a serial device server on the network, as the port's name says.
std::unique_ptr<SerialDevice> open_named(const std::string& text, int& error, SerialNetFacts& net)
{
    PortName name;
    net = SerialNetFacts{};
    if (!port_name_parse(text, name).empty()) {
        // Refused at start-up; a name that changed since is nothing to open.
        error = EINVAL;
        return nullptr;
    }
    if (name.kind == PortKind::device) return open_tty(text, error);
    return net_open(name, error, net);
}

// ---- The ports ----------------------------------------------------------------------------

// The port's own clock for the times of bytes, in microseconds: a stand-in's clock in tests.
std::int64_t now_us()
{
    if (standin_keeps_time()) return clock_now_ms() * 1000;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

struct Received {
    SerialByte byte;
    std::int64_t at_us;   // when the read that brought it returned
};

struct Port {
    std::unique_ptr<SerialDevice> dev;   // null: closed, or gone
    int open_error = 0;
    SerialUnmarker unmarker;
    std::deque<Received> ahead;           // received, not yet taken
    std::int64_t sent_us = 0;             // the last byte handed to the device
    std::int64_t taken_us = 0;            // arrival of the last byte taken
    bool lineless = false;                // no modem lines: DSR counts as on
    bool uncounted = false;               // the driver keeps no overrun count
    std::uint32_t overruns = 0;
    bool overrun_pending = false;
    SerialNetFacts net;                   // the last try to open a network port
};

Port PORTS[2];
SerialOpener OPENER;

Port* port_at(int port) { return port == 0 || port == 1 ? &PORTS[port] : nullptr; }

void forget(Port& p)
{
    p.dev.reset();
    p.ahead.clear();
    p.unmarker.reset();
    p.lineless = p.uncounted = p.overrun_pending = false;
    p.overruns = 0;
}

// A device that stops answering (a USB adapter pulled out) is closed and counts as gone.
void gone(Port& p) { forget(p); }

bool ensure_open(Port& p, int index)
{
    if (p.dev) return true;
    forget(p);
    int error = 0;
    if (standin_fails(Fault::serial_open)) {
        error = errno;
    } else {
        const std::string path = serial_device_path(index);
        p.net = SerialNetFacts{};
        p.dev = OPENER ? OPENER(path, error) : open_named(path, error, p.net);
    }
    if (!p.dev) {
        p.open_error = error ? error : EIO;
        return false;
    }
    p.open_error = 0;
    std::uint32_t count = 0;
    int e = p.dev->overruns(count);
    p.uncounted = e != 0;
    p.overruns = count;
    return true;
}

void fill(Port& p)
{
    if (!p.dev || !p.ahead.empty()) return;
    std::uint8_t raw[512];
    long n = p.dev->read(raw, sizeof raw);
    if (n < 0) {
        if (errno != EAGAIN && errno != EINTR) gone(p);
        return;
    }
    if (n == 0) return;
    const std::int64_t at = now_us();
    for (long i = 0; i < n; ++i) {
        SerialByte out[2];
        int k = p.unmarker.feed(raw[i], out);
        for (int j = 0; j < k; ++j) p.ahead.push_back({out[j], at});
    }
    if (!p.uncounted) {
        std::uint32_t count = 0;
        if (p.dev->overruns(count) != 0)
            p.uncounted = true;
        else if (count != p.overruns)
            p.overruns = count, p.overrun_pending = true;
    }
    if (p.overrun_pending && !p.ahead.empty()) {
        p.ahead.front().byte.errors |= SER_OVERRUN;
        p.overrun_pending = false;
    }
}

bool dsr_on(Port& p)
{
    if (!p.dev) return false;
    if (p.lineless) return true;
    bool dsr = false;
    int e = p.dev->get_dsr(dsr);
    if (e == 0) return dsr;
    if (no_modem_lines(e)) {
        p.lineless = true;
        return true;
    }
    gone(p);
    return false;
}

bool elapsed_beyond(std::uint32_t t0, std::uint32_t ticks) { return clock_ticks() - t0 > ticks; }

}  // namespace

int SerialUnmarker::feed(std::uint8_t in, SerialByte out[2])
{
    switch (state_) {
    case 1:
        if (in == 0x00) {
            state_ = 2;
            return 0;
        }
        state_ = 0;
        out[0] = {0xFF, 0};
        if (in == 0xFF) return 1;
        out[1] = {in, 0};
        return 2;
    case 2:
        state_ = 0;
        // A break reads as a byte 0 received in error; the PC's UART flagged it as both.
        out[0] = {in, static_cast<std::uint16_t>(in == 0 ? SER_BREAK | SER_FRAMING : SER_FRAMING)};
        return 1;
    default:
        if (in == 0xFF) {
            state_ = 1;
            return 0;
        }
        out[0] = {in, 0};
        return 1;
    }
}

const char* serial_device_variable(int port) { return environment_com_variable(port); }

namespace {

const char* default_device(int port) { return port == 1 ? "/dev/ttyS1" : "/dev/ttyS0"; }

const char* const SER_OWN_TERMINAL_REASON = "not a serial port: it is your terminal";

}  // namespace

std::string serial_device_path(int port)
{
    const std::optional<std::string>& named = ENVIRONMENT.com[port == 1 ? 1 : 0];
    return named ? *named : default_device(port);
}

std::string serial_setting_refusal(int port)
{
    const std::optional<std::string>& named = ENVIRONMENT.com[port == 1 ? 1 : 0];
    if (!named) return "";
    if (!named->empty()) return port_name_refusal(serial_device_variable(port), *named);
    return std::string(serial_device_variable(port)) + " is empty: name a device, or unset it for " + default_device(port);
}

bool serial_same_port(const std::string& a, const std::string& b)
{
    PortName name_a, name_b;
    if (!port_name_parse(a, name_a).empty() || !port_name_parse(b, name_b).empty()) return a == b;
    const bool network_a = name_a.kind != PortKind::device, network_b = name_b.kind != PortKind::device;
    if (network_a != network_b) return false;
    return network_a ? net_same_endpoint(name_a, name_b) : fs_same_port(a, b);
}

std::string serial_port_refusal(const std::string& path)
{
    struct stat node{};
    if (stat(path.c_str(), &node) != 0 || !own_terminal(node)) return "";
    return SER_OWN_TERMINAL_REASON;
}

std::uint16_t serial_init(int port, std::uint8_t params)
{
    Port* p = port_at(port);
    if (!p || !ensure_open(*p, port)) return SER_TIMEOUT;
    static constexpr long BAUD[8] = {110, 150, 300, 600, 1200, 2400, 4800, 9600};
    const int parity_bits = (params >> 3) & 3;
    const char parity = parity_bits == 1 ? 'O' : parity_bits == 3 ? 'E' : 'N';
    int e = p->dev->configure(BAUD[params >> 5], (params & 3) + 5, parity, params & 0x04 ? 2 : 1);
    if (e != 0) {
        // Settings refused by a device that is still there leave it as it was; anything else
        // means it has gone.
        if (e != EINVAL) gone(*p);
        return SER_TIMEOUT;
    }
    p->ahead.clear();
    p->unmarker.reset();
    p->overrun_pending = false;
    return serial_status(port);
}

void serial_modem_control(int port, std::uint8_t mcr)
{
    Port* p = port_at(port);
    if (!p) return;
    const bool raise = (mcr & (SER_MCR_DTR | SER_MCR_RTS)) != 0;
    if (!p->dev && (!raise || !ensure_open(*p, port))) return;
    int e = p->dev->set_modem_lines(mcr & SER_MCR_DTR, mcr & SER_MCR_RTS);
    if (e != 0 && !no_modem_lines(e)) gone(*p);
}

std::uint16_t serial_status(int port)
{
    Port* p = port_at(port);
    if (!p) return SER_TIMEOUT;
    fill(*p);
    if (!p->dev) return SER_TIMEOUT;
    std::uint16_t status = SER_TX_EMPTY | SER_TX_READY;
    if (!p->ahead.empty()) status |= SER_DATA_READY | p->ahead.front().byte.errors;
    if (dsr_on(*p)) status |= SER_DSR;
    return p->dev ? status : SER_TIMEOUT;
}

std::uint16_t serial_send(int port, std::uint8_t byte)
{
    Port* p = port_at(port);
    if (!p || !p->dev) return SER_TIMEOUT;
    const std::uint32_t t0 = clock_ticks();
    for (;;) {
        long n = p->dev->write(&byte, 1);
        if (n == 1) {
            p->sent_us = now_us();
            return SER_TX_EMPTY | SER_TX_READY;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            gone(*p);
            return SER_TIMEOUT;
        }
        if (elapsed_beyond(t0, SERVICE_TICKS)) return SER_TIMEOUT;
        // The output queue is full: wait for room, at most until the next tick.
        int fd = p->dev->poll_fd();
        if (fd >= 0 && !standin_keeps_time()) {
            pollfd pfd{fd, POLLOUT, 0};
            poll(&pfd, 1, clock_ms_to_next_tick());
        } else {
            wait_input(0, clock_ms_to_next_tick());
        }
    }
}

std::uint16_t serial_receive(int port)
{
    Port* p = port_at(port);
    if (!p) return SER_TIMEOUT;
    fill(*p);
    const std::uint32_t t0 = clock_ticks();
    while (p->ahead.empty()) {
        if (!p->dev || elapsed_beyond(t0, SERVICE_TICKS)) return SER_TIMEOUT;
        wait_input(WAIT_SERIAL, clock_ms_to_next_tick());
        fill(*p);
    }
    const SerialByte b = p->ahead.front().byte;
    p->taken_us = p->ahead.front().at_us;
    p->ahead.pop_front();
    return static_cast<std::uint16_t>(b.errors | b.byte);
}

void serial_close(int port)
{
    if (Port* p = port_at(port)) forget(*p);
}

int serial_open_error(int port)
{
    Port* p = port_at(port);
    return p ? p->open_error : EINVAL;
}

void serial_use_opener(SerialOpener opener)
{
    serial_close(0);
    serial_close(1);
    OPENER = std::move(opener);
}

void serial_use_driver_flags(SerialDriverFlags* flags) { DRIVER_FLAGS = flags ? flags : &KERNEL_DRIVER_FLAGS; }

int serial_wait_fd(int port)
{
    Port* p = port_at(port);
    return p && p->dev ? p->dev->poll_fd() : -1;
}

void serial_hung_up(int port)
{
    // Whatever arrived before the hang-up is still taken; then the device counts as gone.
    Port* p = port_at(port);
    if (!p || !p->dev) return;
    fill(*p);
    if (p->ahead.empty()) gone(*p);
}

long serial_ms_to_next_event()
{
    long best = -1;
    for (const Port& p : PORTS) {
        if (!p.dev) continue;
        long ms = p.dev->ms_to_next_event();
        if (ms >= 0 && (best < 0 || ms < best)) best = ms;
    }
    return best;
}

bool serial_has_waiting(int port)
{
    Port* p = port_at(port);
    return p && !p->ahead.empty();
}

namespace {

// The wait watches the ports through these, from the moment this file is part of the program.
constexpr WaitLines LINES = {serial_wait_fd, serial_hung_up, serial_ms_to_next_event, serial_has_waiting};
[[maybe_unused]] const bool WATCHED = (wait_watch_lines(&LINES), true);

}  // namespace

std::string serial_refused_settings(int port)
{
    Port* p = port_at(port);
    return p && p->dev ? p->dev->refused() : std::string();
}

bool serial_lineless(int port)
{
    Port* p = port_at(port);
    return p && p->dev && p->lineless;
}

std::int64_t serial_sent_us(int port)
{
    Port* p = port_at(port);
    return p ? p->sent_us : 0;
}

std::int64_t serial_taken_arrival_us(int port)
{
    Port* p = port_at(port);
    return p ? p->taken_us : 0;
}

SerialNetFacts serial_network_facts(int port)
{
    Port* p = port_at(port);
    if (!p) return {};
    if (p->dev && p->dev->network()) return *p->dev->network();
    return p->dev ? SerialNetFacts{} : p->net;
}

std::string serial_open_reason(int port)
{
    Port* p = port_at(port);
    return p && p->open_error ? p->net.failure : std::string();
}

int serial_hold_ms(int port)
{
    Port* p = port_at(port);
    return p && p->dev ? p->dev->hold_ms() : SERIAL_UNKNOWN_HOLD_MS;
}

int serial_dropped_ago_ms(int port)
{
    const Port* p = port_at(port);
    const double ago = p && p->dev ? p->dev->dropped_ago_ms() : -1;
    return ago < 0 ? -1 : static_cast<int>(ago);
}
