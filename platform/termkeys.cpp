// Terminal input as PC key codes.
#include "platform/termkeys.h"

#include "platform/keycodes.h"   // before curses.h, whose KEY_ macros are its own codes

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <cstring>

namespace {

struct KeypadKey {
    int code;
    std::uint16_t key;
};

// The keypad codes curses makes of terminfo's key capabilities.
const KeypadKey KEYPAD_KEYS[] = {
    {KEY_F(1), pc_key::f(1)},     {KEY_F(2), pc_key::f(2)},   {KEY_F(3), pc_key::f(3)},
    {KEY_F(4), pc_key::f(4)},     {KEY_F(5), pc_key::f(5)},   {KEY_F(6), pc_key::f(6)},
    {KEY_F(7), pc_key::f(7)},     {KEY_F(8), pc_key::f(8)},   {KEY_F(9), pc_key::f(9)},
    {KEY_F(10), pc_key::f(10)},   {KEY_F(11), pc_key::F11},   {KEY_F(12), pc_key::F12},
    {KEY_HOME, pc_key::HOME},     {KEY_END, pc_key::END},     {KEY_UP, pc_key::UP},
    {KEY_DOWN, pc_key::DOWN},     {KEY_LEFT, pc_key::LEFT},   {KEY_RIGHT, pc_key::RIGHT},
    {KEY_PPAGE, pc_key::PGUP},    {KEY_NPAGE, pc_key::PGDN},  {KEY_IC, pc_key::INS},
    {KEY_DC, pc_key::DEL},        {KEY_BACKSPACE, pc_key::BS}, {KEY_ENTER, pc_key::ENTER},
    {KEY_BTAB, pc_key::BACKTAB},
    // Keypad corners an entry names with sequences other than the raw table's: their cursor-pad keys.
    {KEY_A1, pc_key::HOME},       {KEY_A3, pc_key::PGUP},     {KEY_C1, pc_key::END},
    {KEY_C3, pc_key::PGDN},
    // The vt220 entry calls its Home and End keys Find and Select.
    {KEY_FIND, pc_key::HOME},     {KEY_SELECT, pc_key::END},
};

std::uint16_t byte_key(int c)
{
    switch (c) {
    case 0x1B: return pc_key::ESC;
    case 0x7F: case 0x08: return pc_key::BS;
    case 0x09: return pc_key::TAB;
    case 0x0D: case 0x0A: return pc_key::ENTER;
    default: break;
    }
    // Ctrl with a letter or one of @[\]^_ carries the scan code of that key, as from the BIOS;
    // Ctrl-C, Ctrl-Z and Ctrl-\ arrive here in raw mode and the editors ignore them.
    if (c < 0x20) return static_cast<std::uint16_t>((kbd_char_code(static_cast<char>(c + 0x40)) & 0xFF00) | c);
    if (c < 0x7F) return kbd_char_code(static_cast<char>(c));
    // Bytes above 0x7F are taken byte for byte as code page 437 characters.
    return static_cast<std::uint16_t>(c);
}

}  // namespace

const TermRawKey TERM_RAW_KEYS[] = {
    // xterm and VT100 F1-F4 (SS3), also what tmux sends.
    {"\033OP", pc_key::f(1)}, {"\033OQ", pc_key::f(2)}, {"\033OR", pc_key::f(3)}, {"\033OS", pc_key::f(4)},
    // VT220, rxvt and PuTTY's default function keys.
    {"\033[11~", pc_key::f(1)}, {"\033[12~", pc_key::f(2)}, {"\033[13~", pc_key::f(3)}, {"\033[14~", pc_key::f(4)},
    {"\033[15~", pc_key::f(5)}, {"\033[17~", pc_key::f(6)}, {"\033[18~", pc_key::f(7)}, {"\033[19~", pc_key::f(8)},
    {"\033[20~", pc_key::f(9)}, {"\033[21~", pc_key::f(10)},
    // Linux console F1-F5.
    {"\033[[A", pc_key::f(1)}, {"\033[[B", pc_key::f(2)}, {"\033[[C", pc_key::f(3)}, {"\033[[D", pc_key::f(4)},
    {"\033[[E", pc_key::f(5)},
    // Home and End: Linux console and tmux (1~ 4~), rxvt (7~ 8~), xterm in either cursor mode.
    {"\033[1~", pc_key::HOME}, {"\033[4~", pc_key::END}, {"\033[7~", pc_key::HOME}, {"\033[8~", pc_key::END},
    {"\033[H", pc_key::HOME}, {"\033[F", pc_key::END}, {"\033OH", pc_key::HOME}, {"\033OF", pc_key::END},
    // The editing block.
    {"\033[2~", pc_key::INS}, {"\033[3~", pc_key::DEL}, {"\033[5~", pc_key::PGUP}, {"\033[6~", pc_key::PGDN},
    // Cursor keys in normal and application mode: a terminal that ignores the keypad-transmit
    // sequence keeps sending the form its terminfo entry does not list.
    {"\033[A", pc_key::UP}, {"\033[B", pc_key::DOWN}, {"\033[C", pc_key::RIGHT}, {"\033[D", pc_key::LEFT},
    {"\033OA", pc_key::UP}, {"\033OB", pc_key::DOWN}, {"\033OC", pc_key::RIGHT}, {"\033OD", pc_key::LEFT},
    // The numeric keypad in application mode (the keypad-transmit sequence sets it; xterm, tmux,
    // PuTTY): digits, point, * + - / and Enter type what the main keys type.
    {"\033Op", kbd_char_code('0')}, {"\033Oq", kbd_char_code('1')}, {"\033Or", kbd_char_code('2')},
    {"\033Os", kbd_char_code('3')}, {"\033Ot", kbd_char_code('4')}, {"\033Ou", kbd_char_code('5')},
    {"\033Ov", kbd_char_code('6')}, {"\033Ow", kbd_char_code('7')}, {"\033Ox", kbd_char_code('8')},
    {"\033Oy", kbd_char_code('9')}, {"\033On", kbd_char_code('.')}, {"\033Oj", kbd_char_code('*')},
    {"\033Ok", kbd_char_code('+')}, {"\033Om", kbd_char_code('-')}, {"\033Oo", kbd_char_code('/')},
    {"\033OM", pc_key::ENTER},
};
const std::size_t TERM_RAW_KEY_COUNT = sizeof TERM_RAW_KEYS / sizeof TERM_RAW_KEYS[0];

std::uint16_t term_translate_key(int code)
{
    if (code >= 0 && code <= 0xFF) return byte_key(code);
    if (code >= TERM_RAW_KEY_BASE && code < TERM_RAW_KEY_BASE + static_cast<int>(TERM_RAW_KEY_COUNT))
        return TERM_RAW_KEYS[code - TERM_RAW_KEY_BASE].key;
    for (const auto& k : KEYPAD_KEYS)
        if (k.code == code) return k.key;
    return 0;
}

namespace {

// ECMA-48: a CSI sequence is parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, then one
// final byte 0x40-0x7E; an SS3 sequence the same with at most a modifier digit.
bool sequence_middle(int c) { return c >= 0x20 && c <= 0x3F; }
bool sequence_final(int c) { return c >= 0x40 && c <= 0x7E; }

std::uint16_t raw_table_key(const char* seq)
{
    for (std::size_t i = 0; i < TERM_RAW_KEY_COUNT; ++i)
        if (std::strcmp(TERM_RAW_KEYS[i].seq, seq) == 0) return TERM_RAW_KEYS[i].key;
    return 0;
}

}  // namespace

std::uint16_t term_decode_key(int first, TermInput& in)
{
    if (first != 0x1B) return term_translate_key(first);
    // curses hands over a lone ESC after its escape delay, and then the bytes that did not
    // complete a sequence it knows: they are already here, so this first look does not wait.
    int intro = in.next(false);
    if (intro != '[' && intro != 'O') {
        if (intro >= 0) in.unget(intro);   // Esc, then a key of its own
        return pc_key::ESC;
    }
    char seq[16] = {'\033', static_cast<char>(intro)};
    std::size_t len = 2;
    auto keep = [&](int c) {
        if (len < sizeof seq - 1) seq[len] = static_cast<char>(c);
        ++len;   // a sequence too long for the table is still read to its end
    };
    int c = in.next(true);
    // An X10 mouse report, ESC [ M, carries its button and position as three raw bytes, which
    // would otherwise arrive as typed characters.
    if (intro == '[' && c == 'M') {
        for (int i = 0; i < 3 && in.next(true) >= 0; ++i) {}
        return 0;
    }
    // The Linux console's F1-F5 are ESC [ [ and a letter.
    if (intro == '[' && c == '[') {
        keep(c);
        c = in.next(true);
    }
    while (sequence_middle(c)) {
        keep(c);
        c = in.next(true);
    }
    if (!sequence_final(c)) {
        // Cut short (by the terminal, or by a key typed into it): the part read is dropped,
        // whatever interrupted it comes next.
        if (c >= 0) in.unget(c);
        return 0;
    }
    keep(c);
    if (len >= sizeof seq) return 0;
    seq[len] = 0;
    return raw_table_key(seq);
}
