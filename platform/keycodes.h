// The PC keyboard's key codes as the BIOS gave them: scan code in the high byte, character in
// the low byte. One list for the toolkit, the editors and the terminal's key tables.
#pragma once

#include <cstdint>

// curses.h names its own key numbers KEY_HOME, KEY_ENTER and so on as macros: a file that
// includes it takes this header first and uses the pc_key:: names after it.
#ifdef KEY_ENTER
#error "include platform/keycodes.h before <curses.h>"
#endif

namespace pc_key {

constexpr std::uint16_t ESC = 0x011B;
constexpr std::uint16_t BS = 0x0E08;
constexpr std::uint16_t TAB = 0x0F09;
constexpr std::uint16_t BACKTAB = 0x0F00;   // Shift-Tab
constexpr std::uint16_t ENTER = 0x1C0D;
constexpr std::uint16_t SPACE = 0x3920;
constexpr std::uint16_t F1 = 0x3B00;        // F1-F10 follow at steps of 0x0100
constexpr std::uint16_t F11 = 0x8500;
constexpr std::uint16_t F12 = 0x8600;
constexpr std::uint16_t HOME = 0x4700;
constexpr std::uint16_t UP = 0x4800;
constexpr std::uint16_t PGUP = 0x4900;
constexpr std::uint16_t LEFT = 0x4B00;
constexpr std::uint16_t RIGHT = 0x4D00;
constexpr std::uint16_t END = 0x4F00;
constexpr std::uint16_t DOWN = 0x5000;
constexpr std::uint16_t PGDN = 0x5100;
constexpr std::uint16_t INS = 0x5200;
constexpr std::uint16_t DEL = 0x5300;

// F1 to F10.
constexpr std::uint16_t f(int n) { return static_cast<std::uint16_t>(F1 + ((n - 1) << 8)); }

// US keyboard scan codes of the printable ASCII characters 0x20..0x7E.
constexpr std::uint8_t US_SCAN[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  //  !"#$%&'()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 0-9:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // @A-O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // P-Z[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // `a-o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // p-z{|}~
};

}  // namespace pc_key

// Key code of a printable character with the scan code of its key on a US keyboard; any other
// byte comes without a scan code.
constexpr std::uint16_t kbd_char_code(char ch)
{
    auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c <= 0x7E) return static_cast<std::uint16_t>(pc_key::US_SCAN[c - 0x20] << 8 | c);
    return c;
}

constexpr std::uint16_t KEY_ESC = pc_key::ESC;
constexpr std::uint16_t KEY_BS = pc_key::BS;
constexpr std::uint16_t KEY_TAB = pc_key::TAB;
constexpr std::uint16_t KEY_BACKTAB = pc_key::BACKTAB;
constexpr std::uint16_t KEY_ENTER = pc_key::ENTER;
constexpr std::uint16_t KEY_SPACE = pc_key::SPACE;
constexpr std::uint16_t KEY_F1 = pc_key::f(1);
constexpr std::uint16_t KEY_F2 = pc_key::f(2);
constexpr std::uint16_t KEY_F3 = pc_key::f(3);
constexpr std::uint16_t KEY_F4 = pc_key::f(4);
constexpr std::uint16_t KEY_F5 = pc_key::f(5);
constexpr std::uint16_t KEY_F6 = pc_key::f(6);
constexpr std::uint16_t KEY_F7 = pc_key::f(7);
constexpr std::uint16_t KEY_F8 = pc_key::f(8);
constexpr std::uint16_t KEY_F9 = pc_key::f(9);
constexpr std::uint16_t KEY_F10 = pc_key::f(10);
constexpr std::uint16_t KEY_HOME = pc_key::HOME;
constexpr std::uint16_t KEY_UP = pc_key::UP;
constexpr std::uint16_t KEY_PGUP = pc_key::PGUP;
constexpr std::uint16_t KEY_LEFT = pc_key::LEFT;
constexpr std::uint16_t KEY_RIGHT = pc_key::RIGHT;
constexpr std::uint16_t KEY_END = pc_key::END;
constexpr std::uint16_t KEY_DOWN = pc_key::DOWN;
constexpr std::uint16_t KEY_PGDN = pc_key::PGDN;
constexpr std::uint16_t KEY_INS = pc_key::INS;
constexpr std::uint16_t KEY_DEL = pc_key::DEL;
