// The network port: a TCP connection made within a limit, and for rfc2217:// a small telnet client
// (RFC 854 options, answered once per change of state so that a flood of requests cannot make it
// talk without end) with the COM port control option of RFC 2217. Its received bytes are handed up
// marked as a tty's PARMRK marks them, so the port layer above treats both alike.
#include "platform/netport.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>

namespace {

// Telnet (RFC 854) and its options.
constexpr std::uint8_t IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr std::uint8_t OPT_BINARY = 0, OPT_SGA = 3, OPT_COM_PORT = 44;
// RFC 2217 commands from the client; the server answers each with the command plus 100.
constexpr std::uint8_t CPC_BAUD = 1, CPC_DATASIZE = 2, CPC_PARITY = 3, CPC_STOPSIZE = 4, CPC_CONTROL = 5,
                       CPC_LINESTATE_MASK = 10, CPC_MODEMSTATE_MASK = 11, CPC_PURGE = 12;
constexpr std::uint8_t CPC_NOTIFY_LINESTATE = 6, CPC_NOTIFY_MODEMSTATE = 7, SERVER = 100;
constexpr std::uint8_t CONTROL_DTR_ON = 8, CONTROL_DTR_OFF = 9, CONTROL_RTS_ON = 11, CONTROL_RTS_OFF = 12;
constexpr std::uint8_t PURGE_RECEIVED = 1;
// Line state bits: a break, a framing error, a parity error, an overrun; modem state: DSR.
constexpr std::uint8_t LINE_BREAK = 0x10, LINE_FRAMING = 0x08, LINE_PARITY = 0x04, LINE_OVERRUN = 0x02;
constexpr std::uint8_t MODEM_DSR = 0x20;

// A server's subnegotiation longer than this is nothing RFC 2217 sends: the rest is dropped.
constexpr std::size_t SB_LIMIT = 64;
// Answers to a server's requests wait behind at most this much: a server that floods requests and
// reads nothing gets no more.
constexpr std::size_t REPLY_LIMIT = 4096;
// How long a raw server may take to close at once (it has a client already), beyond the time the
// connection took.
constexpr int CLOSE_AT_ONCE_MS = 50;
// The most of a server's closing words kept for the message.
constexpr std::size_t WORDS_LIMIT = 80;
// What a server that passes received bytes on at once (ser2net with chardelay off, in front of a
// UART or of a USB adapter at a 1 ms latency timer) may still hold of them, with its wake-ups.
constexpr int NET_SERVER_HOLD_MS = 5;

std::int64_t now_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double now_exact_ms()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string address_text(const sockaddr* a)
{
    char host[INET6_ADDRSTRLEN] = "?";
    int port = 0;
    if (a->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a);
        inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
        port = ntohs(in6->sin6_port);
        return "[" + std::string(host) + "] port " + std::to_string(port);
    }
    const auto* in4 = reinterpret_cast<const sockaddr_in*>(a);
    inet_ntop(AF_INET, &in4->sin_addr, host, sizeof host);
    port = ntohs(in4->sin_port);
    return std::string(host) + " port " + std::to_string(port);
}

// What a server said before it closed, on one line: its line breaks and tabs become one blank,
// every other byte stays as the server sent it, for whoever prints it to escape (radio/escape).
std::string words_of(const std::string& said)
{
    std::string words;
    for (const char c : said) {
        if (c != '\r' && c != '\n' && c != '\t') words += c;
        else if (!words.empty() && words.back() != ' ') words += ' ';
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    if (words.size() > WORDS_LIMIT) {
        words.resize(WORDS_LIMIT);
        words += "...";
    }
    return words;
}

std::string parity_words(int code)
{
    switch (code) {
    case 1: return "no parity";
    case 2: return "odd parity";
    case 3: return "even parity";
    case 4: return "mark parity";
    case 5: return "space parity";
    default: return "parity " + std::to_string(code);
    }
}

std::string stop_words(int code)
{
    return code == 1 ? "1 stop bit" : code == 2 ? "2 stop bits" : code == 3 ? "1.5 stop bits" : "stop size " + std::to_string(code);
}

class NetDevice final : public SerialDevice {
public:
    NetDevice(int fd, SerialNetFacts facts) : fd_(fd), facts_(std::move(facts)) {}
    ~NetDevice() override { ::close(fd_); }

    // The telnet options offered at once; then the server's answer to the COM port option.
    // 0, or the errno of a failure that facts_ tells in words: EBUSY for a server that closed,
    // EPROTO for one that speaks no telnet (whose radio would get every 0xFF twice).
    int negotiate()
    {
        for (const std::uint8_t option : {OPT_BINARY, OPT_SGA, OPT_COM_PORT}) {
            ask(WILL, option);
            if (option != OPT_COM_PORT) ask(DO, option);
        }
        flush();
        facts_.option = ComPortOption::unanswered;
        pump_until(now_ms() + NET_ANSWER_MS, [&] { return us_[OPT_COM_PORT] != ASKED; });
        if (us_[OPT_COM_PORT] == YES) facts_.option = ComPortOption::agreed;
        else if (us_[OPT_COM_PORT] == NO) facts_.option = ComPortOption::refused;
        if (closed_at_once()) return EBUSY;
        if (!telnet_heard_) {
            facts_.failure = "the server answers no telnet negotiation within " + std::to_string(NET_ANSWER_MS) +
                             " ms: no RFC 2217 server (a raw TCP server is named socket://HOST:PORT)";
            return EPROTO;
        }
        return 0;
    }

    // A server that already has a client closes at once, perhaps with a few words.
    bool settle(int wait_ms)
    {
        pump_until(now_ms() + wait_ms, [] { return false; });
        return !closed_at_once();
    }

    int configure(long baud, int data_bits, char parity, int stop_bits) override
    {
        if (eof_ || error_) return eof_ ? EIO : error_;
        drop_received();
        if (!facts_.telnet || facts_.option != ComPortOption::agreed) return 0;
        const int parity_code = parity == 'O' ? 2 : parity == 'E' ? 3 : 1;
        const Wanted want{baud, data_bits, parity_code, stop_bits};
        if (!(want == asked_) || !all_answered()) {
            asked_ = want;
            answers_ = {};
            const std::uint8_t b[4] = {static_cast<std::uint8_t>(baud >> 24), static_cast<std::uint8_t>(baud >> 16),
                                       static_cast<std::uint8_t>(baud >> 8), static_cast<std::uint8_t>(baud)};
            command(CPC_BAUD, b, 4);
            command(CPC_DATASIZE, data_bits);
            command(CPC_PARITY, parity_code);
            command(CPC_STOPSIZE, stop_bits);
            command(CPC_LINESTATE_MASK, LINE_BREAK | LINE_FRAMING | LINE_PARITY | LINE_OVERRUN);
            command(CPC_MODEMSTATE_MASK, 0xFF);
        }
        // What the server still holds of an earlier exchange is old, as the tty's queue would be.
        command(CPC_PURGE, PURGE_RECEIVED);
        flush();
        const std::int64_t start = now_ms();
        const double exact_start = now_exact_ms();
        pump_until(start + NET_ANSWER_MS, [&] { return all_answered(); });
        if (all_answered()) round_trip_ms_ = now_exact_ms() - exact_start;
        // DTR and RTS went before the settings, so their answers would have come by now; one
        // more round trip is given to a server that answers them later.
        if (!control_decided_) {
            const std::int64_t round_trip = now_ms() - start;
            pump_until(now_ms() + std::max<std::int64_t>(round_trip, 20), [&] { return control_answers_ >= 2; });
            control_decided_ = true;
            facts_.control_acknowledged = control_answers_ >= 2;
        }
        if (eof_ || error_) return eof_ ? EIO : error_;
        report_settings();
        drop_received();
        return 0;
    }

    // A byte the radio sent is on its way for one trip from the server and what the server holds
    // it back: two round trips of the connection, for the network's jitter, and the server's own
    // hold; never longer than for a device of a kind not known. The connection's round trip is
    // the longer of its making and of the last answer to the settings.
    int hold_ms() const override
    {
        const double round_trip_ms = std::max(facts_.connect_ms, round_trip_ms_);
        const int hold = NET_SERVER_HOLD_MS + static_cast<int>(std::ceil(2 * std::max(round_trip_ms, 0.0)));
        return std::min(hold, SERIAL_UNKNOWN_HOLD_MS);
    }

    // What was received before is old: dropped, as a tty's flush drops it, and when noted.
    void drop_received()
    {
        if (!data_.empty()) dropped_ms_ = now_exact_ms();
        data_.clear();
        pending_error_ = 0;
    }

    double dropped_ago_ms() const override { return dropped_ms_ < 0 ? -1 : now_exact_ms() - dropped_ms_; }

    long read(std::uint8_t* buffer, std::size_t size) override
    {
        receive();
        if (data_.empty() && (eof_ || error_)) {
            errno = eof_ ? EIO : error_;
            return -1;
        }
        std::size_t n = 0;
        while (n < size && !data_.empty()) {
            buffer[n++] = data_.front();
            data_.pop_front();
        }
        return static_cast<long>(n);
    }

    long write(const std::uint8_t* data, std::size_t size) override
    {
        if (eof_ || error_) {
            errno = eof_ ? EPIPE : error_;
            return -1;
        }
        // Bytes still waiting for the network: no room for more.
        flush();
        if (!out_.empty()) {
            errno = error_ ? error_ : EAGAIN;
            return -1;
        }
        for (std::size_t i = 0; i < size; ++i) {
            out_.push_back(static_cast<char>(data[i]));
            if (facts_.telnet && data[i] == IAC) out_.push_back(static_cast<char>(IAC));
        }
        flush();
        if (error_) {
            errno = error_;
            return -1;
        }
        return static_cast<long>(size);
    }

    int set_modem_lines(bool dtr, bool rts) override
    {
        if (!facts_.telnet || facts_.option != ComPortOption::agreed) return ENOTTY;
        command(CPC_CONTROL, dtr ? CONTROL_DTR_ON : CONTROL_DTR_OFF);
        command(CPC_CONTROL, rts ? CONTROL_RTS_ON : CONTROL_RTS_OFF);
        flush();
        return error_;
    }

    int get_dsr(bool& dsr) override
    {
        // DSR counts only from a server that has the lines: one that answers the DTR and RTS
        // commands. Without that answer (a pseudo-terminal behind ser2net reports DSR off and
        // never answers them) it counts as on, as for a local port without modem lines.
        if (!facts_.telnet || facts_.option != ComPortOption::agreed || !facts_.control_acknowledged) return ENOTTY;
        receive();
        if (eof_ || error_) return eof_ ? EIO : error_;
        dsr = facts_.modem_state < 0 || (facts_.modem_state & MODEM_DSR) != 0;
        return 0;
    }

    int overruns(std::uint32_t& count) override
    {
        count = overruns_;
        return 0;
    }

    int poll_fd() const override { return fd_; }
    std::string refused() const override { return refused_; }
    const SerialNetFacts* network() const override { return &facts_; }

private:
    enum OptionState : std::uint8_t { NO, YES, ASKED, REFUSED };
    struct Wanted {
        long baud = 0;
        int data_bits = 0, parity = 0, stop_bits = 0;
        bool operator==(const Wanted&) const = default;
    };
    struct Answers {
        long baud = -1;
        int data_bits = -1, parity = -1, stop_bits = -1;
    };

    bool all_answered() const
    {
        return answers_.baud >= 0 && answers_.data_bits >= 0 && answers_.parity >= 0 && answers_.stop_bits >= 0;
    }

    // The server's settings in words, and what of the asked ones it did not take.
    void report_settings()
    {
        std::string reported, refused;
        const auto add = [](std::string& to, const std::string& what) { to += (to.empty() ? "" : ", ") + what; };
        const auto check = [&](long got, long wanted, const std::string& got_words, const std::string& wanted_words,
                               const char* unanswered) {
            if (got < 0) {
                add(refused, unanswered);
                return;
            }
            add(reported, got_words);
            if (got != wanted) add(refused, wanted_words);
        };
        check(answers_.baud, asked_.baud, std::to_string(answers_.baud) + " baud", std::to_string(asked_.baud) + " baud",
              "the baud rate (not answered)");
        check(answers_.data_bits, asked_.data_bits, std::to_string(answers_.data_bits) + " data bits",
              std::to_string(asked_.data_bits) + " data bits", "the data bits (not answered)");
        check(answers_.parity, asked_.parity, parity_words(answers_.parity), parity_words(asked_.parity),
              "the parity (not answered)");
        check(answers_.stop_bits, asked_.stop_bits, stop_words(answers_.stop_bits), stop_words(asked_.stop_bits),
              "the stop bits (not answered)");
        facts_.reported = reported;
        refused_ = refused;
    }

    bool closed_at_once()
    {
        if (!eof_ && !error_) return false;
        facts_.server_words = words_of(said_);
        // A server that has a client already says so and closes, or resets what we sent meanwhile.
        if (!facts_.server_words.empty()) facts_.failure = "busy: the server says \"" + facts_.server_words + "\"";
        else if (eof_ || error_ == ECONNRESET || error_ == EPIPE) facts_.failure = "busy: the server closed the connection at once";
        else facts_.failure = std::string("the connection failed: ") + std::strerror(error_);
        return true;
    }

    void send_option(std::uint8_t verb, std::uint8_t option)
    {
        if (out_.size() >= REPLY_LIMIT) return;
        out_ += static_cast<char>(IAC);
        out_ += static_cast<char>(verb);
        out_ += static_cast<char>(option);
    }

    void ask(std::uint8_t verb, std::uint8_t option)
    {
        (verb == WILL ? us_ : him_)[option] = ASKED;
        send_option(verb, option);
    }

    void command(std::uint8_t code, const std::uint8_t* value, std::size_t size)
    {
        out_ += static_cast<char>(IAC);
        out_ += static_cast<char>(SB);
        out_ += static_cast<char>(OPT_COM_PORT);
        out_ += static_cast<char>(code);
        for (std::size_t i = 0; i < size; ++i) {
            out_ += static_cast<char>(value[i]);
            if (value[i] == IAC) out_ += static_cast<char>(IAC);
        }
        out_ += static_cast<char>(IAC);
        out_ += static_cast<char>(SE);
    }
    void command(std::uint8_t code, int value)
    {
        const auto byte = static_cast<std::uint8_t>(value);
        command(code, &byte, 1);
    }

    static bool wanted_here(std::uint8_t option) { return option == OPT_BINARY || option == OPT_SGA || option == OPT_COM_PORT; }
    static bool wanted_there(std::uint8_t option) { return option == OPT_BINARY || option == OPT_SGA; }

    // A server's WILL, WONT, DO or DONT. Each option is answered only when its state changes, so
    // a request repeated without end gets one answer.
    void option_request(std::uint8_t verb, std::uint8_t option)
    {
        const bool about_us = verb == DO || verb == DONT;
        const bool enable = verb == DO || verb == WILL;
        OptionState& state = (about_us ? us_ : him_)[option];
        const bool wanted = about_us ? wanted_here(option) : wanted_there(option);
        const std::uint8_t yes = about_us ? WILL : DO, no = about_us ? WONT : DONT;
        if (enable) {
            if (state == YES || state == REFUSED) return;
            if (!wanted) {
                state = REFUSED;
                send_option(no, option);
                return;
            }
            if (state != ASKED) send_option(yes, option);
            state = YES;
        } else {
            if (state == NO) return;
            if (state == YES) send_option(no, option);
            state = NO;
        }
    }

    void subnegotiation()
    {
        if (sb_.size() < 2 || sb_[0] != OPT_COM_PORT || sb_overflow_) return;
        const std::uint8_t code = sb_[1];
        const std::uint8_t* v = sb_.data() + 2;
        const std::size_t n = sb_.size() - 2;
        switch (code) {
        case SERVER + CPC_BAUD:
            if (n >= 4) answers_.baud = (long(v[0]) << 24) | (long(v[1]) << 16) | (long(v[2]) << 8) | long(v[3]);
            break;
        case SERVER + CPC_DATASIZE:
            if (n >= 1) answers_.data_bits = v[0];
            break;
        case SERVER + CPC_PARITY:
            if (n >= 1) answers_.parity = v[0];
            break;
        case SERVER + CPC_STOPSIZE:
            if (n >= 1) answers_.stop_bits = v[0];
            break;
        case SERVER + CPC_CONTROL:
            if (n >= 1 && (v[0] == CONTROL_DTR_ON || v[0] == CONTROL_DTR_OFF || v[0] == CONTROL_RTS_ON || v[0] == CONTROL_RTS_OFF))
                ++control_answers_;
            break;
        case SERVER + CPC_NOTIFY_MODEMSTATE:
            if (n >= 1) facts_.modem_state = v[0];
            break;
        case SERVER + CPC_NOTIFY_LINESTATE:
            if (n >= 1) {
                if (v[0] & LINE_OVERRUN) ++overruns_;
                // The byte the error belongs to is the next one to come.
                if (v[0] & LINE_BREAK) pending_error_ = LINE_BREAK;
                else if (v[0] & (LINE_FRAMING | LINE_PARITY)) pending_error_ = LINE_FRAMING;
            }
            break;
        default: break;
        }
    }

    void take_data(std::uint8_t byte)
    {
        if (said_.size() < WORDS_LIMIT * 2) said_ += static_cast<char>(byte);
        if (pending_error_) {
            // As PARMRK marks a byte in error (a break: 0xFF 0x00 0x00).
            data_.push_back(0xFF);
            data_.push_back(0x00);
            data_.push_back(pending_error_ == LINE_BREAK ? 0 : byte);
            pending_error_ = 0;
            return;
        }
        data_.push_back(byte);
        if (byte == 0xFF) data_.push_back(0xFF);
    }

    void parse(std::uint8_t c)
    {
        if (!facts_.telnet) {
            take_data(c);
            return;
        }
        switch (state_) {
        case State::data:
            if (c == IAC) state_ = State::iac;
            else take_data(c);
            break;
        case State::iac:
            state_ = State::data;
            if (c == IAC) take_data(IAC);
            else telnet_heard_ = true;
            if (c == SB) sb_.clear(), sb_overflow_ = false, state_ = State::sb;
            else if (c == WILL || c == WONT || c == DO || c == DONT) verb_ = c, state_ = State::option;
            break;   // NOP, GA and the other commands carry nothing for a serial line
        case State::option:
            option_request(verb_, c);
            state_ = State::data;
            break;
        case State::sb:
            if (c == IAC) state_ = State::sb_iac;
            else if (sb_.size() < SB_LIMIT) sb_.push_back(c);
            else sb_overflow_ = true;
            break;
        case State::sb_iac:
            if (c == SE) {
                subnegotiation();
                state_ = State::data;
            } else {
                if (c == IAC && sb_.size() < SB_LIMIT) sb_.push_back(c);
                state_ = State::sb;
            }
            break;
        }
    }

    // Whatever the socket has, without waiting.
    void receive()
    {
        flush();
        std::uint8_t raw[512];
        // A flood is taken a few reads at a time: the callers' loops keep their own limits.
        for (int reads = 0; reads < 8 && !eof_ && !error_; ++reads) {
            const ssize_t n = ::recv(fd_, raw, sizeof raw, MSG_DONTWAIT);
            if (n == 0) {
                eof_ = true;
                break;
            }
            if (n < 0) {
                if (errno == EINTR) continue;
                if (errno != EAGAIN && errno != EWOULDBLOCK) error_ = errno;
                break;
            }
            // Acknowledged at once, not up to 40 ms later: a server that holds small writes back
            // until the last one is acknowledged (Nagle's rule, ser2net's default) would otherwise
            // hold back each echo. Linux drops the setting again on its own, so it is set each time.
            const int on = 1;
            setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
            for (ssize_t i = 0; i < n; ++i) parse(raw[i]);
            if (static_cast<std::size_t>(n) < sizeof raw) break;
        }
        flush();
    }

    void flush()
    {
        while (!out_.empty() && !error_) {
            const ssize_t n = ::send(fd_, out_.data(), out_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) {
                out_.erase(0, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) error_ = errno;
            break;
        }
    }

    // Takes in what the server sends until done() holds, the server closes, or the deadline.
    void pump_until(std::int64_t deadline, const std::function<bool()>& done)
    {
        for (;;) {
            receive();
            if (done() || eof_ || error_) return;
            const std::int64_t left = deadline - now_ms();
            if (left <= 0) return;
            pollfd pfd{fd_, static_cast<short>(POLLIN | (out_.empty() ? 0 : POLLOUT)), 0};
            if (::poll(&pfd, 1, static_cast<int>(left)) < 0 && errno != EINTR) return;
        }
    }

    enum class State { data, iac, option, sb, sb_iac };

    int fd_;
    SerialNetFacts facts_;
    double round_trip_ms_ = -1;        // the last answer to the settings, -1 before one came
    double dropped_ms_ = -1;           // when a configure last dropped bytes, -1 before one did
    std::string out_;                  // bytes for the server not yet taken by the socket
    std::deque<std::uint8_t> data_;    // received data bytes, marked as PARMRK marks them
    std::string said_;                 // the first data bytes, for a server's closing words
    State state_ = State::data;
    std::uint8_t verb_ = 0;
    std::vector<std::uint8_t> sb_;
    bool sb_overflow_ = false;
    std::array<OptionState, 256> us_{}, him_{};
    Wanted asked_;
    Answers answers_;
    int control_answers_ = 0;
    bool control_decided_ = false;
    bool telnet_heard_ = false;   // the server has sent a telnet command
    std::uint8_t pending_error_ = 0;
    std::uint32_t overruns_ = 0;
    bool eof_ = false;
    int error_ = 0;
    std::string refused_;
};

// getaddrinfo within a limit: a name server that does not answer would otherwise hold the port's
// opening for as long as the resolver's own retries take.
int resolve(const PortName& name, addrinfo** found, std::string& why)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
    gaicb request{};
    request.ar_name = name.host.c_str();
    request.ar_service = name.service.c_str();
    request.ar_request = &hints;
    gaicb* list[1] = {&request};
    if (getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr) != 0) {
        // No thread for the lookup: look it up in this one.
        const int e = getaddrinfo(name.host.c_str(), name.service.c_str(), &hints, found);
        if (e != 0) why = "the name " + name.host + " does not resolve: " + gai_strerror(e);
        return e == 0 ? 0 : ENOENT;
    }
    const timespec limit{NET_CONNECT_MS / 1000, (NET_CONNECT_MS % 1000) * 1'000'000L};
    const gaicb* const waiting[1] = {&request};
    int e = gai_error(&request);
    while (e == EAI_INPROGRESS) {
        if (gai_suspend(waiting, 1, &limit) == EAI_AGAIN) {
            if (gai_cancel(&request) != EAI_ALLDONE) {
                why = "the name " + name.host + " could not be resolved within " + std::to_string(NET_CONNECT_MS / 1000) +
                      " s (no name server answers)";
                // A lookup that cannot be cancelled is waited for: the request lives on this stack.
                while (gai_error(&request) == EAI_INPROGRESS) gai_suspend(waiting, 1, nullptr);
                if (request.ar_result) freeaddrinfo(request.ar_result);
                return ETIMEDOUT;
            }
        }
        e = gai_error(&request);
    }
    if (e != 0) {
        why = "the name " + name.host + " does not resolve: " + gai_strerror(e);
        return ENOENT;
    }
    *found = request.ar_result;
    return 0;
}

void tune(int fd)
{
    const int on = 1;
    // Every byte leaves at once: the radio echoes each one before the next is sent.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A server that vanished without a word (its machine off, the link cut) is noticed: bytes that
    // stay unacknowledged for 10 s fail the connection, and an idle one is probed.
    const unsigned user_timeout_ms = 10000;
    setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &user_timeout_ms, sizeof user_timeout_ms);
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    const int idle = 30, interval = 5, count = 3;
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}

std::string connect_failure(int error, const std::string& address)
{
    switch (error) {
    case ECONNREFUSED: return "connection refused: nobody listens at " + address;
    case ETIMEDOUT: return "no answer from " + address + " within " + std::to_string(NET_CONNECT_MS / 1000) + " s";
    case EHOSTUNREACH: return "no route to " + address;
    case ENETUNREACH: return "no network reaches " + address;
    case ECONNRESET: return "the connection to " + address + " was reset";
    default: return "cannot connect to " + address + ": " + std::strerror(error);
    }
}

// One address, within what is left of the limit: the descriptor, or -1 with error set.
int connect_to(const addrinfo* a, std::int64_t deadline, int& error)
{
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    tune(fd);
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
        error = errno;
        ::close(fd);
        return -1;
    }
    for (;;) {
        const std::int64_t left = deadline - now_ms();
        pollfd pfd{fd, POLLOUT, 0};
        const int n = left > 0 ? ::poll(&pfd, 1, static_cast<int>(left)) : 0;
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = ETIMEDOUT;
            ::close(fd);
            return -1;
        }
        break;
    }
    int so_error = 0;
    socklen_t len = sizeof so_error;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &so_error, &len);
    if (so_error != 0) {
        error = so_error;
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::unique_ptr<SerialDevice> net_open(const PortName& name, int& error, SerialNetFacts& facts)
{
    facts = SerialNetFacts{};
    facts.network = true;
    facts.telnet = name.kind == PortKind::rfc2217;
    facts.answer_wait_ms = NET_ANSWER_MS;
    addrinfo* found = nullptr;
    error = resolve(name, &found, facts.failure);
    if (error != 0) return nullptr;
    const double start = now_exact_ms();
    const std::int64_t deadline = now_ms() + NET_CONNECT_MS;
    int fd = -1;
    error = ECONNREFUSED;
    // Each address of the name in turn (a name may have an IPv6 and an IPv4 one).
    for (const addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        facts.address = address_text(a->ai_addr);
        fd = connect_to(a, deadline, error);
        if (fd < 0) facts.failure = connect_failure(error, facts.address);
    }
    freeaddrinfo(found);
    if (fd < 0) return nullptr;
    facts.failure.clear();
    facts.connect_ms = now_exact_ms() - start;
    auto device = std::make_unique<NetDevice>(fd, facts);
    // A server that has a client already answers the negotiation and then closes, with its words.
    const int close_wait = CLOSE_AT_ONCE_MS + 2 * static_cast<int>(facts.connect_ms);
    error = facts.telnet ? device->negotiate() : 0;
    if (error == 0 && !device->settle(close_wait)) error = EBUSY;
    facts = *device->network();
    if (error != 0) return nullptr;
    return device;
}

// The names are not looked up: --program-radio asks this before it starts a process for each
// port, and a lookup's helper thread would be in the parent when it forks. Addresses are compared
// as addresses, so that two spellings of one ("::1" and "0:0:0:0:0:0:0:1") are one.
bool net_same_endpoint(const PortName& a, const PortName& b)
{
    const auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    if (a.service != b.service) return false;
    if (lower(a.host) == lower(b.host)) return true;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found_a = nullptr;
    addrinfo* found_b = nullptr;
    bool same = false;
    if (getaddrinfo(a.host.c_str(), a.service.c_str(), &hints, &found_a) == 0 &&
        getaddrinfo(b.host.c_str(), b.service.c_str(), &hints, &found_b) == 0)
        same = found_a->ai_addrlen == found_b->ai_addrlen &&
               std::memcmp(found_a->ai_addr, found_b->ai_addr, found_a->ai_addrlen) == 0;
    if (found_a) freeaddrinfo(found_a);
    if (found_b) freeaddrinfo(found_b);
    return same;
}
