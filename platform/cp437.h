// Code page 437, the PC's character set, as Unicode for UTF-8 terminals, and the plain stand-ins
// for terminals whose locale is not UTF-8 (line drawing from the terminal's alternate set, ASCII
// for the rest).
#pragma once

#include <cstdint>

// Unicode code point of every code page 437 byte. 0x00 is a blank, as on the PC screen; 0x01-0x1F
// and 0x7F are the PC's glyphs (smileys, arrows, the house), not control characters.
extern const char32_t CP437_UNICODE[256];

// A stand-in for a terminal without UTF-8: `acs` is the VT100 alternate-character-set letter of a
// line or block character ('l' top-left corner, 'q' horizontal, ...; 0 when there is none), `ascii`
// a printable ASCII character that looks close enough.
struct Cp437Plain {
    char acs;
    char ascii;
};

Cp437Plain cp437_plain(std::uint8_t ch);
