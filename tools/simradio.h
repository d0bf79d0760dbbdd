// A simulated radio behind its interface box, as the serial line sees it: every byte from the PC
// is echoed; the read request 0x96 is answered with the radio form of the radio's image; a write
// (353 bytes starting with the header 0x5A) replaces the image when its checks hold. It can model
// the 9600-baud 8N2 byte time and a few faults. Times are nanoseconds on whatever clock the
// caller uses: tools/radiosim runs it on a pseudo-terminal in real time, the tests' fake serial
// device on the fake clock.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

constexpr int SIM_IMAGE_SIZE = 353;
constexpr std::uint8_t SIM_HEADER = 0x5A;
constexpr std::uint8_t SIM_READ_REQUEST = 0x96;
// One character at 9600 baud with a start bit, 8 data bits and 2 stop bits.
constexpr std::int64_t SIM_BYTE_NS = 11'000'000'000LL / 9600;
// A write that pauses this long has been given up by the PC (which allows about a second per
// echo at the most): the radio forgets it and takes the next byte as the start of an exchange.
constexpr std::int64_t SIM_WRITE_GAP_NS = 2'000'000'000;

struct SimFaults {
    long echo_limit = -1;            // echo only the first N bytes from the PC (-1: every one)
    std::int64_t echo_delay_ns = 0;  // every echo answers this much later
    bool request_echo = true;        // false: the read request is not echoed
    std::int64_t request_echo_delay_ns = 0;
    std::int64_t data_delay_ns = 0;  // between the request's echo and the first data byte
    long data_limit = -1;            // send only the first N bytes of the answer (-1: all)
    bool bad_checksum = false;       // checksum 1 of the answer off by one
    bool bad_header = false;         // first byte of the answer not the header (checksum kept right)
    long hangup_after = -1;          // the line goes dead after N bytes from the PC (-1: never)
};

struct SimByte {
    std::int64_t due_ns;   // when it has fully arrived at the PC
    std::uint8_t byte;
    long index;            // how many bytes the radio had sent before this one
};

class SimRadio {
public:
    using Image = std::array<std::uint8_t, SIM_IMAGE_SIZE>;

    Image image{};                 // the radio's programming, radio form
    SimFaults faults;
    bool line_rate = false;        // model the byte time in both directions
    int rom_version = -1;          // version x 100 reported in the answer (-1: as stored)

    std::vector<std::uint8_t> received;   // every byte from the PC, in order
    int requests = 0;                     // read requests answered
    int writes = 0;                       // images of 353 bytes received (good or not)
    int writes_taken = 0;                 // of them, the ones whose checks held
    int writes_cut = 0;                   // writes given up part way (ended by a pause)
    long cut_length = 0;                  // bytes of the last write given up
    Image last_write{};
    bool hung_up = false;

    std::deque<SimByte> out;       // bytes on their way to the PC, in order of arrival

    // The PC's byte, handed to the line at now_ns.
    void receive(std::uint8_t byte, std::int64_t now_ns)
    {
        if (hung_up) return;
        expire(now_ns);
        received.push_back(byte);
        // The line dies with the Nth byte: that byte gets no echo and no answer, so nothing
        // already queued can still reach the PC after the hang-up.
        if (faults.hangup_after >= 0 && static_cast<long>(received.size()) >= faults.hangup_after) {
            hung_up = true;
            return;
        }
        const std::int64_t arrived = on_line(pc_line_free_, now_ns);
        const bool request = writing_ == 0 && byte == SIM_READ_REQUEST;
        const bool echo = (!request || faults.request_echo) &&
                          (faults.echo_limit < 0 || static_cast<long>(received.size()) <= faults.echo_limit);
        std::int64_t echo_done = arrived;
        if (echo) echo_done = send(byte, arrived + faults.echo_delay_ns + (request ? faults.request_echo_delay_ns : 0));
        if (request) {
            ++requests;
            answer(echo_done + faults.data_delay_ns);
        } else if (writing_ > 0 || byte == SIM_HEADER) {
            last_write_byte_ns_ = now_ns;
            take_write_byte(byte);
        }
    }

    std::int64_t next_due() const { return out.empty() ? -1 : out.front().due_ns; }

    // When an unfinished write is given up unless another byte comes first (-1: none going on).
    std::int64_t write_deadline() const { return writing_ > 0 ? last_write_byte_ns_ + SIM_WRITE_GAP_NS : -1; }

    // Gives up an unfinished write whose pause has lasted until now_ns.
    void expire(std::int64_t now_ns)
    {
        if (writing_ == 0 || now_ns < write_deadline()) return;
        cut_length = SIM_IMAGE_SIZE - writing_;
        writing_ = 0;
        ++writes_cut;
    }

    // The checksum byte of a radio form: the low byte of the sum of the 352 before it.
    static std::uint8_t checksum(const Image& img)
    {
        unsigned sum = 0;
        for (int i = 0; i < SIM_IMAGE_SIZE - 1; ++i) sum += img[i];
        return static_cast<std::uint8_t>(sum);
    }

    // The image as the radio sends it: its ROM version filled in, the checksum made right, then
    // the faults applied.
    Image answer_image() const
    {
        Image img = image;
        if (rom_version >= 0) {
            const int v = rom_version % 10000;
            img[20] = static_cast<std::uint8_t>((v / 1000) << 4 | (v / 100 % 10));
            img[21] = static_cast<std::uint8_t>((v / 10 % 10) << 4 | (v % 10));
        }
        if (faults.bad_header) img[0] = static_cast<std::uint8_t>(img[0] ^ 0xFF);
        img[SIM_IMAGE_SIZE - 1] = checksum(img);
        if (faults.bad_checksum) img[SIM_IMAGE_SIZE - 1] = static_cast<std::uint8_t>(img[SIM_IMAGE_SIZE - 1] + 1);
        return img;
    }

private:
    int writing_ = 0;               // bytes of a write still to come
    Image incoming_{};
    std::int64_t pc_line_free_ = 0;
    std::int64_t radio_line_free_ = 0;
    std::int64_t last_write_byte_ns_ = 0;
    long sent_ = 0;

    // When a character handed to a line at `at` has fully arrived, the line being busy until
    // `line_free` with the one before.
    std::int64_t on_line(std::int64_t& line_free, std::int64_t at)
    {
        if (!line_rate) return at;
        const std::int64_t start = at > line_free ? at : line_free;
        line_free = start + SIM_BYTE_NS;
        return line_free;
    }

    std::int64_t send(std::uint8_t byte, std::int64_t at)
    {
        const std::int64_t due = on_line(radio_line_free_, at);
        out.push_back({due, byte, sent_++});
        return due;
    }

    void answer(std::int64_t at)
    {
        const Image img = answer_image();
        const long count = faults.data_limit < 0 || faults.data_limit > SIM_IMAGE_SIZE ? SIM_IMAGE_SIZE : faults.data_limit;
        for (long i = 0; i < count; ++i) at = send(img[static_cast<std::size_t>(i)], at);
    }

    void take_write_byte(std::uint8_t byte)
    {
        if (writing_ == 0) writing_ = SIM_IMAGE_SIZE;
        incoming_[static_cast<std::size_t>(SIM_IMAGE_SIZE - writing_)] = byte;
        if (--writing_ > 0) return;
        ++writes;
        last_write = incoming_;
        if (incoming_[0] == SIM_HEADER && checksum(incoming_) == incoming_[SIM_IMAGE_SIZE - 1]) {
            image = incoming_;
            ++writes_taken;
        }
    }
};
