// The cells of the PC text screen, which the console holds and the terminal shows.
#pragma once

#include <cstdint>

constexpr int CON_COLS = 80;
constexpr int CON_ROWS = 25;

struct ConCell {
    std::uint8_t ch;     // the code page 437 glyph; for a character of a name, the stand-in below
    std::uint8_t attr;
    // A character of a file name shown as itself in a UTF-8 terminal (platform/charset): `text[0]`
    // with up to two combining marks, instead of `ch`. A wide one takes this cell (CON_WIDE_LEFT)
    // and the next (CON_WIDE_RIGHT, no text); a half whose other half was drawn over shows `ch`.
    std::uint8_t wide = 0;
    char32_t text[3] = {};
    bool operator==(const ConCell&) const = default;
};
constexpr std::uint8_t CON_WIDE_LEFT = 1, CON_WIDE_RIGHT = 2;
