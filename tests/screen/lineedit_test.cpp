// The one-line entry: how each kind takes, scrolls, deletes and completes what is typed, and what
// it shows while it runs.
#include "screen/lineedit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "../headless.h"
#include "platform/console.h"
#include "screen/frames.h"
#include "standins/keyscript.h"

namespace {

// Keys as text: "\b" Backspace, "\r" Enter, "\x1b" Esc, "\x02" F8, "\x03" F1; the rest characters.
void script(const std::string& keys)
{
    // One character gives one scripted key, so a case that ends with kbd_script_left() at 0 has
    // had its whole string read.
    for (char c : keys) {
        switch (c) {
        case '\b': kbd_script_key(KEY_BS); break;
        case '\r': kbd_script_key(KEY_ENTER); break;
        // The control keys are written as hex escapes, which swallow every hex digit after them. A
        // key such as '5' behind Esc would need a split literal, so the cases put these escapes
        // last.
        case '\x1b': kbd_script_key(KEY_ESC); break;
        case '\x02': kbd_script_key(KEY_F8); break;
        case '\x03': kbd_script_key(KEY_F1); break;
        default: kbd_script_key(kbd_char_code(c));
        }
    }
}

// One typed entry and its outcome. It is an aggregate, so the table gives the members in this
// order and may leave off src.
struct EntryCase {
    const char* name;
    EntryKind kind;
    // Must not be empty: the test takes keys[0] and substr(1), and substr(1) throws on an empty
    // string.
    std::string keys;       // the first one opens the entry
    const char* result;     // the completed buffer, or nullptr when the entry is cancelled
    // Goes to line_entry as its last argument and supplies what was not typed: ".5" with
    // "450.00000" completes as "450.50000".
    const char* src = nullptr;
};

// googletest finds this by argument-dependent lookup. The Kinds suite passes no name generator, so
// its tests are only numbered, and this is what puts the case's name into the output.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class LineEntryCase : public HeadlessTest, public ::testing::WithParamInterface<EntryCase> {};

// Runs each row of the table through one whole entry. For example "46251" into the frequency field
// fills "462.5", then the last digit moves the others left across the fixed point, the 4 drops out
// and Enter completes "625.1".
TEST_P(LineEntryCase, CompletesOrCancels)
{
    const EntryCase& c = GetParam();
    // The first key is passed to line_entry directly and only the rest is scripted: for "12\r" the
    // call gets '1', and '2' and Enter are read while the entry runs.
    script(c.keys.substr(1));
    // A marker, so that a cancelled entry that wrote to the caller's buffer would be noticed.
    char text[32] = "untouched";
    const int r = line_entry(c.kind, "edit_common", 20, 12, kbd_char_code(c.keys[0]), text, c.src);
    if (c.result) {
        EXPECT_EQ(r, 0);
        EXPECT_STREQ(text, c.result);
    } else {
        EXPECT_EQ(r, 1);
        EXPECT_STREQ(text, "untouched");
    }
    // An entry that ended too early would leave keys in the script even if its text happened to
    // match.
    EXPECT_EQ(kbd_script_left(), 0);
    EXPECT_EQ(cursor_type(), 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, LineEntryCase, ::testing::Values(
    EntryCase{"value_right_justified",          ENTRY_VALUE5,  "12\r",      "00012"},
    EntryCase{"value_full_scrolls_left",        ENTRY_VALUE5,  "123456\r",  "23456"},
    EntryCase{"value_emptied_then_enter",       ENTRY_VALUE5,  "12\b\b3\b\r", "00000"},
    EntryCase{"value3",                         ENTRY_VALUE3,  "5\r",       "005"},
    EntryCase{"freq_steps_over_point",          ENTRY_SETFREQ, "4625\r",    "462.5"},
    EntryCase{"freq_left_aligned",              ENTRY_SETFREQ, "45\r",      "450.0"},
    EntryCase{"freq_one_digit",                 ENTRY_SETFREQ, "4\r",       "400.0"},
    EntryCase{"freq_full_moves_across_point",   ENTRY_SETFREQ, "46251\r",   "625.1"},
    EntryCase{"freq_bs_steps_back_over_point",  ENTRY_SETFREQ, "4625\b\b7\r", "467.0"},
    EntryCase{"freq_point_not_taken",           ENTRY_SETFREQ, "1.7\r",     "170.0"},
    EntryCase{"level_one_digit",                ENTRY_LEVEL,   "7\r",       "007"},
    EntryCase{"level_two_digits",               ENTRY_LEVEL,   "42\r",      "042"},
    EntryCase{"serial_padded_with_blanks",      ENTRY_SERIAL,  "12345\r",   "12345     "},
    EntryCase{"serial_takes_letters",           ENTRY_SERIAL,  "AB-7x\r",   "AB-7x     "},
    EntryCase{"serial_full_scrolls",            ENTRY_SERIAL,  "0123456789X\r", "123456789X"},
    EntryCase{"watt_units_then_tenths",         ENTRY_WATT,    "25\r",      "2.5"},
    EntryCase{"watt_point_after_digit_ignored", ENTRY_WATT,    "6.0\r",     "6.0"},
    EntryCase{"watt_opened_with_point",         ENTRY_WATT,    ".5\r",      "0.5"},
    EntryCase{"watt_point_then_enter",          ENTRY_WATT,    ".\r",       "0.0"},
    EntryCase{"watt_units_only",                ENTRY_WATT,    "3\r",       "3.0"},
    EntryCase{"watt_full_shifts",               ENTRY_WATT,    "123\r",     "2.3"},
    EntryCase{"watt_bs_back_to_units",          ENTRY_WATT,    "12\b\b4\r", "4.0"},
    EntryCase{"esc_cancels",                    ENTRY_VALUE5,  "12\x1b",    nullptr},
    EntryCase{"f8_cancels",                     ENTRY_SETFREQ, "46\x02",    nullptr},
    EntryCase{"bs_on_empty_cancels",            ENTRY_WATT,    "1\b\b",     nullptr},
    EntryCase{"other_keys_ignored",             ENTRY_LEVEL,   "1a.2\r",    "012"},
    EntryCase{"chfreq_grows_over_point",        ENTRY_CHFREQ,  "45012345\r", "450.12345"},
    EntryCase{"chfreq_full_shifts_left",        ENTRY_CHFREQ,  "450123456\r", "501.23456"},
    EntryCase{"chfreq_two_digits_align_to_point", ENTRY_CHFREQ, "45\r",     "045.00000"},
    EntryCase{"chfreq_point_first_keeps_mhz",   ENTRY_CHFREQ,  ".5\r",      "450.50000", "450.00000"},
    EntryCase{"chfreq_digit_then_point",        ENTRY_CHFREQ,  "1.\r",      "161.00000", "161.00000"},
    EntryCase{"chfreq_bs_behind_point",         ENTRY_CHFREQ,  "450\b7\r",  "457.00000"},
    EntryCase{"tone_point_fills_from_src",      ENTRY_TONE,    "88.5\r",    "088.5",     "000.0"},
    EntryCase{"dcs_octal_only_left_aligned",    ENTRY_DCS,     "28\r",      "200"},
    EntryCase{"dcs_point_ignored",              ENTRY_DCS,     "2.34\r",    "234"},
    EntryCase{"sqlofst_keeps_last_three",       ENTRY_SQLOFST, "1234\r",    "234"},
    EntryCase{"sqlofst_right_justified",        ENTRY_SQLOFST, "12\r",      "012"}
));
// clang-format on

class LineEntryTest : public HeadlessTest {};

// A key that cannot open the kind returns 1, the same value as a cancelled entry, and must do so
// before anything is drawn or written. No keys are scripted, because none should be read.
TEST_F(LineEntryTest, KeyThatDoesNotOpenLeavesEverythingAlone)
{
    // Column 1 of row 25 is the first cell of the function-key bar, which an opened entry draws.
    const ConCell before = con_cell(1, 25);
    char text[8] = "x";
    EXPECT_EQ(line_entry(ENTRY_VALUE5, "edit_common", 20, 12, KEY_SPACE, text), 1);
    // The point depends on the kind: it opens ENTRY_WATT and ENTRY_CHFREQ in the table above, but
    // not ENTRY_SETFREQ.
    EXPECT_EQ(line_entry(ENTRY_SETFREQ, "edit_enviro", 20, 12, kbd_char_code('.'), text), 1);
    EXPECT_EQ(line_entry(ENTRY_LEVEL, "edit_common", 20, 12, KEY_BS, text), 1);
    EXPECT_STREQ(text, "x");
    EXPECT_EQ(con_cell(1, 25), before);   // no function-key bar was drawn
}

TEST_F(LineEntryTest, ShowsBufferCursorBarAndKeyHelpWhileOpen)
{
    // A scripted check runs when the entry waits for its next key. This one is queued ahead of all
    // the keys, so it sees the screen with only the opening '4' taken.
    kbd_script_check([] {
        EXPECT_EQ(con_text(30, 12, 5), "4  . ");
        EXPECT_EQ(con_cell(30, 12).attr, ATTR_NORMAL);
        // The field starts at column 30 and one digit is in, so the cursor is at 30 + 1.
        EXPECT_EQ(con_wherex(), 31);   // on the next position to fill
        EXPECT_EQ(con_wherey(), 12);
        EXPECT_EQ(cursor_type(), 1);
        EXPECT_EQ(con_text(1, 25, 10), "1Help     ");
        EXPECT_EQ(con_text(71, 25, 9), "8Undo    ");
        EXPECT_EQ(con_text(42, 2, 38), "[ESC] Undo  [BS] Delete character     ");
        EXPECT_EQ(con_text(42, 3, 26), "0...9, [.] Enter character");
    });
    // Fills the three places left in "4  . ": 6 and 2 go before the point, 5 steps over it.
    kbd_script_text("625");
    kbd_script_check([] {
        // Full: the cursor stays on the last position.
        EXPECT_EQ(con_text(30, 12, 5), "462.5");
        // The last of the five cells is 30 + 4; a cursor that simply followed the digits would be
        // at 35, outside the field.
        EXPECT_EQ(con_wherex(), 34);
    });
    kbd_script_key(KEY_ENTER);
    char text[8];
    EXPECT_EQ(line_entry(ENTRY_SETFREQ, "edit_enviro", 30, 12, kbd_char_code('4'), text), 0);
    EXPECT_STREQ(text, "462.5");
}

TEST_F(LineEntryTest, TakesKeysTypedAheadAndGoesOnAfterHelp)
{
    HELP_FILE_NAME = "no-such-help-file.hlp";
    // Both digits arrive at once, so the entry has to read with a wait that keeps typed-ahead
    // keys. A wait that discards them would lose the '3' and the check below would not find "123".
    kbd_script_typeahead({kbd_char_code('2'), kbd_char_code('3')});
    kbd_script_key(KEY_F1);
    kbd_script_key(KEY_ENTER);   // closes the help viewer's "not found" page
    // Runs at the first wait after the help page is closed: the digits typed before F1 must be
    // back on the screen and still in the buffer.
    kbd_script_check([] { EXPECT_EQ(con_text(20, 12, 3), "123"); });
    kbd_script_key(KEY_ENTER);
    char text[8];
    EXPECT_EQ(line_entry(ENTRY_LEVEL, "edit_common", 20, 12, kbd_char_code('1'), text), 0);
    EXPECT_STREQ(text, "123");
    // The name is a global that outlives this test. EXPECT checks do not leave the function when
    // they fail, so a failed one above still gets here.
    HELP_FILE_NAME = "KT58.HLP";
}

// The free text entry where names are UTF-8: a character's bytes go in together, the cursor and
// the deletes step over whole characters (a wide one, a letter with its mark), the scrolled field
// counts cells; a byte that begins no character is one of its own.
class TextEntryUtf8 : public HeadlessTest {
protected:
    // The base set-up runs first, so nothing it does can undo the UTF-8 mode switched on after it.
    void SetUp() override
    {
        HeadlessTest::SetUp();
        names_utf8_set(true);
    }
    // Lets through lead and continuation bytes as well, which are all 0x80 or above; a filter for
    // printable ASCII would stop every multi-byte character.
    static bool any(std::uint8_t ch) { return ch >= 0x20; }
    // Builds an entry by feeding it keys directly, without console or script. The characters used
    // for editing keys, such as '<' or '|', cannot be typed as text here. With max_cells at 0 the
    // cases run without a limit on cells.
    static TextEntry typed(const std::string& keys, std::size_t max = 64, std::size_t max_cells = 0)
    {
        TextEntry e;
        e.max = max;
        e.max_cells = max_cells;
        e.accepts = any;
        // Goes byte by byte, so "Æ" reaches the entry as two separate key() calls and the entry
        // itself has to put the character together.
        for (char c : keys) {
            switch (c) {
            case '<': e.key(KEY_LEFT); break;
            case '>': e.key(KEY_RIGHT); break;
            case '\b': e.key(KEY_BS); break;
            case '\x7f': e.key(KEY_DEL); break;
            case '^': e.key(KEY_HOME); break;
            case '$': e.key(KEY_END); break;
            case '|': e.key(KEY_INS); break;
            default: e.key(kbd_char_code(c));
            }
        }
        return e;
    }
};

TEST_F(TextEntryUtf8, CursorDeleteAndOverwriteByCharacter)
{
    struct Case {
        const char* what;
        std::string keys;
        std::string text;
        // Counted in bytes, not characters or cells: behind "Ærø" it is 2 + 1 + 2 = 5.
        std::size_t cursor;
    };
    // The overwrite row, traced: Home, then Ins; x replaces the two bytes of "Æ" and leaves the
    // cursor at 1, Right steps over r to 2, y replaces "ø", which gives "xry" with the cursor at
    // 3.
    const Case cases[] = {
        {"typed as sent", "Ærø", "Ærø", 5},
        {"left over a whole character", "Ærø<<", "Ærø", 2},
        {"backspace takes the whole character", "Ærø\b", "Ær", 3},
        {"delete too", "Ærø^\x7f", "rø", 0},
        {"a wide character", "中文<\b", "文", 0},
        {"a letter with its mark is one", "e\xcc\x81x<<\b", "e\xcc\x81x", 0},
        {"...and goes whole", "ae\xcc\x81x<\b", "ax", 1},
        {"overwrite replaces a character by a character", "Ærø^|x>y", "xry", 3},
        {"a lead byte cut short by a key is a byte of its own", "\xc3<", "\xc3", 0},
        {"Latin-1 bytes are bytes", "K\xfcste", "K\xfcste", 5},
        {"the cells limit counts a wide character twice", std::string("中文") + "中x", "中文", 6},
    };
    for (const Case& c : cases) {
        // The limit of 4 cells is chosen by the words "cells limit" in the description, so
        // rewording that row would silently remove its limit. Two wide characters fill the 4
        // cells, and the third one and the x are refused.
        const TextEntry e = typed(c.keys, 64, std::string(c.what).find("cells limit") != std::string::npos ? 4 : 0);
        EXPECT_EQ(e.text, c.text) << c.what;
        EXPECT_EQ(e.cursor, c.cursor) << c.what;
    }
}

TEST_F(TextEntryUtf8, FieldScrollsByCellsAndBlanksACutWideCharacter)
{
    // Five cells scrolled in steps of two; "x中中中中中" is 11 cells, the cursor at its end.
    TextEntry e = typed("x中中中中中");
    const TextField field{10, 5, 5, ATTR_NORMAL, 2, 1, 4};
    kbd_script_check([] {
        // Shown from cell 8: the wide character on cells 7 and 8 is cut, a blank stands for it.
        EXPECT_EQ(con_utf8_text(10, 5, 5), " 中  ");
        // The cursor is on cell 11 and the field starts at cell 8, hence 3 columns in. A start at
        // cell 6 would put it just past the five columns.
        EXPECT_EQ(con_wherex(), 10 + 3);
    });
    // Each key moves over a whole wide character, so the cursor goes from cell 11 to 9, 7 and 5,
    // and the field follows in steps of two down to cell 4.
    kbd_script_keys({KEY_LEFT, KEY_LEFT, KEY_LEFT});
    kbd_script_check([] {
        EXPECT_EQ(con_utf8_text(10, 5, 5), " 中中");   // from cell 4, the cursor on cell 5
        EXPECT_EQ(con_wherex(), 10 + 1);
    });
    kbd_script_key(KEY_ENTER);
    // Returns the key that ended the entry, unlike line_entry with its 0 or 1.
    EXPECT_EQ(text_entry(e, field, "help"), KEY_ENTER);
    EXPECT_EQ(e.text, "x中中中中中");
}

}  // namespace
