// Key reading idioms, the key-help pane and the function-key bar with the bars the editor shows.
#include "screen/keys.h"

#include <cstring>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/wait.h"
#include "screen/frames.h"

namespace {

// Reads keys by polling and waiting, and draws the two fixed areas that tell the user which keys
// work. The waiting functions are all built on scan_key, where 0 means that no key is pending.
// Both drawing functions fill a complete array of cells and hand it over in one con_puttext call,
// so new text fully replaces what stood there.
constexpr int KEYHELP_LEFT = 42, KEYHELP_TOP = 2, KEYHELP_WIDTH = 38, KEYHELP_LINES = 3;
constexpr int LABEL_WIDTH = 8, FUNC_KEYS = 8, FUNCKEY_ROW = 25;
constexpr const char* NO_LABEL = "        ";   // a key without a function

}  // namespace

const KeyHelp KEYHELP_BLANK = {{"", "", ""}};

// The position in the array decides the key: the first label is drawn after the digit 1, the last
// after 8.
const FuncLabels LABELS_CHEDIT = {
    {"Help    ", "Common  ", "DiskLoad", "DiskSave", "Read ROM", "WriteROM", "PrintOut", "Quit    "}};
const FuncLabels LABELS_ENTRY = {{"Help    ", NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, "Undo    "}};
const FuncLabels LABELS_BLANK = {{NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL}};
const FuncLabels LABELS_HELP = {{"Help    ", NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL}};
const FuncLabels LABELS_COMMON = {{"Help    ", "Enviro  ", NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, "DataDump", "Ch Edit "}};
const FuncLabels LABELS_ENVIRO = {{"Help    ", "Common  ", "Tx Power", NO_LABEL, NO_LABEL, NO_LABEL, "Version ", "Ch Edit "}};
const FuncLabels LABELS_ENVIRO_FACTORY = {
    {"Help    ", "Common  ", "Tx Power", NO_LABEL, "Read Rom", NO_LABEL, "Version ", "Ch Edit "}};
const FuncLabels LABELS_VERSION = {{NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, "Ch Edit "}};
const FuncLabels LABELS_TXPOWER = {{"Help    ", NO_LABEL, "Enviro  ", NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, "Ch Edit "}};
const FuncLabels LABELS_FILESEL = {{"Help    ", NO_LABEL, "Make Dir", "Delete  ", NO_LABEL, NO_LABEL, NO_LABEL, "Ch Edit "}};
const FuncLabels LABELS_PATH = {{"Help    ", NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, "Ch Edit "}};
const FuncLabels LABELS_MAKEDIR = {{"Help    ", NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, "Cancel  "}};
const FuncLabels LABELS_TRANSFER = {{"Help    ", NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, NO_LABEL, "Ch Edit "}};

std::uint16_t scan_key() { return kbd_read(); }

void discard_keys()
{
    while (scan_key() != 0) {
    }
}

std::uint16_t wait_command_key()
{
    // Keys pressed before the call are lost; wait_plain_key alone would return the first of them.
    discard_keys();
    return wait_plain_key();
}

std::uint16_t wait_plain_key()
{
    for (;;) {
        // Read before waiting, so a key already pending is returned at once. A wait that ends
        // without a key just leads to another round.
        if (std::uint16_t key = scan_key()) return key;
        kbd_wait(-1);
    }
}

void dsp_keyhelp(const KeyHelp& set)
{
    ConCell cells[KEYHELP_LINES * KEYHELP_WIDTH];
    for (int line = 0; line < KEYHELP_LINES; ++line) {
        ConCell* run = cells + line * KEYHELP_WIDTH;
        std::uint8_t attr = ATTR_NORMAL;
        int n = 0;
        // A tilde switches between normal and reverse video and takes no cell: "~F1~ Help" fills 7
        // cells, F1 in reverse, and leaves 31 to pad. Text beyond 38 cells is dropped, and a null
        // line counts as empty.
        for (const char* p = set.line[line] ? set.line[line] : ""; *p; ++p) {
            if (*p == '~')
                attr = attr == ATTR_NORMAL ? ATTR_REVERSE : ATTR_NORMAL;
            else if (n < KEYHELP_WIDTH)
                run[n++] = {static_cast<std::uint8_t>(*p), attr};
        }
        // A line ending inside a highlighted stretch is padded in reverse video.
        while (n < KEYHELP_WIDTH) run[n++] = {' ', attr};
    }
    con_puttext(KEYHELP_LEFT, KEYHELP_TOP, KEYHELP_LEFT + KEYHELP_WIDTH - 1, KEYHELP_TOP + KEYHELP_LINES - 1, cells);
}

void dsp_funckey(const FuncLabels& labels)
{
    cursor_disp(0);
    ConCell cells[CON_COLS];
    ConCell* c = cells;
    // Each key takes 10 cells, a digit, 8 of label and a blank, so 8 keys fill the 80 columns
    // exactly; the last digit stands in column 71. Short labels are padded and long ones cut,
    // which keeps the later keys in place.
    for (int key = 0; key < FUNC_KEYS; ++key) {
        *c++ = {static_cast<std::uint8_t>('1' + key), ATTR_NORMAL};
        const char* label = labels.label[key] ? labels.label[key] : "";
        const std::size_t len = std::strlen(label);
        for (int i = 0; i < LABEL_WIDTH; ++i)
            *c++ = {static_cast<std::uint8_t>(static_cast<std::size_t>(i) < len ? label[i] : ' '), ATTR_REVERSE};
        *c++ = {' ', ATTR_NORMAL};
    }
    con_puttext(1, FUNCKEY_ROW, CON_COLS, FUNCKEY_ROW, cells);
}
