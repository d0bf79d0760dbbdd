// UTF-8 file names: which bytes make a character and how many cells it takes, and which are shown
// byte by byte (not UTF-8, or nothing a terminal may be sent).
#include "platform/charset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pins down how a file name is cut into characters, screen cells and printer bytes. The switch set
// by names_utf8_set outlives a test, so the fixture turns it on before each one and off after it;
// two tests also turn it off midway to see the byte-for-byte behaviour.
class Charset : public ::testing::Test {
protected:
    void SetUp() override { names_utf8_set(true); }
    void TearDown() override { names_utf8_set(false); }
};

TEST_F(Charset, CharactersAndTheBytesShownOneByOne)
{
    struct Case {
        const char* what;
        std::string text;
        std::size_t at, bytes;
        char32_t code;   // 0: the byte as code page 437
        int cells;
    };
    const Case cases[] = {
        {"ASCII", "a", 0, 1, U'a', 1},
        {"two bytes", "\xc3\xbc", 0, 2, U'ü', 1},
        {"a wide character", "\xe4\xb8\xad", 0, 3, U'中', 2},
        {"four bytes", "\xf0\x9f\x98\x80", 0, 4, 0x1F600, 2},
        {"a combining mark after a letter", "e\xcc\x81", 1, 2, 0x301, 0},
        {"a combining mark with nothing to sit on", "\xcc\x81", 0, 1, 0, 1},
        {"Latin-1", "\xfc" "ber", 0, 1, 0, 1},
        {"cut short", "\xe4\xb8", 0, 1, 0, 1},
        {"overlong", "\xc0\xaf", 0, 1, 0, 1},
        {"overlong in three", "\xe0\x80\xaf", 0, 1, 0, 1},
        {"a UTF-16 surrogate", "\xed\xa0\x80", 0, 1, 0, 1},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", 0, 1, 0, 1},
        {"a C1 control", "\xc2\x85", 0, 1, 0, 1},
        {"an ASCII control", "\x1b", 0, 1, 0, 1},
        {"a right-to-left override", "a\xe2\x80\xae", 1, 1, 0, 1},
        {"a zero-width space", "a\xe2\x80\x8b", 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        // A sequence that is refused uses up one byte, not its whole length: "\xe4\xb8" gives 1
        // byte in 1 cell, and decoding can resume at the next byte.
        const NameChar n = name_char(c.text, c.at);
        EXPECT_EQ(n.bytes, c.bytes) << c.what;
        EXPECT_EQ(n.code, c.code) << c.what;
        EXPECT_EQ(n.cells, c.cells) << c.what;
    }
    names_utf8_set(false);
    EXPECT_EQ(name_char("\xc3\xbc", 0).bytes, 1u) << "a C locale: every byte";
    EXPECT_EQ(name_cells("\xc3\xbc\xe4\xb8\xad"), 5u);
}

TEST_F(Charset, CellsStepsAndCutsGoByCharacter)
{
    // The literal is split before the e because a hex escape takes in every hex digit that
    // follows. Byte offsets: K 0, ü 1, e 3, its mark 4, 中 6, end 9.
    const std::string name = "K\xc3\xbc" "e\xcc\x81\xe4\xb8\xad";   // K ü é(e and its mark) 中
    EXPECT_EQ(name_cells(name), 5u);
    EXPECT_EQ(name_char_end(name, 3), 6u) << "a letter with its mark";
    EXPECT_EQ(name_char_start(name, 6), 3u);
    EXPECT_EQ(name_char_start(name, 9), 6u);
    // K, ü and é fill 3 cells and 中 needs 2 more, so the cut falls at byte 6.
    EXPECT_EQ(name_prefix(name, 4), 6u) << "the wide character does not fit in the fourth cell";
    EXPECT_EQ(name_prefix(name, 2), 3u);
}

TEST_F(Charset, PrinterHeadingInCodePage437)
{
    EXPECT_EQ(name_for_cp437("K\xc3\xbcste \xc3\x89t\xc3\xa9"), "K\x81ste \x90t\x82");
    // One question mark stands for a whole character without a code page 437 form, not for each of
    // its bytes.
    EXPECT_EQ(name_for_cp437("\xc3\x86r\xc3\xb8\xe4\xb8\xad"), "\x92r??");
    EXPECT_EQ(name_for_cp437("a\x1b" "b\xfc"), "a?b\xfc") << "a control is no command to the printer";
    names_utf8_set(false);
    EXPECT_EQ(name_for_cp437("\xc3\xbc\x1b"), "\xc3\xbc\x1b") << "a C locale: byte for byte";
}

}  // namespace
