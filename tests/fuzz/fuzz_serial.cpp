// Fuzz target: the decoding of the serial port's received stream, where the tty marks a byte
// received in error as 0xFF 0x00 x, a break as 0xFF 0x00 0x00 and doubles a data byte 0xFF.
// The first input byte chooses how the rest is read. Even: as received bytes (pairs of a kind and
// a byte: data, a byte in error, a break), which are marked as the tty marks them and must come
// out of the decoder exactly as they went in, whatever the split. Odd: as a raw stream, whose
// decoding must be a fixed point: marked again and decoded again, it gives the same bytes.
#include <vector>

#include "platform/serial.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

std::vector<std::uint8_t> mark(const std::vector<SerialByte>& bytes)
{
    std::vector<std::uint8_t> stream;
    for (const SerialByte& b : bytes) {
        if (b.errors) {
            stream.insert(stream.end(), {0xFF, 0x00, b.byte});
        } else {
            stream.push_back(b.byte);
            if (b.byte == 0xFF) stream.push_back(0xFF);
        }
    }
    return stream;
}

std::vector<SerialByte> unmark(const std::vector<std::uint8_t>& stream, bool& pending)
{
    SerialUnmarker unmarker;
    std::vector<SerialByte> bytes;
    int since_output = 0;
    for (std::uint8_t in : stream) {
        SerialByte out[2];
        const int n = unmarker.feed(in, out);
        FUZZ_CHECK(n >= 0 && n <= 2);
        for (int i = 0; i < n; ++i) {
            FUZZ_CHECK((out[i].errors & ~(SER_FRAMING | SER_BREAK)) == 0);
            FUZZ_CHECK(!(out[i].errors & SER_BREAK) || (out[i].byte == 0 && (out[i].errors & SER_FRAMING)));
            bytes.push_back(out[i]);
        }
        // A mark is at most three bytes long: nothing waits longer for its end.
        since_output = n ? 0 : since_output + 1;
        FUZZ_CHECK(since_output <= 2);
    }
    pending = since_output > 0;
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    bool pending = false;
    if (data[0] % 2 == 0) {
        std::vector<SerialByte> sent;
        for (std::size_t i = 1; i + 1 < size; i += 2) {
            const std::uint8_t kind = data[i] % 3, byte = data[i + 1];
            // A byte 0 in error is marked as a break is: the two read alike.
            if (kind == 0) sent.push_back({byte, 0});
            else if (kind == 1 && byte != 0) sent.push_back({byte, SER_FRAMING});
            else sent.push_back({0, static_cast<std::uint16_t>(SER_BREAK | SER_FRAMING)});
        }
        const std::vector<SerialByte> received = unmark(mark(sent), pending);
        FUZZ_CHECK(!pending);
        FUZZ_CHECK(received == sent);
    } else {
        const std::vector<std::uint8_t> stream(data + 1, data + size);
        const std::vector<SerialByte> first = unmark(stream, pending);
        FUZZ_CHECK(first.size() <= stream.size());
        bool again_pending = false;
        FUZZ_CHECK(unmark(mark(first), again_pending) == first);
        FUZZ_CHECK(!again_pending);
    }
    return 0;
}
