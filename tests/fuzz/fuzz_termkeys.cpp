// Fuzz target: the terminal's key decoding on any stream of input codes. Each input byte is a
// code as curses hands it over, except that 0xFF x y stands for the code x * 256 + y, so that
// keypad codes and the raw table's codes come up too.
// Rules checked: every call takes at least one code, so the stream always ends; every key is
// one the tables can give (or 0 for none); an Esc key is only ever an Esc code, and is never
// followed by the "[" or "O" of a sequence left unread.
#include <set>
#include <vector>

#include "platform/keycodes.h"
#include "platform/termkeys.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

class CodeStream final : public TermInput {
public:
    explicit CodeStream(std::vector<int> codes) : codes_(std::move(codes)) {}
    int next(bool) override
    {
        if (!back_.empty()) {
            const int c = back_.back();
            back_.pop_back();
            return c;
        }
        return pos_ < codes_.size() ? codes_[pos_++] : -1;
    }
    void unget(int code) override
    {
        FUZZ_CHECK(code >= 0);
        back_.push_back(code);
    }
    int peek()
    {
        const int c = next(false);
        if (c >= 0) unget(c);
        return c;
    }
    std::size_t left() const { return codes_.size() - pos_ + back_.size(); }

private:
    std::vector<int> codes_;
    std::vector<int> back_;
    std::size_t pos_ = 0;
};

// Every key a code can give: bytes, keypad codes, the raw table.
const std::set<std::uint16_t>& known_keys()
{
    static const std::set<std::uint16_t> keys = [] {
        std::set<std::uint16_t> all;
        for (int code = 0; code < TERM_RAW_KEY_BASE + static_cast<int>(TERM_RAW_KEY_COUNT); ++code)
            all.insert(term_translate_key(code));
        return all;
    }();
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<int> codes;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 2 < size) {
            codes.push_back(data[i + 1] << 8 | data[i + 2]);
            i += 2;
        } else {
            codes.push_back(data[i]);
        }
    }
    CodeStream in(codes);
    while (in.left() > 0) {
        const std::size_t before = in.left();
        const int first = in.next(false);
        const std::uint16_t key = term_decode_key(first, in);
        FUZZ_CHECK(in.left() < before);
        FUZZ_CHECK(key == 0 || known_keys().count(key) == 1);
        if (key == pc_key::ESC) {
            FUZZ_CHECK(first == 0x1B);
            const int after = in.peek();
            FUZZ_CHECK(after != '[' && after != 'O');
        }
    }
    return 0;
}
