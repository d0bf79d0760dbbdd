// Text from outside as a terminal shows it: printable ASCII as it is, everything else and the
// backslash as \xHH, so that the text reads back byte for byte and nothing acts on the terminal.
#include "radio/escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Escape, OnlyPrintableAsciiOtherThanTheBackslashStaysAsItIs)
{
    const struct {
        std::string raw;
        const char* shown;
    } cases[] = {
        {"radio 7 ~!\"#", "radio 7 ~!\"#"},
        {"A\tB\nC\x1B[2J", "A\\x09B\\x0AC\\x1B[2J"},
        {"a\\x1B", "a\\x5Cx1B"},   // a backslash in the text is never taken for an escape
        {std::string("N\0L", 3), "N\\x00L"},
        {"\x7F\x80\xC3\xA9\xFF", "\\x7F\\x80\\xC3\\xA9\\xFF"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(escaped_bytes(c.raw), c.shown) << c.shown;
}

}  // namespace
