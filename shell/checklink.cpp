// kt58 --check-link: the first thing to run when a radio will not talk. One line each: which
// device, what it is, whether it opens, whether the interface box is there, how one read goes and
// what that means for the time limits. Nothing is sent but the read request.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/backup.h"
#include "link/clone.h"
#include "link/pc98sys.h"
#include "platform/environment.h"
#include "platform/portname.h"
#include "platform/serial.h"
#include "platform/serial_facts.h"
#include "radio/escape.h"
#include "radio/model.h"
#include "radio/trans.h"
#include "shell/batch_call.h"

namespace {

// The time limits of exact timing: 18.2 ticks for a whole write, one tick of 54.9 ms for the echo
// of the read request.
constexpr double EXACT_WRITE_S = 1.0;
constexpr double TICK_MS = 65536.0 * 1000.0 / 1193182.0;
// A network port's round trip beyond this, with the radio's own few milliseconds, is the server's.
constexpr double NET_HINT_MS = 15.0;
// An answer that comes through a network port with a pause longer than this between two bytes
// was gathered by the server: the radio sends it without one.
constexpr std::int64_t NET_GATHERED_GAP_US = 10'000;
// One character at 9600 baud 8N2: 11 bits.
constexpr double LINE_CHAR_US = 11e6 / 9600;

// What the read exchange showed, byte by byte.
struct Measured {
    int bytes = -1;              // -1: no echo of the request; else the data bytes received
    std::int64_t echo_us = 0;    // the request's round trip
    std::int64_t last_us = 0;    // arrival of the byte before
    std::int64_t gap_sum_us = 0, gap_max_us = 0;
    int gaps = 0;
    std::vector<std::int64_t> arrivals_us;   // the request's echo, then each data byte
};
// Shared state, because the exchange calls back with nothing but a byte count. run_check_link
// clears it before the read and hands it to the report functions afterwards.
Measured MEASURED;

void measure(int done)
{
    radio_progress_show(done);
    const std::int64_t at = serial_taken_arrival_us(COM_PORT);
    MEASURED.arrivals_us.push_back(at);
    if (done == 0) {
        MEASURED.echo_us = at - serial_sent_us(COM_PORT);
    } else {
        const std::int64_t gap = at - MEASURED.last_us;
        MEASURED.gap_sum_us += gap;
        if (gap > MEASURED.gap_max_us) MEASURED.gap_max_us = gap;
        ++MEASURED.gaps;
    }
    MEASURED.last_us = at;
    MEASURED.bytes = done;
}

std::string ms(double us)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ms", us / 1000.0);
    return text;
}

class Report {
public:
    explicit Report(const BatchCall& call) : call_(call) {}
    // Within 80 columns: a long text goes on in lines of its own, indented under its start and
    // broken between words (a word that would not fit the next line either, a long path, stays).
    // The report's own words are plain ASCII, which the escaping leaves as they are; what came
    // from outside (the device's name, the radio's serial number, a user or group name, the
    // backup directory) can hold anything, control sequences included.
    void line(const char* label, const std::string& raw) const
    {
        constexpr std::size_t WIDTH = 79, TEXT_AT = 10, GOES_ON_AT = 12;
        const std::string text = escaped_bytes(raw);
        std::string out = std::string(label) + ":";
        out.resize(TEXT_AT, ' ');
        std::size_t column = TEXT_AT, start = 0;
        while (start < text.size()) {
            std::size_t end = text.find(' ', start);
            if (end == std::string::npos) end = text.size();
            const std::size_t length = end - start;
            const bool first = column == TEXT_AT && start == 0;
            if (!first && column + 1 + length > WIDTH && GOES_ON_AT + length <= WIDTH) {
                out += "\n" + std::string(GOES_ON_AT, ' ');
                column = GOES_ON_AT;
            } else if (!first) {
                out += ' ';
                ++column;
            }
            out.append(text, start, length);
            column += length;
            start = end + 1;
        }
        std::fprintf(call_.out, "%s\n", out.c_str());
        std::fflush(call_.out);
    }

private:
    // A reference only: the call must outlive the report.
    const BatchCall& call_;
};

std::string user_name()
{
    const std::optional<std::string>& user = ENVIRONMENT.user;
    return user && !user->empty() ? *user : "$USER";
}

// The device line; false when the path is nothing a radio can be behind. `found` is what the
// adapter's latency timer was before this program opened the port (f: while it has it open).
bool report_device(const Report& r, const SerialFacts& f, int found_latency_ms)
{
    switch (f.kind) {
    case SerialKind::usb_adapter: {
        std::string text = "USB serial adapter " + f.name;
        if (!f.driver.empty()) text += ", driver " + f.driver;
        if (f.latency_ms >= 0) text += ", latency timer " + std::to_string(f.latency_ms) + " ms";
        if (f.latency_ms >= 0 && found_latency_ms >= 0 && found_latency_ms != f.latency_ms)
            text += " while kt58 has the port (" + std::to_string(found_latency_ms) + " ms otherwise)";
        r.line("device", text);
        if (f.latency_ms > 1)
            r.line("hint", "1 ms answers sooner: echo 1 | sudo tee /sys/bus/usb-serial/devices/" + f.name + "/latency_timer");
        return true;
    }
    case SerialKind::onboard_uart: {
        std::string text = "on-board UART " + f.name;
        if (!f.driver.empty()) text += ", driver " + f.driver;
        if (f.fifo_trigger < 0) text += ", receive FIFO trigger level not readable";
        else text += ", receive FIFO trigger level " + std::to_string(f.fifo_trigger) + (f.fifo_trigger == 1 ? " byte" : " bytes");
        r.line("device", text);
        if (f.fifo_trigger > 1)
            r.line("hint", "a level of 1 passes each byte on at once: echo 1 | sudo tee /sys/class/tty/" + f.name + "/rx_trig_bytes");
        return true;
    }
    case SerialKind::pseudo_terminal:
        r.line("device", "pseudo-terminal " + f.name + " (a simulated radio, or another program's terminal)");
        return true;
    case SerialKind::no_uart:
        r.line("device", "on-board port " + f.name + ", but no UART answers at it: this machine has no such port");
        return false;
    case SerialKind::terminal:
        r.line("device", "a terminal of this system (" + f.name + "), not a serial port");
        return false;
    case SerialKind::not_serial:
        r.line("device", f.what + ", not a serial port");
        return false;
    case SerialKind::missing:
        r.line("device", "nothing is there");
        return false;
    case SerialKind::unknown:
        r.line("device", "cannot be looked at: " + f.what);
        return false;
    }
    return false;
}

std::string devices_present()
{
    const std::vector<std::string> devices = serial_devices_present();
    if (devices.empty()) return "none found (an adapter just plugged in shows in: dmesg | tail)";
    std::string list;
    for (const auto& d : devices) list += (list.empty() ? "" : ", ") + d;
    return list;
}

// The open and lock, the settings and DSR; false when the read cannot go on.
bool report_port(const Report& r, const SerialFacts& f, const std::string& path, const char* variable)
{
    // Answered before any attempt to open, since only this message names the variable that selects
    // the device.
    if (f.kind == SerialKind::missing) {
        r.line("open", "no such device; serial devices here: " + devices_present() + " (name one in " + variable + ")");
        return false;
    }
    // The result of the opening is fetched separately, through serial_open_error. The errors with
    // a known remedy are tested first; the general message takes the rest.
    rs232c_init_on();
    const int error = serial_open_error(COM_PORT);
    if (error == EACCES || error == EPERM) {
        r.line("open", "permission denied: " + path + " belongs to the group " + f.group + "; add yourself with: sudo usermod -aG " +
                           f.group + " " + user_name() + ", then log in again");
        return false;
    }
    if (error == EBUSY) {
        r.line("open", "busy: another program holds it (fuser -v " + path + " names it)");
        return false;
    }
    // serial_facts found something at the path earlier, so this is a device that cannot be found
    // any more when it is opened.
    if (error == ENOENT) {
        r.line("open", "no such device; serial devices here: " + devices_present());
        return false;
    }
    if (error != 0) {
        r.line("open", std::string("cannot be opened: ") + std::strerror(error));
        return false;
    }
    r.line("open", "opened and locked for this program");
    // Settings the driver did not keep are only reported: the read still goes ahead and shows
    // whether the radio can be understood.
    const std::string refused = serial_refused_settings(COM_PORT);
    r.line("settings", refused.empty() ? "9600 baud, 8 data bits, no parity, 2 stop bits: all kept by the driver"
                                       : "the driver did not keep " + refused + ": the radio may not understand this port");
    const std::uint16_t status = serial_status(COM_PORT);
    if (status & SER_TIMEOUT) {
        r.line("modem", "the device stopped answering");
        return false;
    }
    // Asked before the DSR bit, so that a port without modem lines goes on to the read whatever
    // that bit says.
    if (serial_lineless(COM_PORT)) {
        r.line("modem", "no modem lines (a pseudo-terminal): DSR counts as on");
    } else if (status & SER_DSR) {
        r.line("modem", "DSR on: the interface box is connected and powered");
    } else {
        r.line("modem", "DSR off: the interface box is not connected or not powered, or the cable is wrong");
        return false;
    }
    return true;
}

std::string modem_words(const SerialNetFacts& n, std::uint16_t status)
{
    if (!n.telnet) return "raw TCP carries no modem lines: DSR counts as on; the interface box is not checked";
    if (n.option != ComPortOption::agreed) return "without the COM port option no modem lines: DSR counts as on; the interface box is not checked";
    if (!n.control_acknowledged)
        return "the server answered the settings but not the DTR and RTS commands, so it has no modem lines to set "
               "(as ser2net in front of a pseudo-terminal): DSR counts as on, the interface box is not checked";
    if (n.modem_state < 0) return "DTR and RTS answered; the server reports no modem state: DSR counts as on";
    if (status & SER_DSR) return "DTR and RTS answered; DSR on: the interface box is connected and powered";
    return "DTR and RTS answered; DSR off: the interface box is not connected or not powered, or the cable is wrong";
}

// A serial device server on the network: the name, the connection, the negotiation, the line
// settings and DSR as the server reports them; false when the read cannot go on.
bool report_network(const Report& r, const PortName& name)
{
    r.line("device", name.kind == PortKind::rfc2217
                         ? "a serial device server on the network, RFC 2217 (telnet with the COM port option)"
                         : "a serial device server on the network, raw TCP (socket://): the server's own configuration "
                           "holds the line settings");
    rs232c_init_on();
    const SerialNetFacts n = serial_network_facts(COM_PORT);
    if (n.address.empty()) {
        r.line("address", n.failure.empty() ? std::string("not resolved") : n.failure);
        return false;
    }
    // "[::1] port 4001" names the host ::1 itself; only a name that is no address is told.
    std::string host = n.address.substr(0, n.address.find(' '));
    if (host.size() > 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
    r.line("address", n.address + (name.host == host ? "" : " (the name " + name.host + ")"));
    if (n.connect_ms < 0) {
        r.line("connect", n.failure);
        return false;
    }
    r.line("connect", "connected in " + ms(n.connect_ms * 1000.0) + " (one round trip)");
    if (!n.failure.empty()) {
        r.line("open", n.failure);
        return false;
    }
    if (serial_open_error(COM_PORT) != 0) {
        r.line("open", std::string("cannot be opened: ") + std::strerror(serial_open_error(COM_PORT)));
        return false;
    }
    if (n.telnet) {
        r.line("telnet", n.option == ComPortOption::agreed ? "the server took the COM port option"
                         : n.option == ComPortOption::refused
                             ? "the server refused the COM port option: it keeps its own line settings, which kt58 cannot see"
                             : "the server did not answer the COM port option within " + std::to_string(n.answer_wait_ms) +
                                   " ms: it keeps its own line settings, which kt58 cannot see");
        if (n.option == ComPortOption::agreed) {
            const std::string refused = serial_refused_settings(COM_PORT);
            r.line("settings", refused.empty() ? "the server reports " + n.reported + ": as asked"
                                               : "the server reports " + (n.reported.empty() ? std::string("nothing") : n.reported) +
                                                     "; asked for " + refused + ": the radio may not understand this port");
        }
    }
    const std::uint16_t status = serial_status(COM_PORT);
    if (status & SER_TIMEOUT) {
        r.line("modem", "the server closed the connection");
        return false;
    }
    r.line("modem", modem_words(serial_network_facts(COM_PORT), status));
    return (status & SER_DSR) != 0;
}

void report_read(const Report& r, const Measured& m, bool whole)
{
    // The timing in force decides what a missing echo means: under exact timing it may be mere
    // chance, under tolerant timing a full second has passed.
    const bool exact = link_timing() == LinkTiming::exact;
    if (m.bytes < 0) {
        r.line("read", exact ? "no echo of the read request before the next timer tick (exact timing allows 0 to 55 ms)"
                             : "no echo of the read request within 1 s: the radio is off, or not connected to the "
                               "interface box");
        return;
    }
    std::string text = "request echoed after " + ms(static_cast<double>(m.echo_us)) + "; ";
    text += std::to_string(m.bytes) + " of " + std::to_string(CLONE_RADIO_SIZE) + " bytes";
    // The test also guards the division: after an echo with no data there are no gaps to average.
    if (m.gaps > 0)
        text += "; between bytes " + ms(static_cast<double>(m.gap_sum_us) / m.gaps) + " on average, " +
                ms(static_cast<double>(m.gap_max_us)) + " at most";
    if (!whole) text += m.bytes == 0 ? "; no data came" : "; then the answer stopped";
    r.line("read", text);
}

// True when the image is good.
bool report_image(const Report& r)
{
    // Kept before the image is judged, so a damaged read leaves a backup as well.
    const std::string kept = keep_radio_backup(CLONEBUFF);
    const char* fault = image_fault(CLONEBUFF, 1);
    // decode_clone runs only when image_fault finds nothing, which keeps a damaged image out of
    // the model. If decoding alone fails there is no fault text, and the message below says "the
    // data".
    const bool good = !fault && decode_clone(CLONEBUFF, 1) == 0;
    if (good) {
        r.line("image", "the sums hold");
        char version[16];
        // Hundredths with a leading zero: 105 is shown as 1.05.
        std::snprintf(version, sizeof version, "%d.%02d", VERINFO / 100, VERINFO % 100);
        r.line("radio", std::string("serial number ") + SERIAL + ", ROM version " + version);
    } else {
        r.line("image", std::string("the sums do not hold (") + (fault ? fault : "the data") +
                            " is wrong): the data arrived damaged; nothing is loaded");
    }
    // An empty name means no backup was made; the directory then tells whether backups are off or
    // saving failed. Neither changes the result of the check.
    if (!kept.empty()) r.line("backup", "kept as " + kept);
    else if (backup_dir().empty()) r.line("backup", "not kept: backups are off (KT58_BACKUP_DIR is empty)");
    else r.line("backup", "could not be kept in " + backup_dir());
    return good;
}

std::string fixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The round trip of one byte of a write: a lone byte, with nothing behind it. The request's echo
// is one when it came by itself (or with the whole answer at once, from a radio without a line
// between). A port that passes bytes on in groups (a UART's FIFO above level 1) handed it on
// only with the data behind it, which kept coming at the line's pace; a lone byte waits instead
// as long as the answer's last bytes waited: their arrival against when they were on the line
// at the latest, which each earlier byte's arrival bounds at that pace. Out and back at that
// pace, then that wait.
double lone_round_trip_us(const Measured& m)
{
    const std::vector<std::int64_t>& at = m.arrivals_us;
    if (at.size() < 3 || at[0] != at[1] || at.back() == at[1]) return static_cast<double>(m.echo_us);
    const std::size_t last = at.size() - 1;
    // The groups make the pace measured from the first group a little quicker than the line's.
    double pace_us = static_cast<double>(at[last] - at[1]) / static_cast<double>(last - 1);
    if (pace_us > 0.8 * LINE_CHAR_US) pace_us = std::max(pace_us, LINE_CHAR_US);
    double on_line_us = static_cast<double>(at[last]);
    for (std::size_t j = 1; j < last; ++j)
        on_line_us = std::min(on_line_us, static_cast<double>(at[j]) + static_cast<double>(last - j) * pace_us);
    return 2 * pace_us + (static_cast<double>(at[last]) - on_line_us);
}

// The write's time on this port against exact timing's limit, and the timing in force.
void report_timing(const Report& r, const Measured& m)
{
    // A server holds no FIFO of the kind above: the request's echo came as any lone byte does.
    const bool network = serial_network_facts(COM_PORT).network;
    const double round_trip_ms = static_cast<double>(network ? m.echo_us : lone_round_trip_us(m)) / 1000.0;
    // ser2net passes received bytes on in bursts, 20 to 70 ms apart, unless told otherwise: every
    // echo waits, and an old answer's pauses can outlast the quiet kt58 waits for.
    if (m.bytes >= 0 && network && (round_trip_ms > NET_HINT_MS || m.gap_max_us > NET_GATHERED_GAP_US))
        r.line("hint", "a server that gathers received bytes before it sends them slows every echo and may pass "
                       "an old answer on after kt58 took the line for quiet: for ser2net put \"chardelay: false\" "
                       "in the connection's options");
    if (m.bytes >= 0) {
        const double write_s = CLONE_RADIO_SIZE * round_trip_ms / 1000.0;
        r.line("verdict", "a write takes about " + fixed(write_s, 2) + " s here (" + std::to_string(CLONE_RADIO_SIZE) +
                              " round trips of " + fixed(round_trip_ms, 2) + " ms), " +
                              (write_s < EXACT_WRITE_S ? "within the 1.0 s exact timing allows"
                                                       : "more than the 1.0 s exact timing allows"));
    }
    if (link_timing() == LinkTiming::tolerant) {
        r.line("timing", "tolerant (the default): each echo may take up to 1 s, so a slow port does not fail");
        return;
    }
    std::string text = "exact (KT58_LINK_TIMING=exact): a write must end 1.0 s after its start";
    // The request's echo must come before the next tick: a read fails when the request goes out
    // less than a round trip before one.
    if (m.bytes >= 0) text += ", and about " + fixed(100.0 * round_trip_ms / TICK_MS, 0) + " % of reads fail at random here";
    r.line("timing", text + "; unset it for tolerant timing");
}

}  // namespace

int run_check_link(const BatchCall& call)
{
    const Report r(call);
    const std::string path = serial_device_path(COM_PORT);
    const char* variable = serial_device_variable(COM_PORT);
    const std::optional<std::string>& named = ENVIRONMENT.com[COM_PORT];
    r.line("port", path + (COM_PORT ? " (COM2, " : " (COM1, ") +
                       (named && !named->empty() ? std::string("from ") + variable : std::string("the default")) + ")");
    PortName name;
    port_name_parse(path, name);
    bool reachable = false;
    if (name.kind == PortKind::device) {
        SerialFacts facts = serial_facts(path);
        const int found_latency_ms = facts.latency_ms;
        // Opening an FTDI adapter sets its latency timer to 1 ms: the report gives the timer the
        // exchange runs with.
        if (facts.kind == SerialKind::usb_adapter) {
            rs232c_init_on();
            if (serial_open_error(COM_PORT) == 0) facts = serial_facts(path);
        }
        reachable = (report_device(r, facts, found_latency_ms) || facts.kind == SerialKind::missing) &&
                    report_port(r, facts, path, variable);
    } else {
        reachable = report_network(r, name);
    }
    if (!reachable) {
        rs232c_close_port();
        return 1;
    }
    MEASURED = {};
    radio_progress_start("Reading");
    const bool whole = clone_read_exchange(measure);
    radio_progress_end();
    rs232c_close_port();
    report_read(r, MEASURED, whole);
    const bool good = whole && report_image(r);
    report_timing(r, MEASURED);
    return good ? 0 : 1;
}
