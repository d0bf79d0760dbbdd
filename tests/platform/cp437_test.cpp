// Code page 437 glyphs and their plain stand-ins.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

// Checks the two ways a code page 437 byte is turned into something to show: CP437_UNICODE gives
// its Unicode character, cp437_plain a line-drawing letter and an ASCII character. Chosen bytes
// are compared with fixed values, and loops over the byte range check the rules that hold for the
// whole table.
TEST(Cp437, KnownGlyphs)
{
    struct Case {
        std::uint8_t ch;
        char32_t unicode;
    } cases[] = {
        {0x00, U' '},    {0x01, U'\u263A'}, {0x1B, U'\u2190'}, {0x41, U'A'},      {0x7F, U'\u2302'},
        {0x84, U'\u00E4'}, {0xB3, U'\u2502'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'},
        {0xDA, U'\u250C'}, {0xD9, U'\u2518'}, {0xE1, U'\u00DF'}, {0xF9, U'\u2219'}, {0xFA, U'\u00B7'},
        {0xFF, U'\u00A0'},
    };
    for (auto c : cases) EXPECT_EQ(CP437_UNICODE[c.ch], c.unicode) << std::hex << int(c.ch);
}

TEST(Cp437, EveryByteHasItsOwnPrintableGlyph)
{
    // Only 0x00 shares its glyph (a blank) with the space.
    std::set<char32_t> seen;
    // Starts at 1 because byte 0 is a blank like 0x20, and the second of them would fail the
    // insert below.
    for (int ch = 1; ch < 256; ++ch) {
        char32_t u = CP437_UNICODE[ch];
        EXPECT_GE(u, U' ') << std::hex << ch;
        EXPECT_FALSE(u >= 0x7F && u < 0xA0) << "control character for " << std::hex << ch;
        EXPECT_TRUE(seen.insert(u).second) << "duplicate for " << std::hex << ch;
    }
    EXPECT_EQ(CP437_UNICODE[0], U' ');
}

TEST(Cp437, PlainStandIns)
{
    for (int ch = 0; ch < 256; ++ch) {
        char a = cp437_plain(static_cast<std::uint8_t>(ch)).ascii;
        EXPECT_TRUE(a >= 0x20 && a < 0x7F) << std::hex << ch;
        // Printable ASCII must stand for itself, so ordinary text passes through unchanged.
        if (ch >= 0x20 && ch < 0x7F) {
            EXPECT_EQ(a, ch);
        }
    }
    // The acs letters are those of the VT100 line-drawing set, with 0 where a byte has none.
    // Single and double lines share a letter: 0xDA and 0xC9 are both 'l', the upper left corner.
    struct Case {
        std::uint8_t ch;
        char acs, ascii;
    } cases[] = {
        {0xDA, 'l', '+'}, {0xC9, 'l', '+'}, {0xBF, 'k', '+'}, {0xBB, 'k', '+'}, {0xC0, 'm', '+'},
        {0xC8, 'm', '+'}, {0xD9, 'j', '+'}, {0xBC, 'j', '+'}, {0xC4, 'q', '-'}, {0xCD, 'q', '-'},
        {0xB3, 'x', '|'}, {0xBA, 'x', '|'}, {0xC3, 't', '+'}, {0xB4, 'u', '+'}, {0xCB, 'w', '+'},
        {0xCA, 'v', '+'}, {0xCC, 't', '+'}, {0xB9, 'u', '+'}, {0xF9, 0, '.'},   {0x82, 0, 'e'},
        {'A', 0, 'A'},
    };
    for (auto c : cases) {
        EXPECT_EQ(cp437_plain(c.ch).acs, c.acs) << std::hex << int(c.ch);
        EXPECT_EQ(cp437_plain(c.ch).ascii, c.ascii) << std::hex << int(c.ch);
    }
}
