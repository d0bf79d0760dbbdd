// The channel editor loop: the cursor, its key help and the function-key commands.
#include "channel/cedit.h"

#include "channel/cdisp.h"
#include "channel/cframe.h"
#include "channel/cprint.h"
#include "files/disk.h"
#include "radio/change.h"
#include "radio/model.h"
#include "radio/tables.h"
#include "screen/frames.h"
#include "screen/help.h"
#include "screen/keys.h"
#include "screen/saved.h"
#include "settings/editors.h"
#include "settings/transfer.h"

namespace {

const KeyHelp KEYHELP_NOT_APPLICABLE = {"This feature is currently", "disabled.", ""};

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

void cmd_help() { dsp_help(CH_COLUMNS[CMDX].helpkey); }

void cmd_quit()
{
    dsp_keyhelp(KEYHELP_BLANK);
    const char* question = check_chg_buff() ? "Your changes have not been saved to disk! Quit anyway?"
                                            : "Are you sure you want to quit the Editor?";
    if (check_box(question, 1)) QUIT = true;
    dsp_chall();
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

// New data in every channel (a load or a read): the cursor goes back to the first channel, its
// column stays.
void show_new_data()
{
    CMDY = 0;
    dsp_chframe(EDITID);
    dsp_title();
    dsp_chall();
    dsp_com_data(0);
}

void cmd_load()
{
    dsp_com_data(1);
    disk_load(0);
    show_new_data();
}

void cmd_read_rom()
{
    dsp_com_data(1);
    read_clone(0);
    show_new_data();
}

void cmd_save()
{
    disk_save();
    dsp_com_data(0);
    dsp_chall();
}

void cmd_write_rom()
{
    send_clone(0);
    dsp_chall();
}

void cmd_print()
{
    print_out();
    dsp_chall();
}

// F1 to F8. Each command leaves the grid showing the channels as they now are: the ones that
// encode the model (the quit question's change check, saving, writing, printing) normalise the
// channels in it and so redraw it; help puts back what it covered.
using Command = void (*)();
const Command FUNCTION_COMMANDS[8] = {
    cmd_help, cmd_common, cmd_load, cmd_save, cmd_read_rom, cmd_write_rom, cmd_print, cmd_quit,
};

}  // namespace

int chdata_skip(int col, int row)
{
    if (col < 0 || col >= GRID_COLUMNS || row < 0 || row >= NUM_CHANNELS) return 0;
    const ChannelRecord& ch = CHDATA[row];
    if (ch.erased) return 0;
    const GridColumn& column = CH_COLUMNS[col];
    return column.applies && !column.applies(ch) ? 1 : 0;
}

void cursor_help()
{
    if (chdata_skip(CMDX, CMDY))
        dsp_keyhelp(KEYHELP_NOT_APPLICABLE);
    else if (CMDY == 0 && CH_COLUMNS[CMDX].keyhelp_first)
        dsp_keyhelp(*CH_COLUMNS[CMDX].keyhelp_first);
    else
        dsp_keyhelp(CH_COLUMNS[CMDX].keyhelp);
}

void restore_channel()
{
    if (!CHDATA[CMDY].erased) return;
    CHDATA[CMDY].erased = 0;
    dsp_chline(CMDY);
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
            CH_COLUMNS[CMDX].editfunc(key);
            dsp_chline(CMDY);
        }
        if (key != KEY_LEFT && key != KEY_RIGHT) dsp_funckey(LABELS_CHEDIT);
    }
}
