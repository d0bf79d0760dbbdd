// A radio on a fake serial device, for flow tests on the headless screen with the fake clock.
// Constructing a FakeRadio puts its device behind both COM ports (every open gets it); the
// destructor gives the ports back to the ttys. The radio itself (echoes, the answer to 0x96, the
// images it takes, its timing faults) is tools/simradio.h; the device adds what a cable, an
// interface box or an adapter can do wrong.
//
//     class MyFlow : public HeadlessTest { protected: FakeRadio radio; };
//     radio.answer_with(image);          // what F5 reads (radio form, 353 bytes)
//     ... run the editor ...
//     EXPECT_EQ(radio.sim.writes, 1);    // one write-through exchange
//     EXPECT_EQ(radio.written(), expected_radio_form);
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/serial.h"
#include "tools/simradio.h"

class FakeRadio {
public:
    SimRadio sim;

    // The device.
    int open_error = 0;          // errno of every open: ENOENT no device, EACCES, EBUSY held
    bool dsr = true;
    bool lineless = false;       // no modem lines at all (a pseudo-terminal): DSR counts as on
    long vanish_after = -1;      // EIO on everything once the PC has sent this many bytes
    bool tx_stuck = false;       // the transmitter never takes a byte
    std::string refused;         // settings the driver does not keep, in words
    int hold_ms = SERIAL_UNKNOWN_HOLD_MS;   // how long the device may hold a byte back
    // A 16550's receive FIFO at this trigger level: bytes are passed on once that many have come,
    // or once four characters' time has gone by after the last one (1: each byte at once).
    int fifo_level = 1;
    // Line errors on bytes the radio sends, by their index (the request's echo is 0, the first
    // data byte of the answer 1; during a write, echo i is index i): SER_FRAMING, SER_BREAK or
    // SER_OVERRUN.
    std::map<long, std::uint16_t> line_errors;
    // Run as each byte from the PC reaches the radio, before the radio acts on it, with the
    // number received so far including it (a test types keys here, changes a fault for this
    // byte, or pulls the plug).
    std::function<void(long count)> on_receive;
    // Run at each open that succeeds (a test changes what the kernel shows of the port here).
    std::function<void()> on_open;

    // What the editor did to the port.
    int opens = 0;
    int configures = 0;
    std::string path;            // of the last open
    bool dtr = false, rts = false;
    long baud = 0;
    int data_bits = 0, stop_bits = 0;
    char parity = '?';
    std::uint32_t overrun_count = 0;

    FakeRadio()
    {
        serial_use_opener([this](const std::string& device, int& error) -> std::unique_ptr<SerialDevice> {
            path = device;
            if (open_error) {
                error = open_error;
                return nullptr;
            }
            ++opens;
            if (on_open) on_open();
            return std::make_unique<Device>(*this);
        });
    }
    ~FakeRadio() { serial_use_opener({}); }

    // A new radio on a new device: every setting and count as constructed, the ports closed.
    void reset()
    {
        serial_close(0);
        serial_close(1);
        sim = SimRadio{};
        open_error = 0;
        dsr = true;
        lineless = false;
        vanish_after = -1;
        tx_stuck = false;
        refused.clear();
        hold_ms = SERIAL_UNKNOWN_HOLD_MS;
        fifo_level = 1;
        line_errors.clear();
        on_receive = nullptr;
        on_open = nullptr;
        opens = configures = 0;
        path.clear();
        dtr = rts = false;
        baud = 0;
        data_bits = stop_bits = 0;
        parity = '?';
        overrun_count = 0;
    }
    FakeRadio(const FakeRadio&) = delete;
    FakeRadio& operator=(const FakeRadio&) = delete;

    void answer_with(const std::uint8_t* radio_form) { std::memcpy(sim.image.data(), radio_form, SIM_IMAGE_SIZE); }
    std::vector<std::uint8_t> written() const { return {sim.last_write.begin(), sim.last_write.end()}; }

    // Bytes on the line now, as if left over from earlier traffic.
    void stray(std::initializer_list<std::uint8_t> bytes)
    {
        for (auto b : bytes) sim.out.push_back({now_ns(), b, -1});
    }

    static std::int64_t now_ns() { return clock_now_ms() * 1'000'000; }

private:
    bool vanished() const { return vanish_after >= 0 && static_cast<long>(sim.received.size()) >= vanish_after; }

    class Device final : public SerialDevice {
    public:
        explicit Device(FakeRadio& radio) : r_(radio) {}

        int configure(long baud, int data_bits, char parity, int stop_bits) override
        {
            if (r_.vanished()) return EIO;
            ++r_.configures;
            r_.baud = baud, r_.data_bits = data_bits, r_.parity = parity, r_.stop_bits = stop_bits;
            // The receive queue is flushed: what has arrived by now is gone.
            const std::int64_t now = now_ns();
            while (!r_.sim.out.empty() && r_.sim.out.front().due_ns <= now) r_.sim.out.pop_front();
            return 0;
        }

        long read(std::uint8_t* buffer, std::size_t size) override
        {
            if (r_.vanished() || r_.sim.hung_up) {
                errno = EIO;
                return -1;
            }
            const std::int64_t now = now_ns();
            if (fifo_passes_at(now) > now) return 0;
            std::size_t n = 0;
            // Room for a byte with its mark.
            while (n + 3 <= size && !r_.sim.out.empty() && r_.sim.out.front().due_ns <= now) {
                const SimByte b = r_.sim.out.front();
                r_.sim.out.pop_front();
                auto error = r_.line_errors.find(b.index);
                const std::uint16_t marks = error == r_.line_errors.end() ? 0 : error->second;
                if (marks & SER_OVERRUN) ++r_.overrun_count;
                if (marks & SER_BREAK) {
                    buffer[n++] = 0xFF, buffer[n++] = 0x00, buffer[n++] = 0x00;
                } else if (marks & (SER_FRAMING | SER_PARITY)) {
                    buffer[n++] = 0xFF, buffer[n++] = 0x00, buffer[n++] = b.byte;
                } else {
                    if (b.byte == 0xFF) buffer[n++] = 0xFF;   // a data byte 0xFF is doubled
                    buffer[n++] = b.byte;
                }
            }
            return static_cast<long>(n);
        }

        long write(const std::uint8_t* data, std::size_t size) override
        {
            if (r_.vanished() || r_.sim.hung_up) {
                errno = EIO;
                return -1;
            }
            if (r_.tx_stuck) {
                errno = EAGAIN;
                return -1;
            }
            for (std::size_t i = 0; i < size; ++i) {
                if (r_.on_receive) r_.on_receive(static_cast<long>(r_.sim.received.size()) + 1);
                r_.sim.receive(data[i], now_ns());
            }
            return static_cast<long>(size);
        }

        int set_modem_lines(bool dtr, bool rts) override
        {
            if (r_.vanished()) return EIO;
            if (r_.lineless) return ENOTTY;
            r_.dtr = dtr, r_.rts = rts;
            return 0;
        }

        int get_dsr(bool& dsr) override
        {
            if (r_.vanished()) return EIO;
            if (r_.lineless) return ENOTTY;
            dsr = r_.dsr;
            return 0;
        }

        int overruns(std::uint32_t& count) override
        {
            if (r_.lineless) return ENOTTY;
            count = r_.overrun_count;
            return 0;
        }

        std::string refused() const override { return r_.refused; }
        int hold_ms() const override { return r_.hold_ms; }

        long ms_to_next_event() const override
        {
            std::int64_t due = r_.sim.next_due();
            if (due < 0 || r_.sim.hung_up) return -1;
            if (r_.fifo_level > 1) due = std::max(due, fifo_passes_at(now_ns()));
            const std::int64_t left = due - now_ns();
            return left <= 0 ? 0 : static_cast<long>((left + 999'999) / 1'000'000);
        }

    private:
        static constexpr std::int64_t FIFO_TIMEOUT_NS = 4 * SIM_BYTE_NS;

        // When the FIFO may pass on what has come by `now`: at once at the trigger level, else four
        // characters after the last byte; a byte coming before then is a moment to look again.
        std::int64_t fifo_passes_at(std::int64_t now) const
        {
            if (r_.fifo_level <= 1) return now;
            int come = 0;
            std::int64_t last = -1, next = -1;
            for (const SimByte& b : r_.sim.out) {
                if (b.due_ns > now) {
                    next = b.due_ns;
                    break;
                }
                ++come, last = b.due_ns;
            }
            if (come == 0 || come >= r_.fifo_level) return now;
            const std::int64_t timeout = last + FIFO_TIMEOUT_NS;
            return next >= 0 ? std::min(next, timeout) : timeout;
        }

        FakeRadio& r_;
    };
};
