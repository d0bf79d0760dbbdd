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

// The code page 437 byte of a Unicode character, for a printer that prints that code page: 0x80
// to 0xFF where one holds it, the printable ASCII as itself, "?" for the rest (the glyphs of 0x01
// to 0x1F would reach the printer as control codes).
std::uint8_t cp437_from_unicode(char32_t code);
