// Terminal input to PC key codes.
#include "platform/termkeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// `key` has the scan code in the high byte and the character in the low one: 'y' is 0x1579, with
// 0x79 the letter, and 'Y' 0x1559 on the same scan code. 0 stands for no PC key.
struct Case {
    const char* name;
    int code;
    std::uint16_t key;
};

}  // namespace

TEST(TermKeys, BytesFromTheTerminal)
{
    // Terminals differ in what Backspace and Enter send, so DEL and Ctrl-H share one key, as do CR
    // and LF. Bytes from 0x80 up pass with a zero scan code: 0x82 becomes 0x0082.
    const Case cases[] = {
        {"Esc", 0x1B, 0x011B},        {"DEL is Backspace", 0x7F, 0x0E08}, {"Ctrl-H is Backspace", 0x08, 0x0E08},
        {"Tab", 0x09, 0x0F09},        {"CR is Enter", 0x0D, 0x1C0D},      {"LF is Enter", 0x0A, 0x1C0D},
        {"space", ' ', 0x3920},       {"y", 'y', 0x1579},                 {"Y", 'Y', 0x1559},
        {"point", '.', 0x342E},       {"digit 0", '0', 0x0B30},           {"digit 9", '9', 0x0A39},
        {"Ctrl-C", 0x03, 0x2E03},     {"Ctrl-Z", 0x1A, 0x2C1A},           {"Ctrl-backslash", 0x1C, 0x2B1C},
        {"high byte kept", 0x82, 0x0082}, {"0xFF kept", 0xFF, 0x00FF},
    };
    for (const auto& c : cases) EXPECT_EQ(term_translate_key(c.code), c.key) << c.name;
}

// Function keys are 0410 + n in octal, so KEY_F(8) is 0420 and KEY_F(10) is 0422. On the PC side
// F1 to F10 are consecutive scan codes: 0x3B for F1 plus 9 gives 0x44 for F10.
TEST(TermKeys, CursesKeypadCodes)
{
    // The curses ABI's keypad numbers (octal in curses.h).
    const Case cases[] = {
        {"KEY_DOWN", 0402, 0x5000},  {"KEY_UP", 0403, 0x4800},       {"KEY_LEFT", 0404, 0x4B00},
        {"KEY_RIGHT", 0405, 0x4D00}, {"KEY_HOME", 0406, 0x4700},     {"KEY_BACKSPACE", 0407, 0x0E08},
        {"KEY_F(1)", 0411, 0x3B00},  {"KEY_F(8)", 0420, 0x4200},     {"KEY_F(10)", 0422, 0x4400},
        {"KEY_DC", 0512, 0x5300},    {"KEY_IC", 0513, 0x5200},       {"KEY_NPAGE", 0522, 0x5100},
        {"KEY_PPAGE", 0523, 0x4900}, {"KEY_ENTER", 0527, 0x1C0D},    {"KEY_END", 0550, 0x4F00},
        {"KEY_F(0) is no PC key", 0410, 0}, {"KEY_RESIZE is no key", 0632, 0}, {"KEY_MOUSE", 0631, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(term_translate_key(c.code), c.key) << c.name;
}

TEST(TermKeys, RawSequencesOfCommonTerminals)
{
    // A sequence's place in the table is its code: entry i is translated as TERM_RAW_KEY_BASE + i.
    // A sequence missing from the table gives 0, which no case expects, so it fails.
    auto key_of = [](const char* seq) -> std::uint16_t {
        for (std::size_t i = 0; i < TERM_RAW_KEY_COUNT; ++i)
            if (std::strcmp(TERM_RAW_KEYS[i].seq, seq) == 0)
                return term_translate_key(TERM_RAW_KEY_BASE + static_cast<int>(i));
        return 0;
    };
    const struct {
        const char* seq;
        std::uint16_t key;
    } cases[] = {
        {"\033OP", 0x3B00},  {"\033OS", 0x3E00},  {"\033[11~", 0x3B00}, {"\033[15~", 0x3F00},
        {"\033[17~", 0x4000}, {"\033[19~", 0x4200}, {"\033[21~", 0x4400}, {"\033[[A", 0x3B00},
        {"\033[[E", 0x3F00}, {"\033[1~", 0x4700}, {"\033[4~", 0x4F00},  {"\033[7~", 0x4700},
        {"\033[8~", 0x4F00}, {"\033[3~", 0x5300}, {"\033[A", 0x4800},   {"\033OD", 0x4B00},
        // The keypad in application mode types what the main keys type.
        {"\033Op", 0x0B30}, {"\033Ot", 0x0534}, {"\033Oy", 0x0A39},  {"\033On", 0x342E},
        {"\033Oj", 0x092A}, {"\033Ok", 0x0D2B}, {"\033Om", 0x0C2D},  {"\033Oo", 0x352F},
        {"\033OM", 0x1C0D},
    };
    // Skipping the first byte keeps the Esc out of the message, so a failure prints readable text
    // and sends no escape sequence to the terminal.
    for (const auto& c : cases) EXPECT_EQ(key_of(c.seq), c.key) << c.seq + 1;

    // curses can bind each sequence only once, and only whole escape sequences.
    std::set<std::string> seen;
    for (std::size_t i = 0; i < TERM_RAW_KEY_COUNT; ++i) {
        EXPECT_EQ(TERM_RAW_KEYS[i].seq[0], '\033');
        EXPECT_TRUE(seen.insert(TERM_RAW_KEYS[i].seq).second) << TERM_RAW_KEYS[i].seq + 1;
        // 0 means no key, so an entry with it would be recognised and then dropped.
        EXPECT_NE(TERM_RAW_KEYS[i].key, 0);
    }
    // One past the last entry: the translation must check the upper bound and not read beyond the
    // table.
    EXPECT_EQ(term_translate_key(TERM_RAW_KEY_BASE + static_cast<int>(TERM_RAW_KEY_COUNT)), 0);
}

namespace {

// A byte stream as curses would hand it over; the end of the stream is a terminal that has
// gone quiet.
class ByteStream final : public TermInput {
public:
    explicit ByteStream(std::string bytes) : bytes_(std::move(bytes)) {}
    // The argument is ignored, since this stream never waits. Codes put back come out before the
    // remaining bytes, the last one put back first, so a reader returning several must do it in
    // reverse order.
    int next(bool) override
    {
        if (!back_.empty()) {
            int c = back_.back();
            back_.pop_back();
            return c;
        }
        // Without the cast a 0xFF byte would be -1 where char is signed and look like the end of
        // the stream. The mouse report past column 95 contains one.
        return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_++]) : -1;
    }
    void unget(int code) override { back_.push_back(code); }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
    std::vector<int> back_;
};

std::vector<std::uint16_t> decode_all(const std::string& bytes)
{
    ByteStream in(bytes);
    std::vector<std::uint16_t> keys;
    // term_decode_key gets the first byte and takes the rest of a sequence from `in` itself. It
    // returns 0 for an ignored sequence, which leaves no entry in the list.
    for (int c = in.next(false); c >= 0; c = in.next(false))
        if (std::uint16_t key = term_decode_key(c, in)) keys.push_back(key);
    return keys;
}

}  // namespace

TEST(TermKeys, EscapeSequencesReadWhole)
{
    constexpr std::uint16_t ESC = 0x011B, UP = 0x4800, F1 = 0x3B00, ENTER = 0x1C0D;
    // The digits after an ignored sequence show where reading stopped: 4 must give 0x0534 and 5
    // 0x0635. In the X10 case the space, 4 and 5 after the M belong to the report, and only the
    // last 5 is a key. Where a key cuts a sequence short, the unfinished part is dropped but the
    // key is kept: "\033[1\r" still gives Enter. The "5" after \xFF is a separate literal because
    // a hex escape would take it in as a further digit.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::uint16_t> keys;
    } cases[] = {
        {"lone Esc", "\033", {ESC}},
        {"Esc then a letter typed ahead", "\033y", {ESC, 0x1579}},
        {"Esc then a known sequence", "\033\033[A", {ESC, UP}},
        {"keypad digits, point and Enter", "\033Ot\033Ou\033Op\033On\033OM", {0x0534, 0x0635, 0x0B30, 0x342E, ENTER}},
        {"keypad operators", "\033Oj\033Ok\033Om\033Oo", {0x092A, 0x0D2B, 0x0C2D, 0x352F}},
        {"table sequence split by curses", "\033[11~", {F1}},
        {"Linux console F1", "\033[[A", {F1}},
        {"focus reports ignored", "\033[I4\033[O", {0x0534}},
        {"SGR mouse press and release ignored", "\033[<0;12;5M\033[<0;12;5m5", {0x0635}},
        {"urxvt mouse report ignored", "\033[32;12;5M5", {0x0635}},
        // The button and position bytes look like a space and digits.
        {"X10 mouse report ignored", "\033[M 45" "5", {0x0635}},
        {"X10 mouse report past column 95", std::string("\033[M#\xC8\xFF") + "5", {0x0635}},
        {"X10 mouse report cut short", "\033[M ", {}},
        {"modified cursor key ignored", "\033[1;5A\033O5P", {}},
        {"bracketed paste markers ignored", "\033[200~45\033[201~", {0x0534, 0x0635}},
        {"long sequence read to its end", "\033[" + std::string(40, '1') + "~4", {0x0534}},
        {"cut short by the terminal", "\033[12", {}},
        {"cut short by another key", "\033[1\0334", {ESC, 0x0534}},
        {"cut short by a control byte", "\033[1\r", {ENTER}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode_all(c.bytes), c.keys) << c.name;
}
