// The network port's telnet and RFC 2217 client against a scripted server on 127.0.0.1: the
// server's answers and modem state (with IAC doubled inside a subnegotiation), the data both ways
// marked as a tty marks it, and requests repeated without end answered once.
#include "platform/netport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/serial.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint8_t IAC = 255, SB = 250, SE = 240, WILL = 251, DONT = 254, DO = 253, COM = 44;

Bytes sb(std::uint8_t code, Bytes value)
{
    Bytes out = {IAC, SB, COM, code};
    out.insert(out.end(), value.begin(), value.end());
    out.push_back(IAC);
    out.push_back(SE);
    return out;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool contains(const Bytes& haystack, const Bytes& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// Listens on a free loopback port; the test's thread plays the server on the one client.
class Server {
public:
    Server()
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(listen(listener_, 1), 0);
        socklen_t len = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~Server()
    {
        if (thread_.joinable()) thread_.join();
        if (client_ >= 0) close(client_);
        close(listener_);
    }

    PortName name() const
    {
        PortName n;
        port_name_parse("rfc2217://127.0.0.1:" + std::to_string(port_), n);
        return n;
    }

    // Accepts and sends `greeting` at once; with `answer`, also sends that `delay_ms` after the
    // client has asked for the baud rate (and keeps what it read on the way).
    void serve(const Bytes& greeting, const Bytes& answer = {}, int delay_ms = 0)
    {
        thread_ = std::thread([this, greeting, answer, delay_ms] {
            client_ = accept(listener_, nullptr, nullptr);
            send_bytes(greeting);
            if (answer.empty()) return;
            pollfd p{client_, POLLIN, 0};
            while (!contains(early_, {IAC, SB, COM, 1}) && poll(&p, 1, 2000) > 0) {
                std::uint8_t buf[4096];
                const ssize_t n = recv(client_, buf, sizeof buf, 0);
                if (n <= 0) return;
                early_.insert(early_.end(), buf, buf + n);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
            send_bytes(answer);
        });
    }
    void send_bytes(const Bytes& b) { ::send(client_, b.data(), b.size(), MSG_NOSIGNAL); }

    // All the client sent until it has been quiet for 100 ms.
    Bytes heard()
    {
        if (thread_.joinable()) thread_.join();
        Bytes got = early_;
        pollfd p{client_, POLLIN, 0};
        while (poll(&p, 1, 100) > 0) {
            std::uint8_t buf[4096];
            const ssize_t n = recv(client_, buf, sizeof buf, 0);
            if (n <= 0) break;
            got.insert(got.end(), buf, buf + n);
        }
        return got;
    }
    void wait_joined()
    {
        if (thread_.joinable()) thread_.join();
    }

private:
    int listener_ = -1, client_ = -1;
    int port_ = 0;
    Bytes early_;
    std::thread thread_;
};

// What the device hands up within about a second.
Bytes read_for(SerialDevice& dev, std::size_t want)
{
    Bytes got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (got.size() < want && std::chrono::steady_clock::now() < end) {
        std::uint8_t buf[64];
        const long n = dev.read(buf, sizeof buf);
        if (n > 0) got.insert(got.end(), buf, buf + n);
        pollfd p{dev.poll_fd(), POLLIN, 0};
        poll(&p, 1, 20);
    }
    return got;
}

}  // namespace

// The option taken, each setting answered, DTR and RTS answered, the modem state 0xFF (DSR on)
// sent as IAC IAC inside the subnegotiation.
const Bytes ANSWERS = sb(101, {0, 0, 0x25, 0x80}) + sb(102, {8}) + sb(103, {1}) + sb(104, {2}) + sb(105, {8}) +
                      sb(105, {11}) + sb(107, {IAC, IAC});

TEST(NetPort, TheServersAnswersAndModemStateAreTaken)
{
    Server server;
    const Bytes& answers = ANSWERS;
    server.serve({IAC, DO, COM}, answers);
    int error = 0;
    SerialNetFacts facts;
    auto dev = net_open(server.name(), error, facts);
    ASSERT_TRUE(dev) << facts.failure;
    EXPECT_EQ(facts.option, ComPortOption::agreed);
    EXPECT_EQ(dev->set_modem_lines(true, true), 0);
    EXPECT_EQ(dev->configure(9600, 8, 'N', 2), 0);
    EXPECT_EQ(dev->refused(), "");
    EXPECT_EQ(dev->network()->reported, "9600 baud, 8 data bits, no parity, 2 stop bits");
    EXPECT_TRUE(dev->network()->control_acknowledged);
    bool dsr = false;
    EXPECT_EQ(dev->get_dsr(dsr), 0);
    EXPECT_TRUE(dsr);
    EXPECT_EQ(dev->network()->modem_state, 0xFF);
    server.send_bytes(sb(107, {0x10}));   // DSR gone
    for (int i = 0; i < 200 && dsr; ++i) {
        EXPECT_EQ(dev->get_dsr(dsr), 0);
        pollfd p{dev->poll_fd(), POLLIN, 0};
        poll(&p, 1, 10);
    }
    EXPECT_FALSE(dsr);
    const Bytes sent = server.heard();
    EXPECT_TRUE(contains(sent, {IAC, WILL, COM}));
    EXPECT_TRUE(contains(sent, sb(1, {0, 0, 0x25, 0x80}) + sb(2, {8}) + sb(3, {1}) + sb(4, {2})));
    EXPECT_TRUE(contains(sent, sb(5, {8}) + sb(5, {11})));
}

// Before an exchange the line must stay quiet for as long as an old byte can be on its way: from
// a server that answers at once, a few milliseconds; the longer the server's answers take, the
// longer, up to what a device of a kind not known gets.
TEST(NetPort, TheTimeAByteIsOnItsWayFollowsTheRoundTrip)
{
    for (const int delay_ms : {0, 15, 100}) {
        Server server;
        server.serve({IAC, DO, COM}, ANSWERS, delay_ms);
        int error = 0;
        SerialNetFacts facts;
        auto dev = net_open(server.name(), error, facts);
        ASSERT_TRUE(dev) << facts.failure;
        EXPECT_EQ(dev->configure(9600, 8, 'N', 2), 0);
        const int hold = dev->hold_ms();
        // Two round trips and the server's 5 ms, with a little more for a loaded machine.
        const int least = std::min(SERIAL_UNKNOWN_HOLD_MS, 5 + 2 * delay_ms);
        EXPECT_GE(hold, least) << delay_ms;
        EXPECT_LE(hold, std::min(SERIAL_UNKNOWN_HOLD_MS, least + 10)) << delay_ms;
        server.wait_joined();
    }
}

// Bytes the server passed on before the port was set up are old (the tail of an answer to a
// client gone) and dropped; when they came is kept, so that the exchange waits for the line to
// stay quiet as after old bytes it took itself.
TEST(NetPort, OldBytesDroppedAtTheSetUpAreRemembered)
{
    for (const bool old_bytes : {false, true}) {
        Server server;
        server.serve(old_bytes ? Bytes{IAC, DO, COM, 0x41, 0x42} : Bytes{IAC, DO, COM}, ANSWERS);
        int error = 0;
        SerialNetFacts facts;
        auto dev = net_open(server.name(), error, facts);
        ASSERT_TRUE(dev) << facts.failure;
        EXPECT_EQ(dev->configure(9600, 8, 'N', 2), 0);
        std::uint8_t buf[8];
        EXPECT_EQ(dev->read(buf, sizeof buf), 0);
        const double ago = dev->dropped_ago_ms();
        if (old_bytes) EXPECT_TRUE(ago >= 0 && ago < 2000) << ago;
        else EXPECT_EQ(ago, -1);
        server.wait_joined();
    }
}

TEST(NetPort, DataCrossesMarkedAsATtyMarksItAndRequestsAreAnsweredOnce)
{
    Server server;
    // The option taken; then 1000 offers of ECHO (which a serial line does without), data with a
    // byte 0xFF, and a framing error for the byte after it.
    Bytes greeting = {IAC, DO, COM};
    for (int i = 0; i < 1000; ++i) greeting = greeting + Bytes{IAC, WILL, 1};
    greeting = greeting + Bytes{0x41, IAC, IAC, 0x42} + sb(106, {0x08}) + Bytes{0x43, 0x44};
    server.serve(greeting);
    int error = 0;
    SerialNetFacts facts;
    auto dev = net_open(server.name(), error, facts);
    ASSERT_TRUE(dev) << facts.failure;
    server.wait_joined();
    EXPECT_EQ(read_for(*dev, 8), (Bytes{0x41, 0xFF, 0xFF, 0x42, 0xFF, 0x00, 0x43, 0x44}));
    const std::uint8_t out[] = {0x5A, 0xFF, 0x00};
    EXPECT_EQ(dev->write(out, sizeof out), 3);
    const Bytes sent = server.heard();
    EXPECT_TRUE(contains(sent, {0x5A, IAC, IAC, 0x00}));
    int refusals = 0;
    for (std::size_t i = 0; i + 2 < sent.size(); ++i)
        if (sent[i] == IAC && sent[i + 1] == DONT && sent[i + 2] == 1) ++refusals;
    EXPECT_EQ(refusals, 1);
}

// Two names of one server's port would have two programmers on one radio: a host in capitals,
// another spelling of an address, rfc2217:// and socket:// all reach the same port.
TEST(NetPort, OneServersPortUnderTwoNamesIsOnePort)
{
    const struct {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"rfc2217://LocalHost:4001", "socket://localhost:4001", true},
        {"rfc2217://[::1]:4001", "rfc2217://[0:0:0:0:0:0:0:1]:4001", true},
        {"socket://127.0.0.1:4001", "socket://127.0.0.1:4002", false},
        {"socket://127.0.0.2:4001", "socket://127.0.0.1:4001", false},
        {"rfc2217://127.0.0.1:4001", "/dev/null", false},
        {"/dev/null", "/dev/../dev/null", true},
        {"rfc2217://no-such-host.invalid:4001", "rfc2217://NO-SUCH-HOST.invalid:4001", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_EQ(serial_same_port(c.a, c.b), c.same);
    }
}
