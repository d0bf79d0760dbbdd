// The channel editor loop and its tables.
#include "channel/cedit.h"

#include "channel/cdisp.h"
#include "channel/editors.h"
#include "radio/change.h"
#include "radio/model.h"
#include "radio/tables.h"
#include "screen/frames.h"
#include "screen/help.h"
#include "screen/saved.h"
#include "settings/editors.h"

// clang-format off
const char* const CH_HELPKEY[26] = {
    "chedit_chno", "chedit_rxf", "chedit_txf", "chedit_cdec", "chedit_ddec", "chedit_cenc",
    "chedit_denc", "chedit_zepomode", "chedit_zepoint", "chedit_dcstype", "chedit_ddectype",
    "chedit_sqlofst", "chedit_encrypt", "chedit_wide", "chedit_mod", "chedit_mblmon",
    "chedit_txpwrlv", "chedit_trunk", "chedit_cblip", "chedit_mblmic", "chedit_micctrl",
    "chedit_extctrl", "chedit_pritmr", "chedit_mtone", "chedit_mstslv", "chedit_msdcs",
};

const KeyHelp CH_KEYHELP[26] = {
    {"~[SPACE]~ Erase/Restore Channel", "", ""},
    {"~[SPACE]~ Erase/Restore Channel", "~0...9~ Input Frequency", "~[.]~ Enter 100kHz Digit..."},
    {"~[SPACE]~ Erase/Restore Channel", "~0...9~ Input Frequency", "~[.]~ Enter 100kHz Digit..."},
    {"~[SPACE]~ CTCSS Decoder ON/OFF", "~0...9~ ~[.]~ Input Frequency", "~[Enter]~ Display Tone List"},
    {"~[SPACE]~ DCS Decoder ON/OFF", "~0...7~ Input Code", "~[Enter]~ Display Code List"},
    {"~[SPACE]~ CTCSS Encoder ON/OFF", "~0...9~, ~[.]~ Input Frequency", "~[Enter]~ Display Tone List"},
    {"~[SPACE]~ DCS Encoder ON/OFF", "~0...7~ Input Code", "~[Enter]~ Display Code List"},
    {"~[SPACE]~ Select ZEPO Mode", "", ""},
    {"~[SPACE]~ Toggle ZEPO Tx Interval", "        25sec/55sec", ""},
    {"~[SPACE]~ Toggle DCS Type A/B", "", ""},
    {"~[SPACE]~ Toggle DCS Dec Type", "        Auto/Fixed", ""},
    {"~[SPACE]~ Increment Level", "~[BS]~ Decrement Level", "~0...9~ Input Level"},
    {"~[SPACE]~ Toggle Encryption ON/OFF", "", ""},
    {"~[SPACE]~ Toggle FM mode Wide/Narrow", "", ""},
    {"~[SPACE]~ Toggle MOD input Mix/Mono", "", ""},
    {"~[SPACE]~ Toggle MBL Monitor ON/OFF", "", ""},
    {"~[SPACE]~, ~[BS]~ Select Tx Power.", "", ""},
    {"~[SPACE]~ Toggle Trunking ON/OFF", "", ""},
    {"~[SPACE]~ Toggle Courtesy Blip ON/OFF", "", ""},
    {"~[SPACE]~ Toggle MBL Mic ON/OFF", "", ""},
    {"~[SPACE]~ Toggle Mic Control", "        External/Internal/Both", ""},
    {"~[SPACE]~ Select Ext.Radio Control", "", ""},
    {"~[SPACE]~, ~[BS]~ Select Priority Timer", "", ""},
    {"~[SPACE]~ Select Master Tone", "", ""},
    {"~[SPACE]~ Select Master/Slave mode", "", ""},
    {"~0...7~ Input Code", "~[Enter]~ Display Code List", ""},
};

const ColumnEditor CH_EDITFUNC[26] = {
    edit_chno, edit_rxf, edit_txf, edit_cdec, edit_ddec, edit_cenc, edit_denc,
    edit_zepomode, edit_zepoint, edit_dcstype, edit_ddectype, edit_sqlofst, edit_encrypt,
    edit_wide, edit_mod, edit_mblmon, edit_txpwrlv, edit_trunk, edit_cblip, edit_mblmic,
    edit_micctrl, edit_extctrl, edit_pritmr, edit_mtone, edit_mstslv, edit_msdcs,
};
// clang-format on

namespace {

const KeyHelp KEYHELP_NOT_APPLICABLE = {"This feature is currently", "disabled.", ""};
// Channel 1 cannot be erased, so its frequency columns leave the erase line out.
const KeyHelp KEYHELP_FIRST_FREQ = {"", "~0...9~ Input Frequency", "~[.]~ Enter 100kHz Digit..."};

bool QUIT = false;

void move_right()
{
    do {
        if (++CMDX >= GRID_COLUMNS) {
            CMDX = 0;
            dsp_chleft();
        }
    } while (chdata_skip(CMDX, CMDY));
    if (CMDX > LEND && EDITID == 0) dsp_chright();
}

void move_left()
{
    do {
        if (--CMDX < 0) {
            CMDX = GRID_COLUMNS - 1;
            dsp_chright();
        }
    } while (chdata_skip(CMDX, CMDY));
    if (CMDX < RTOP && EDITID == 1) dsp_chleft();
}

void cmd_help() { dsp_help(CH_HELPKEY[CMDX]); }

void cmd_quit()
{
    dsp_keyhelp(KEYHELP_BLANK);
    const char* question = check_chg_buff() ? "Your changes have not been saved to disk! Quit anyway?"
                                            : "Are you sure you want to quit the Editor?";
    if (check_box(question, 1)) QUIT = true;
}

// The status values are blanked while the form can change them; the grid is redrawn whatever
// the form changed, and a confirmed band change moves every channel to the new band's default.
void cmd_common()
{
    dsp_com_data(1);
    if (edit_common() & FORM_BAND_CHANGED) reset_ch_freq();
    dsp_com_data(0);
    dsp_chall();
}

// F1 to F8. The commands of the settings forms, data files, radio link and printer are entered
// here as they are built; an empty entry makes its key do nothing.
using Command = void (*)();
const Command FUNCTION_COMMANDS[8] = {
    cmd_help, cmd_common, nullptr, nullptr, nullptr, nullptr, nullptr, cmd_quit,
};

}  // namespace

int chdata_skip(int col, int row)
{
    if (col < 0 || col >= GRID_COLUMNS || row < 0 || row >= NUM_CHANNELS) return 0;
    const ChannelRecord& ch = CHDATA[row];
    if (ch.erased) return 0;
    const GridColumn& column = CH_COLUMNS[col];
    return column.not_applicable && column.not_applicable(ch) ? 1 : 0;
}

void cursor_help()
{
    if (chdata_skip(CMDX, CMDY))
        dsp_keyhelp(KEYHELP_NOT_APPLICABLE);
    else if (CMDY == 0 && (CMDX == 1 || CMDX == 2))
        dsp_keyhelp(KEYHELP_FIRST_FREQ);
    else if (CMDY == 0 && CMDX == 0)
        dsp_keyhelp(KEYHELP_BLANK);
    else
        dsp_keyhelp(CH_KEYHELP[CMDX]);
}

void restore_channel()
{
    if (!CHDATA[CMDY].erased) return;
    CHDATA[CMDY].erased = 0;
    dsp_chline(CMDY);
}

void reset_ch_freq()
{
    for (auto& ch : CHDATA) ch.rxf = ch.txf = FQDEF[BAND];
}

void cedit()
{
    CMDY = 0;
    CMDX = 0;
    dsp_com_data(0);
    dsp_title();
    dsp_funckey(LABELS_CHEDIT);
    dsp_chall();
    set_chg_buff();

    QUIT = false;
    while (!QUIT) {
        cursor_help();
        dsp_chdata(CMDX, CMDY, 1);
        std::uint16_t key = wait_command_key();
        dsp_chdata(CMDX, CMDY, 0);

        if (key >= KEY_F1 && key <= KEY_F8 && (key & 0xFF) == 0) {
            Command command = FUNCTION_COMMANDS[(key - KEY_F1) >> 8];
            if (command) command();
        } else if (key == KEY_UP) {
            CMDY = CMDY == 0 ? NUM_CHANNELS - 1 : CMDY - 1;
        } else if (key == KEY_DOWN) {
            CMDY = CMDY == NUM_CHANNELS - 1 ? 0 : CMDY + 1;
        } else if (key == KEY_RIGHT) {
            move_right();
        } else if (key == KEY_LEFT) {
            move_left();
        } else {
            if (CH_EDITFUNC[CMDX]) CH_EDITFUNC[CMDX](key);
            dsp_chline(CMDY);
        }
        if (key != KEY_LEFT && key != KEY_RIGHT) dsp_funckey(LABELS_CHEDIT);
    }
}
