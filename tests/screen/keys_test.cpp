// Key reading idioms, the key-help pane and the function-key bar.
#include "screen/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../headless.h"
#include "platform/console.h"
#include "radio/model.h"
#include "screen/frames.h"
#include "standins/keyscript.h"

namespace {

class KeysTest : public HeadlessTest {
protected:

    // "n" for a normal-video cell, "r" for reverse video, from column x of row y.
    static std::string attrs(int x, int y, int count)
    {
        std::string s;
        for (int i = 0; i < count; ++i) {
            const std::uint8_t a = con_cell(x + i, y).attr;
            s += a == ATTR_NORMAL ? 'n' : a == ATTR_REVERSE ? 'r' : '?';
        }
        return s;
    }
};

TEST_F(KeysTest, ScanKeyNeverWaitsAndKeepsOrder)
{
    EXPECT_EQ(scan_key(), 0);
    kbd_push(KEY_F1);
    kbd_push(kbd_char_code('a'));
    EXPECT_EQ(scan_key(), KEY_F1);
    EXPECT_EQ(scan_key(), kbd_char_code('a'));
    EXPECT_EQ(scan_key(), 0);
}

TEST_F(KeysTest, CommandWaitDropsTypeAheadPlainWaitTakesIt)
{
    bool waited = false;
    kbd_script_check([&] { waited = true; });
    kbd_script_key(KEY_ENTER);

    kbd_push(kbd_char_code('a'));
    kbd_push(kbd_char_code('b'));
    EXPECT_EQ(wait_plain_key(), kbd_char_code('a'));
    EXPECT_FALSE(waited);
    EXPECT_EQ(wait_command_key(), KEY_ENTER);   // 'b' was typed ahead and is dropped
    EXPECT_TRUE(waited);
    EXPECT_EQ(scan_key(), 0);

    // A key typed ahead together with the one that ends the wait stays for the next read.
    kbd_script_typeahead({KEY_F2, KEY_F3});
    EXPECT_EQ(wait_command_key(), KEY_F2);
    EXPECT_EQ(wait_plain_key(), KEY_F3);
    EXPECT_THROW(wait_plain_key(), KeyScriptDry);
}

TEST_F(KeysTest, KeyHelpLinesHighlightCutAndPad)
{
    con_window(5, 10, 30, 20);
    con_set_attr(0x1E);
    con_gotoxy(3, 4);
    con_put_cell(41, 3, {'<', 0x07});
    con_put_cell(80, 3, {'>', 0x07});

    const std::string forty = "0123456789012345678901234567890123456789";
    const std::string cut_line = "~0123456789~" + forty.substr(10);   // 40 visible characters
    dsp_keyhelp({{"~[SPACE]~ Erase/Restore Channel", "ab~cd", ""}});

    const std::string pad38(38, ' ');
    EXPECT_EQ(con_text(42, 2, 38), ("[SPACE] Erase/Restore Channel" + pad38).substr(0, 38));
    EXPECT_EQ(attrs(42, 2, 38), std::string(7, 'r') + std::string(31, 'n'));
    // An odd number of tildes: the padding is reverse video too.
    EXPECT_EQ(con_text(42, 3, 38), ("abcd" + pad38).substr(0, 38));
    EXPECT_EQ(attrs(42, 3, 38), "nn" + std::string(36, 'r'));
    // The next line starts in normal video again; an empty line is 38 normal blanks.
    EXPECT_EQ(con_text(42, 4, 38), pad38);
    EXPECT_EQ(attrs(42, 4, 38), std::string(38, 'n'));

    dsp_keyhelp({{cut_line.c_str(), "x~", "~~y"}});
    EXPECT_EQ(con_text(42, 2, 38), forty.substr(0, 38));
    EXPECT_EQ(attrs(42, 2, 38), std::string(10, 'r') + std::string(28, 'n'));
    EXPECT_EQ(attrs(42, 3, 38), "n" + std::string(37, 'r'));
    EXPECT_EQ(attrs(42, 4, 38), std::string(38, 'n'));

    // Only the pane changes: its neighbours and the console state stay.
    EXPECT_EQ(con_cell(41, 3), (ConCell{'<', 0x07}));
    EXPECT_EQ(con_cell(80, 3), (ConCell{'>', 0x07}));
    int l, t, r, b;
    con_get_window(l, t, r, b);
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{5, 10, 30, 20}));
    EXPECT_EQ(con_get_attr(), 0x1E);
    EXPECT_EQ(con_wherex(), 3);
    EXPECT_EQ(con_wherey(), 4);

    dsp_keyhelp(KEYHELP_BLANK);
    for (int y = 2; y <= 4; ++y) EXPECT_EQ(con_text(42, y, 38), pad38);
}

TEST_F(KeysTest, FunctionKeyBarCells)
{
    cursor_disp(1);
    dsp_funckey(LABELS_CHEDIT);
    EXPECT_EQ(con_text(1, 25, 80),
              "1Help     2Common   3DiskLoad 4DiskSave 5Read ROM 6WriteROM 7PrintOut 8Quit     ");
    std::string pattern;
    for (int n = 1; n <= 8; ++n) pattern += "n" + std::string(8, 'r') + "n";
    EXPECT_EQ(attrs(1, 25, 80), pattern);
    EXPECT_EQ(cursor_type(), 0);

    // Short labels are padded; blank labels still take 8 reverse-video cells.
    dsp_funckey({{"Go", "", "12345678", nullptr, "", "", "", "Undo"}});
    EXPECT_EQ(con_text(1, 25, 80),
              "1Go       2         312345678 4         5         6         7         8Undo     ");
    EXPECT_EQ(attrs(1, 25, 80), pattern);

    dsp_funckey(LABELS_ENTRY);
    EXPECT_EQ(con_text(1, 25, 10), "1Help     ");
    EXPECT_EQ(con_text(71, 25, 10), "8Undo     ");
    EXPECT_EQ(con_text(11, 25, 60), "2         3         4         5         6         7         ");
}

}  // namespace
