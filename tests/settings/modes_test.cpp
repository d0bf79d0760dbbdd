// The forms in the three operating modes: what each lets change, the band question on closing the
// common form, the F8 chain back to the channel editor, the version box and the hex dump's keys.
#include <string>

#include "channel/cedit.h"
#include "radio/model.h"
#include "settings_fixture.h"

namespace {

const std::uint16_t Y = kbd_char_code('y'), N = kbd_char_code('n');
constexpr int BAND_DOWNS = 6;   // from PTT1 State down the left column to Band

const char* const BAND_QUESTION = "NOTE!! Changing the band invalidate all channel";

class Modes : public SettingsTest {
protected:
    static void to_band()
    {
        for (int i = 0; i < BAND_DOWNS; ++i) kbd_script_key(KEY_DOWN);
    }
    // Rows 5 to 24, which the forms cover and give back; the caller redraws the key help and bar.
    static std::string grid_text()
    {
        std::string s;
        for (int y = 5; y <= 24; ++y) s += con_text(1, y, CON_COLS) + "\n";
        return s;
    }
    static bool question_shown()
    {
        return screen_text().find(BAND_QUESTION) != std::string::npos;
    }
};

TEST_F(Modes, BandChangeConfirmedOrRefusedOnClosing)
{
    DEALER = 1;
    to_band();
    script({KEY_SPACE, KEY_ESC});
    kbd_script_check([] { EXPECT_TRUE(question_shown()); });
    kbd_script_key(Y);
    EXPECT_EQ(edit_common(), FORM_BAND_CHANGED);
    EXPECT_EQ(BAND, 1);

    to_band();
    script({KEY_SPACE, KEY_F8, N});
    EXPECT_EQ(edit_common(), 0);
    EXPECT_EQ(BAND, 1);   // set back to the band the form opened with

    // Toggled twice: no question at all.
    to_band();
    script({KEY_SPACE, KEY_BS, KEY_ESC});
    EXPECT_EQ(edit_common(), 0);
    EXPECT_EQ(kbd_script_left(), 0);
}

TEST_F(Modes, BandQuestionComesBeforeTheChainReturnsToTheGrid)
{
    DEALER = 1;
    to_band();
    script({KEY_SPACE, KEY_F2});
    kbd_script_check([] {
        // The hardware environment form shows the new band's values at once.
        EXPECT_EQ(con_text(13, 11, 16), "High:   163.0MHz");
    });
    script({KEY_F8});
    kbd_script_check([] { EXPECT_TRUE(question_shown()); });
    kbd_script_key(Y);
    EXPECT_EQ(edit_common(), FORM_TO_CHEDIT | FORM_BAND_CHANGED);
}

TEST_F(Modes, F8FromTheDeepestFormClosesTheWholeChain)
{
    DEALER = FACTORY = 1;
    const std::string before = grid_text();
    script({KEY_F2, KEY_F3});
    kbd_script_check([] { EXPECT_NE(screen_text().find(" TX Power Level "), std::string::npos); });
    kbd_script_key(KEY_F8);
    EXPECT_EQ(edit_common(), FORM_TO_CHEDIT);
    EXPECT_EQ(kbd_script_left(), 0);
    EXPECT_EQ(grid_text(), before);

    // Esc and the form's own key go back one level only.
    script({KEY_F2, KEY_F3, KEY_F3, KEY_F7, KEY_ESC, KEY_ESC});
    kbd_script_check([] {
        EXPECT_NE(screen_text().find(" EDIT COMMON DATA "), std::string::npos);
        EXPECT_EQ(screen_text().find(" HARDWARE ENVIRONMENT "), std::string::npos);
    });
    kbd_script_key(KEY_ESC);
    EXPECT_EQ(edit_common(), 0);
    EXPECT_EQ(grid_text(), before);
}

TEST_F(Modes, PlainModeOnlySwitchesThePort)
{
    script({KEY_SPACE});
    kbd_script_check([] {
        EXPECT_EQ(con_text(17, 19, 20), "COM Port:       COM2");
        EXPECT_EQ(con_cell(33, 19).attr, ATTR_NORMAL);   // the one field shown highlighted
        EXPECT_EQ(con_cell(33, 12).attr, ATTR_REVERSE);
        EXPECT_EQ(con_text(42, 2, 27), "[Esc] Return to Ch Editor  ");
        EXPECT_EQ(con_text(42, 3, 10), "          ");
    });
    // Cursor keys and digits go to the port field too, which ignores them; BS switches back.
    script({KEY_DOWN, KEY_LEFT, kbd_char_code('5'), KEY_BS, KEY_SPACE});
    kbd_script_check([] { EXPECT_EQ(con_text(33, 19, 4), "COM2"); });
    kbd_script_key(KEY_ESC);
    EXPECT_EQ(edit_common(), 0);
    EXPECT_EQ(COM_PORT, 1);
    EXPECT_EQ(PTT1, 1);
    EXPECT_EQ(ETXTIME, 200);
}

TEST_F(Modes, WithoutFactoryTheHardwareFormsOnlyShow)
{
    DEALER = 1;
    script({KEY_F2});
    kbd_script_check([] {
        EXPECT_EQ(con_cell(22, 8).attr, ATTR_REVERSE);   // nothing highlighted
        EXPECT_EQ(con_text(41, 25, 10), "5         ");    // no Read Rom
        EXPECT_EQ(con_text(42, 3, 20), "                    ");
    });
    script(keys({"12", KEY_SPACE, KEY_BS, KEY_DOWN, KEY_SPACE, KEY_F5, KEY_F3}));
    kbd_script_check([] { EXPECT_EQ(con_cell(44, 12).attr, ATTR_REVERSE); });
    script(keys({KEY_SPACE, "3", KEY_RIGHT, KEY_BS, KEY_F5, KEY_ESC, KEY_F7}));
    kbd_script_check([] { EXPECT_EQ(con_text(30, 11, 14), " Version Info "); });
    script({KEY_ESC, KEY_ESC, KEY_ESC});
    EXPECT_EQ(edit_common(), 0);
    EXPECT_EQ(kbd_script_left(), 0);
    EXPECT_EQ(std::string(SERIAL), "1234567890");
    EXPECT_EQ(SQTHI[0], 55);
    EXPECT_EQ(TXPFHI[0], 5000);
    EXPECT_EQ(radio.sim.writes, 0);
    EXPECT_EQ(radio.sim.requests, 0);
}

TEST_F(Modes, VersionBoxShowsTheRadiosVersion)
{
    struct Case {
        std::int16_t verinfo;
        const char* line;
    };
    for (const Case& c : {Case{111, "ROM Version :    1.11"}, Case{0, "ROM Version :    0.00"},
                          Case{1205, "ROM Version :   12.05"}}) {
        VERINFO = c.verinfo;
        kbd_script_check([&c] {
            EXPECT_EQ(con_text(30, 13, 21), "Radio Name : KMT-2600");
            EXPECT_EQ(con_text(30, 15, 21), c.line);
            EXPECT_EQ(con_text(71, 25, 9), "8Ch Edit ");
            EXPECT_EQ(con_text(1, 25, 10), "1         ");
        });
        script({KEY_F1, KEY_ENTER, KEY_SPACE, KEY_ESC});   // only Esc and F8 close it
        EXPECT_EQ(dsp_version(), 0);
        EXPECT_EQ(kbd_script_left(), 0);
    }
    kbd_script_key(KEY_F8);
    EXPECT_EQ(dsp_version(), FORM_TO_CHEDIT);
}

TEST_F(Modes, HexDumpRunsWithBlankKeysAndGivesThemBack)
{
    DEALER = 1;
    script({KEY_RIGHT, KEY_F7});
    kbd_script_check([] {
        EXPECT_EQ(con_text(13, 8, 17), " EEPROM HEX DUMP ");
        EXPECT_EQ(con_text(1, 25, 20), "1         2         ");
        EXPECT_EQ(con_text(42, 2, 10), "          ");
    });
    script({KEY_SPACE, KEY_ESC});
    kbd_script_check([] {
        EXPECT_EQ(con_text(1, 25, 20), "1Help     2Enviro   ");
        EXPECT_EQ(con_text(42, 2, 27), "[Esc] Return to Ch Editor  ");
        EXPECT_EQ(con_cell(33, 13).attr, ATTR_NORMAL);   // still on PTT2 State
    });
    kbd_script_key(KEY_ESC);
    edit_common();
    EXPECT_EQ(kbd_script_left(), 0);
}

TEST_F(Modes, ConfirmedBandChangeResetsEveryChannelInTheGrid)
{
    DEALER = 1;
    init_chdata();
    for (auto& ch : CHDATA) ch.rxf = ch.txf = 460000000;
    kbd_script_key(KEY_F2);
    to_band();
    script({KEY_SPACE, KEY_ESC, Y});
    kbd_script_check([] {
        EXPECT_EQ(con_text(26, 3, 14), "Band:     VHF ");
        EXPECT_EQ(con_text(7, 8, 20), "161.00000  161.00000");
    });
    script({KEY_F8, Y});
    cedit();
    for (const auto& ch : CHDATA) {
        EXPECT_EQ(ch.rxf, 161000000);
        EXPECT_EQ(ch.txf, 161000000);
    }
}

}  // namespace
