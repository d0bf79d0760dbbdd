// The editor loop: cursor movement with its skip rules and half switches, key help, and quitting.
#include "grid_fixture.h"
#include "radio/chrules.h"

#include <functional>
#include <vector>

namespace {

class EditorLoop : public GridTest {};

struct MoveCase {
    const char* name;
    void (*setup)(ChannelRecord& ch);
    std::vector<std::uint16_t> keys;
    std::vector<int> columns;
};

TEST_F(EditorLoop, CursorRightAndLeftFollowTheSkipRule)
{
    const MoveCase cases[] = {
        {"zepo rx skips the ctcss decoder", [](ChannelRecord& c) { c.zepomode = 1; },
         {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT},
         {1, 2, 4, 5, 6, 7, 9}},
        {"zepo trx skips both ctcss columns", [](ChannelRecord& c) { c.zepomode = 3; },
         {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT}, {1, 2, 4, 6, 7, 8}},
        {"morva skips dcs and master tone, visits msdcs", [](ChannelRecord& c) { c.mstslv = 1; },
         {KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT}, {25, 24, 22, 21}},
        {"left from column 0 without master/slave lands on 24", [](ChannelRecord&) {},
         {KEY_LEFT, KEY_RIGHT}, {24, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        init_chdata();
        c.setup(CHDATA[0]);
        std::vector<int> seen;
        for (auto key : c.keys) {
            kbd_script_key(key);
            kbd_script_check([&seen] { seen.push_back(CMDX); });
        }
        run_cedit({});
        EXPECT_EQ(seen, c.columns);
    }
}

TEST_F(EditorLoop, ErasedChannelVisitsEveryColumn)
{
    CHDATA[1].zepomode = 3, CHDATA[1].mstslv = 1;   // erased: no column is skipped
    kbd_script_key(KEY_DOWN);
    std::vector<int> seen;
    for (int i = 0; i < 26; ++i) {
        kbd_script_key(KEY_RIGHT);
        kbd_script_check([&seen] { seen.push_back(CMDX); });
    }
    run_cedit({});
    std::vector<int> all;
    for (int i = 1; i < 26; ++i) all.push_back(i);
    all.push_back(0);
    EXPECT_EQ(seen, all);
}

TEST_F(EditorLoop, CrossingHalvesRedrawsTheGrid)
{
    // Channel 1 has ZEPO off, so the ZEPO interval (column 8) is skipped on the way.
    for (int i = 0; i < 11; ++i) kbd_script_key(KEY_RIGHT);
    kbd_script_check([] {
        EXPECT_EQ(CMDX, 12);
        EXPECT_EQ(EDITID, 0);
        EXPECT_EQ(cells(76, 8, 3), "off");
        EXPECT_EQ(con_cell(76, 8).attr, ATTR_REVERSE);   // the cursor cell
    });
    kbd_script_key(KEY_RIGHT);
    kbd_script_check([] {
        EXPECT_EQ(CMDX, 13);
        EXPECT_EQ(EDITID, 1);
        EXPECT_EQ(cells(7, 8, 3), " W ");
        EXPECT_EQ(con_cell(7, 8).attr, ATTR_REVERSE);
        EXPECT_EQ(con_cell(80, 10).ch, 0xBA);
        EXPECT_EQ(cells(18, 9, 9), "---  --- ");   // no transmit frequency left behind
    });
    kbd_script_key(KEY_LEFT);
    kbd_script_check([] {
        EXPECT_EQ(CMDX, 12);
        EXPECT_EQ(EDITID, 0);
    });
    for (int i = 0; i < 11; ++i) kbd_script_key(KEY_LEFT);
    kbd_script_check([] { EXPECT_EQ(CMDX, 0); EXPECT_EQ(EDITID, 0); });
    // Left from the channel number wraps to the right half; msdcs (25) does not apply here.
    kbd_script_key(KEY_LEFT);
    kbd_script_check([] { EXPECT_EQ(CMDX, 24); EXPECT_EQ(EDITID, 1); });
    kbd_script_key(KEY_RIGHT);
    kbd_script_check([] { EXPECT_EQ(CMDX, 0); EXPECT_EQ(EDITID, 0); EXPECT_EQ(cells(7, 8, 9), "450.00000"); });
    run_cedit({});
}

TEST_F(EditorLoop, UpAndDownWrapAndKeepTheColumn)
{
    CHDATA[15].erased = 0, CHDATA[15].zepomode = 1;
    kbd_script_keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_UP});
    kbd_script_check([] {
        EXPECT_EQ(CMDY, 15);
        EXPECT_EQ(CMDX, 3);   // not applicable here, and the cursor stays on it
        EXPECT_EQ(cells(42, 2, 38), "This feature is currently             ");
        EXPECT_EQ(cells(42, 3, 9), "disabled.");
        EXPECT_EQ(con_cell(29, 23).attr, ATTR_REVERSE);
    });
    kbd_script_key(KEY_DOWN);
    kbd_script_check([] { EXPECT_EQ(CMDY, 0); EXPECT_EQ(CMDX, 3); });
    run_cedit({});
}

TEST_F(EditorLoop, KeyHelpOfTheFirstChannel)
{
    kbd_script_check([] { EXPECT_EQ(cells(42, 2, 38), std::string(38, ' ')); });
    kbd_script_key(KEY_RIGHT);
    kbd_script_check([] {
        EXPECT_EQ(cells(42, 2, 38), std::string(38, ' '));
        EXPECT_EQ(cells(42, 3, 20), "0...9 Input Frequenc");
        EXPECT_EQ(con_cell(42, 3).attr, ATTR_REVERSE);
        EXPECT_EQ(con_cell(47, 3).attr, ATTR_NORMAL);
    });
    kbd_script_key(KEY_DOWN);
    kbd_script_check([] { EXPECT_EQ(cells(42, 2, 29), "[SPACE] Erase/Restore Channel"); });
    run_cedit({});
}

TEST_F(EditorLoop, QuitAsksAboutUnsavedChanges)
{
    // Toggling a field twice is no change; once is.
    CHDATA[0].wide = 1;
    kbd_script_keys({KEY_F8});
    kbd_script_check([] { EXPECT_NE(con_text(1, 13, 80).find("Are you sure you want to quit the Editor?"), std::string::npos); });
    kbd_script_key(kbd_char_code('n'));
    kbd_script_check([] { CHDATA[0].wide = 0; });
    kbd_script_key(KEY_F8);
    kbd_script_check([] {
        std::string screen = con_text(1, 12, 80) + con_text(1, 13, 80);
        EXPECT_NE(screen.find("Your changes have not been saved"), std::string::npos) << screen;
    });
    kbd_script_key(KEY_ESC);
    kbd_script_check([] { CHDATA[0].wide = 1; });
    run_cedit({});   // F8 and Y: "Are you sure" again
}

TEST_F(EditorLoop, GridShowsWhatTheQuitQuestionsChangeCheckLeftInTheModel)
{
    // The change check encodes the model, and encoding drops LkTn under ZEPO. The editors let
    // a channel have both, as the column editors would leave it here.
    kbd_script_key(KEY_LEFT);   // to the right half, on the master/slave column
    // Channel 2, away from the cursor, which redraws its own cell anyway.
    kbd_script_check([] {
        CHDATA[1].erased = 0;
        CHDATA[1].zepomode = ZEPO_RX;
        CHDATA[1].mstslv = MSTSLV_LKTN;
        dsp_chline(1);
        EXPECT_EQ(cell_of(24, 1, 4), "LkTn");
    });
    kbd_script_keys({KEY_F8, kbd_char_code('n')});
    kbd_script_check([] {
        EXPECT_EQ(CHDATA[1].mstslv, MSTSLV_OFF);
        EXPECT_EQ(cell_of(24, 1, 4), "off ");
    });
    run_cedit({});
}

TEST_F(EditorLoop, KeysNoEditorTakesChangeNothing)
{
    ChannelRecord before = CHDATA[0];
    run_cedit({KEY_ESC, kbd_char_code('x'), KEY_ENTER});
    EXPECT_EQ(CHDATA[0], before);
    EXPECT_EQ(cells(1, 25, 20), "1Help     2Common   ");
}

}  // namespace
