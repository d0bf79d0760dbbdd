// Start-up and shutdown around the channel editor loop.
#include "shell/shell.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "channel/cedit.h"
#include "channel/cframe.h"
#include "files/backup.h"
#include "files/disk.h"
#include "files/rescue.h"
#include "link/pc98sys.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/fs.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/serial.h"
#include "platform/wait.h"
#include "radio/change.h"
#include "radio/escape.h"
#include "radio/model.h"
#include "screen/frames.h"
#include "screen/help.h"
#include "screen/keys.h"
#include "settings/transfer.h"

namespace {

constexpr long MEMORY_NEEDED = 30000;

// Rows 9, 11 and 13 of the title box; row 11 is the maker's notice.
const char* const TITLE_LINES[3] = {
    "EEPROM DATA EDITOR <KT-58>",
    "kt58 editor project, 2026",
    "Version 1.11",
};
constexpr int TITLE_ROWS[3] = {9, 11, 13};
constexpr int TITLE_WAIT_SECONDS = 5;

}  // namespace

bool is_option(const char* arg)
{
    // Exactly one letter: "/home/me/site.ch", "/x.ch" and "-x.ch" are file names.
    return (arg[0] == '/' || arg[0] == '-') && std::isalpha(static_cast<unsigned char>(arg[1])) && arg[2] == '\0';
}

bool apply_option(const char* arg)
{
    if (!is_option(arg)) return false;
    switch (arg[1]) {
    case 'P': case 'p': DEALER = 1; break;
    case 'F': case 'f': DEALER = 1, FACTORY = 1; break;
    case 'C': case 'c': COM_PORT = 1; break;
    default: break;   // other letters are ignored, never taken as a file name
    }
    return true;
}

int end_of_options(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--") == 0) return i;
    return argc;
}

bool parse_options(int argc, char** argv)
{
    const int end = end_of_options(argc, argv);
    bool standard_input = false;
    for (int i = argc - 1; i >= 1; --i) {
        if (i == end || (i < end && apply_option(argv[i]))) continue;
        if (std::strcmp(argv[i], "-") == 0) standard_input = true;
        else EDITNAME = argv[i];
    }
    return !standard_input;
}

void startup_title(void (*meanwhile)())
{
    con_window(1, 1, CON_COLS, CON_ROWS);
    con_set_attr(ATTR_NORMAL);
    con_clrscr();
    dsp_box(14, 7, 66, 15, 1, 0);
    for (int i = 0; i < 3; ++i) {
        con_gotoxy(14 + (53 - static_cast<int>(std::strlen(TITLE_LINES[i]))) / 2, TITLE_ROWS[i]);
        con_puts(TITLE_LINES[i]);
    }
    // The title is on the screen when the wait begins, as it was on the PC: the help index takes
    // its time inside the wait, not before it. Keys typed before the title are dropped once it
    // shows: reading them earlier would make curses send the blank screen first.
    con_present();
    discard_keys();
    std::int64_t t0 = clock_seconds();
    load_help_index();
    if (meanwhile) meanwhile();
    while (clock_seconds() < t0 + TITLE_WAIT_SECONDS) {
        if (kbd_wait(clock_ms_to_next_second())) {
            scan_key();
            break;
        }
    }
    con_set_attr(ATTR_NORMAL);
    con_clrscr();
}

int kt58_main(int argc, char** argv)
{
    if (proc_free_memory(MEMORY_NEEDED) < MEMORY_NEEDED) {
        std::fputs("\nSorry. Not enough memory to run.\n", stdout);
        return 1;
    }
    EDITNAME = DEFAULT_NAME;
    if (!parse_options(argc, argv)) {
        std::fputs("kt58: -: standard input is the editor's keyboard; name a data file\n", stderr);
        return 2;
    }

    // The port is opened at start-up: never the terminal the editor is about to take over.
    const std::string port = serial_device_path(COM_PORT);
    if (const std::string why = serial_port_refusal(port); !why.empty()) {
        std::fprintf(stderr, "kt58: %s: %s\n", escaped_bytes(port).c_str(), why.c_str());
        return 2;
    }

    int saved_mode = con_get_video_mode();
    std::uint8_t saved_attr = con_get_attr();
    // Ctrl-C and Ctrl-Break arrive as plain characters in raw mode; the handlers keep signals
    // from ending the editor without giving the terminal back.
    proc_install_handlers();

    if (!con_set_video_mode(CON_MODE_BW80)) {
        std::fputs("kt58: standard input and output must be a terminal of at least 80x25.\n", stderr);
        return 1;
    }
    // Opened while the title shows. Not reported here: each exchange opens the port again and
    // says what went wrong.
    startup_title(rs232c_open_port);
    cedit_box();
    init_chdata();
    set_chg_buff();
    // From now on a SIGTERM or SIGHUP keeps what is unsaved before the editor ends.
    proc_set_end_hook(rescue_unsaved);
    // Every radio read is kept, whatever becomes of it, before any later write can change it.
    RADIO_IMAGE_RECEIVED = [](const std::uint8_t* image) { keep_radio_backup(image); };
    // A file named on the command line; when it cannot be loaded and the user picks no other
    // one, the defaults stay under the default name.
    if (EDITNAME != DEFAULT_NAME && disk_load(1) != 0) EDITNAME = DEFAULT_NAME;
    cedit();

    rs232c_close_port();
    fs_chdir(proc_start_dir());
    // Keys still waiting would otherwise reach the shell once the terminal is given back.
    discard_keys();
    con_set_video_mode(saved_mode);
    con_set_attr(saved_attr);
    con_clrscr();
    cursor_disp(1);
    return 0;
}
