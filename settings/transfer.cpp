// The transfer box around the clone exchanges: its prompt and texts, the unsaved-data question
// before a received image replaces the model, and the hand-over to the decoder.
#include "settings/transfer.h"

#include "files/disk.h"
#include "link/clone.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "radio/change.h"
#include "radio/model.h"
#include "radio/trans.h"
#include "screen/frames.h"
#include "screen/help.h"
#include "screen/keys.h"
#include "screen/saved.h"
#include "platform/wait.h"

void (*RADIO_IMAGE_RECEIVED)(const std::uint8_t* image) = nullptr;

namespace {

constexpr int BOX_LEFT = 8, BOX_TOP = 9, BOX_RIGHT = 73, BOX_BOTTOM = 21;
constexpr int TITLE_COLUMN = 11;
constexpr int DONE_PAUSE_MS = 2000;

const KeyHelp KEYHELP_TRANSFER = {{"~[Esc]~ Return to Ch Editor", "~[SPACE]~ Proceed", ""}};

SavedArea* open_transfer_box(const char* title)
{
    SavedArea* saved = save_text(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM);
    dsp_keyhelp(KEYHELP_TRANSFER);
    dsp_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, 1, 0);
    con_gotoxy(TITLE_COLUMN, BOX_TOP);
    con_puts(title);
    dsp_funckey(LABELS_TRANSFER);
    con_window(BOX_LEFT + 1, BOX_TOP + 1, BOX_RIGHT - 1, BOX_BOTTOM - 1);
    con_gotoxy(1, 1);
    con_puts("\r\n");
    return saved;
}

// True to go on; false when Esc or F8 ends the command before anything is sent.
bool prompt(const char* help_key)
{
    con_puts(" Connection cables to radio , and press any key.\r\n\r\n");
    for (;;) {
        const std::uint16_t key = wait_command_key();
        if (key == KEY_ESC || key == KEY_F8) return false;
        if (key != KEY_F1) return true;
        dsp_help(help_key);
    }
}

// The texts of the box as an exchange starts: a write says so once the line is settled (not for
// the factory forms' quiet writes), a read once the radio has echoed the request.
void say_sending(int bytes)
{
    if (bytes == 0) con_puts(" Sending ...\r\n\r\n");
}

void say_reading(int bytes)
{
    if (bytes == 0) con_puts("\r\n Reading...\r\n\r\n");
}

// A whole image has arrived: ask before dropping unsaved changes, then decode it.
void load_received()
{
    if (RADIO_IMAGE_RECEIVED) RADIO_IMAGE_RECEIVED(CLONEBUFF);
    if (!may_replace_data()) return;
    if (decode_clone(CLONEBUFF, 1)) {
        check_box("Sorry. there's an error in the received data. Conversion is being aborted.", 0);
        return;
    }
    set_chg_buff();
    con_puts(" DONE!\r\n");
    clock_pause_ms(DONE_PAUSE_MS);
}

}  // namespace

void send_clone(std::uint16_t quiet)
{
    SavedArea* saved = quiet ? nullptr : open_transfer_box(" Send Data to Transceiver ");
    encode_clone(CLONEBUFF, 1);
    discard_keys();
    if (quiet || prompt("write_rom")) {
        if (clone_write_exchange(quiet ? nullptr : say_sending)) {
            if (!quiet) con_puts(" DONE!\r\n");
            clock_pause_ms(DONE_PAUSE_MS);
        } else {
            link_error_box();
        }
    }
    if (saved) load_text(saved);
    discard_keys();
}

void read_clone(std::uint16_t immediate)
{
    SavedArea* saved = open_transfer_box(" Read Data from Transceiver ");
    discard_keys();
    if (immediate || prompt("read_rom")) {
        if (clone_read_exchange(say_reading))
            load_received();
        else
            link_error_box();
    }
    load_text(saved);
    discard_keys();
}
