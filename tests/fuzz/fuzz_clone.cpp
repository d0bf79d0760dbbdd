// Fuzz target: the clone exchanges' handling of the bytes a radio sends, on a stand-in serial
// device and the fake clock. Input byte 0 chooses the exchange (bit 0: a write, else a read) and
// the timing (bit 1: exact); the rest is the line's stream as the tty delivers it (PARMRK-marked:
// 0xFF 0xFF a data byte 0xFF, 0xFF 0x00 x a byte in error, 0xFF 0x00 0x00 a break), which the
// radio sends once the PC has sent its first byte.
// Rules checked: an exchange ends within the time limits, whatever comes; a read succeeds only on
// 1 + 353 received bytes and then holds bytes 2 to 354 as received (0 for one in error), and succeeds whenever they
// all came without a line error; a write succeeds only when every byte got an echo and sends the
// image unchanged.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "link/clone.h"
#include "link/pc98sys.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/serial.h"
#include "radio/model.h"
#include "standins/standins.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

struct Line {
    std::vector<std::uint8_t> stream, sent;
    std::size_t at = 0;
};
Line LINE;

class FuzzedLine final : public SerialDevice {
public:
    int configure(long, int, char, int) override { return 0; }
    long read(std::uint8_t* buffer, std::size_t size) override
    {
        if (LINE.sent.empty()) return 0;
        const std::size_t n = std::min(size, LINE.stream.size() - LINE.at);
        if (n) std::memcpy(buffer, LINE.stream.data() + LINE.at, n);
        LINE.at += n;
        return static_cast<long>(n);
    }
    long write(const std::uint8_t* data, std::size_t size) override
    {
        LINE.sent.insert(LINE.sent.end(), data, data + size);
        return static_cast<long>(size);
    }
    int set_modem_lines(bool, bool) override { return 0; }
    int get_dsr(bool& dsr) override
    {
        dsr = true;
        return 0;
    }
    int overruns(std::uint32_t& count) override
    {
        count = 0;
        return 0;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    static const bool ready = [] {
        ENVIRONMENT.com[0] = "/nonexistent";
        ENVIRONMENT.com[1] = "/nonexistent";
        clock_use_fake(true);
        serial_use_opener([](const std::string&, int&) -> std::unique_ptr<SerialDevice> { return std::make_unique<FuzzedLine>(); });
        return true;
    }();
    (void)ready;
    const bool write = data[0] & 1;
    ENVIRONMENT.link_timing = data[0] & 2 ? "exact" : "tolerant";
    LINE = Line{};
    LINE.stream.assign(data + 1, data + size);
    reset_model();

    // What the radio's bytes are once the tty's marks are taken off.
    std::vector<SerialByte> received;
    SerialUnmarker unmarker;
    for (std::uint8_t b : LINE.stream) {
        SerialByte out[2];
        const int n = unmarker.feed(b, out);
        for (int i = 0; i < n; ++i) received.push_back(out[i]);
    }
    const std::size_t wanted = write ? CLONE_RADIO_SIZE : 1 + CLONE_RADIO_SIZE;
    bool clean = received.size() >= wanted;
    for (std::size_t i = 0; i < wanted && i < received.size(); ++i) clean = clean && received[i].errors == 0;

    std::uint8_t image[CLONE_SIZE];
    for (int i = 0; i < CLONE_SIZE; ++i) image[i] = static_cast<std::uint8_t>(i * 7);
    std::memcpy(CLONEBUFF, image, CLONE_SIZE);
    const std::int64_t start = clock_now_ms();
    const bool done = write ? clone_write_exchange() : clone_read_exchange();
    rs232c_close_port();
    // The longest wait: a second for each echo's wait and two for the data, and the line's settling.
    FUZZ_CHECK(clock_now_ms() - start <= 4000);
    if (done) FUZZ_CHECK(received.size() >= wanted);
    if (clean) FUZZ_CHECK(done);
    if (write) {
        FUZZ_CHECK(LINE.sent.size() <= static_cast<std::size_t>(CLONE_RADIO_SIZE));
        FUZZ_CHECK(std::memcmp(LINE.sent.data(), image, LINE.sent.size()) == 0);
        if (done) FUZZ_CHECK(LINE.sent.size() == static_cast<std::size_t>(CLONE_RADIO_SIZE));
    } else {
        FUZZ_CHECK(LINE.sent.size() == 1 && LINE.sent[0] == 0x96);
        if (done)
            for (int i = 0; i < CLONE_RADIO_SIZE; ++i) {
                // A byte received in error is taken as 0, and checksum 1 then refuses the image.
                const SerialByte& b = received[static_cast<std::size_t>(i) + 1];
                FUZZ_CHECK(CLONEBUFF[i] == (b.errors ? 0 : b.byte));
            }
    }
    return 0;
}
