// Terminal input as PC key codes.
#include "platform/termkeys.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/keyboard.h"

namespace {

constexpr std::uint16_t PC_ESC = 0x011B, PC_BS = 0x0E08, PC_TAB = 0x0F09, PC_BACKTAB = 0x0F00,
                        PC_ENTER = 0x1C0D, PC_F1 = 0x3B00, PC_F11 = 0x8500, PC_F12 = 0x8600,
                        PC_HOME = 0x4700, PC_UP = 0x4800, PC_PGUP = 0x4900, PC_LEFT = 0x4B00,
                        PC_RIGHT = 0x4D00, PC_END = 0x4F00, PC_DOWN = 0x5000, PC_PGDN = 0x5100,
                        PC_INS = 0x5200, PC_DEL = 0x5300;

constexpr std::uint16_t pc_f(int n) { return static_cast<std::uint16_t>(PC_F1 + ((n - 1) << 8)); }

struct KeypadKey {
    int code;
    std::uint16_t key;
};

// The keypad codes curses makes of terminfo's key capabilities.
const KeypadKey KEYPAD_KEYS[] = {
    {KEY_F(1), pc_f(1)},   {KEY_F(2), pc_f(2)},   {KEY_F(3), pc_f(3)},    {KEY_F(4), pc_f(4)},
    {KEY_F(5), pc_f(5)},   {KEY_F(6), pc_f(6)},   {KEY_F(7), pc_f(7)},    {KEY_F(8), pc_f(8)},
    {KEY_F(9), pc_f(9)},   {KEY_F(10), pc_f(10)}, {KEY_F(11), PC_F11},    {KEY_F(12), PC_F12},
    {KEY_HOME, PC_HOME},   {KEY_END, PC_END},     {KEY_UP, PC_UP},        {KEY_DOWN, PC_DOWN},
    {KEY_LEFT, PC_LEFT},   {KEY_RIGHT, PC_RIGHT}, {KEY_PPAGE, PC_PGUP},   {KEY_NPAGE, PC_PGDN},
    {KEY_IC, PC_INS},      {KEY_DC, PC_DEL},      {KEY_BACKSPACE, PC_BS}, {KEY_ENTER, PC_ENTER},
    {KEY_BTAB, PC_BACKTAB},
    // Numeric keypad corners in application mode (vt100 and descendants).
    {KEY_A1, PC_HOME},     {KEY_A3, PC_PGUP},     {KEY_C1, PC_END},       {KEY_C3, PC_PGDN},
    // The vt220 entry calls its Home and End keys Find and Select.
    {KEY_FIND, PC_HOME},   {KEY_SELECT, PC_END},
};

std::uint16_t byte_key(int c)
{
    switch (c) {
    case 0x1B: return PC_ESC;
    case 0x7F: case 0x08: return PC_BS;
    case 0x09: return PC_TAB;
    case 0x0D: case 0x0A: return PC_ENTER;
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
    {"\033OP", pc_f(1)}, {"\033OQ", pc_f(2)}, {"\033OR", pc_f(3)}, {"\033OS", pc_f(4)},
    // VT220, rxvt and PuTTY's default function keys.
    {"\033[11~", pc_f(1)}, {"\033[12~", pc_f(2)}, {"\033[13~", pc_f(3)}, {"\033[14~", pc_f(4)},
    {"\033[15~", pc_f(5)}, {"\033[17~", pc_f(6)}, {"\033[18~", pc_f(7)}, {"\033[19~", pc_f(8)},
    {"\033[20~", pc_f(9)}, {"\033[21~", pc_f(10)},
    // Linux console F1-F5.
    {"\033[[A", pc_f(1)}, {"\033[[B", pc_f(2)}, {"\033[[C", pc_f(3)}, {"\033[[D", pc_f(4)},
    {"\033[[E", pc_f(5)},
    // Home and End: Linux console and tmux (1~ 4~), rxvt (7~ 8~), xterm in either cursor mode.
    {"\033[1~", PC_HOME}, {"\033[4~", PC_END}, {"\033[7~", PC_HOME}, {"\033[8~", PC_END},
    {"\033[H", PC_HOME}, {"\033[F", PC_END}, {"\033OH", PC_HOME}, {"\033OF", PC_END},
    // The editing block.
    {"\033[2~", PC_INS}, {"\033[3~", PC_DEL}, {"\033[5~", PC_PGUP}, {"\033[6~", PC_PGDN},
    // Cursor keys in normal and application mode: a terminal that ignores the keypad-transmit
    // sequence keeps sending the form its terminfo entry does not list.
    {"\033[A", PC_UP}, {"\033[B", PC_DOWN}, {"\033[C", PC_RIGHT}, {"\033[D", PC_LEFT},
    {"\033OA", PC_UP}, {"\033OB", PC_DOWN}, {"\033OC", PC_RIGHT}, {"\033OD", PC_LEFT},
    // Keypad Enter in application mode.
    {"\033OM", PC_ENTER},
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
