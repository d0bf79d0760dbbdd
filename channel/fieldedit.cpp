// Editors of the channel's signalling and control options (grid columns 7 to 24): the stepped
// and toggled fields as rows of one table, the two choices whose acceptance changes other fields
// of the channel, and the typed squelch offset.
#include <cstdint>

#include "channel/cdisp.h"
#include "channel/cedit.h"
#include "channel/editors.h"
#include "platform/console.h"
#include "radio/chrules.h"
#include "radio/model.h"
#include "screen/frames.h"
#include "screen/help.h"
#include "screen/keys.h"
#include "screen/lineedit.h"
#include "screen/steps.h"

namespace {

using Field = std::uint8_t ChannelRecord::*;

// ---- Stepped and toggled fields ----

void sqlofst_entry(std::uint16_t key);

enum StepRow {
    ROW_ZEPOINT, ROW_DCSTYPE, ROW_DDECTYPE, ROW_SQLOFST, ROW_ENCRYPT, ROW_WIDE, ROW_MOD, ROW_MBLMON,
    ROW_TXPWRLV, ROW_TRUNK, ROW_CBLIP, ROW_MBLMIC, ROW_MICCTRL, ROW_EXTCTRL, ROW_PRITMR, ROW_MTONE,
    STEP_ROWS
};

struct StepField {
    StepRow row;                           // its own index, checked below
    Field field;
    Step space;                            // what the space key does
    Step backspace;                        // what KEY_BS does
    int lo, hi;                            // range of UP and DOWN
    void (*digit)(std::uint16_t key);      // typed entry opened by a digit, or nullptr
};

// clang-format off
constexpr StepField STEP_FIELDS[STEP_ROWS] = {
    // row         field                      space         backspace     lo  hi   digit
    {ROW_ZEPOINT,  &ChannelRecord::zepoint,    Step::TOGGLE, Step::NONE,   0,  1,   nullptr},
    {ROW_DCSTYPE,  &ChannelRecord::dcstype,    Step::TOGGLE, Step::NONE,   0,  1,   nullptr},
    {ROW_DDECTYPE, &ChannelRecord::ddectype,   Step::TOGGLE, Step::NONE,   0,  1,   nullptr},
    {ROW_SQLOFST,  &ChannelRecord::sqlofst,    Step::UP,     Step::DOWN,   0,  255, sqlofst_entry},
    {ROW_ENCRYPT,  &ChannelRecord::encrypt,    Step::TOGGLE, Step::NONE,   0,  1,   nullptr},
    {ROW_WIDE,     &ChannelRecord::wide,       Step::TOGGLE, Step::NONE,   0,  1,   nullptr},
    {ROW_MOD,      &ChannelRecord::mod,        Step::TOGGLE, Step::NONE,   0,  1,   nullptr},
    {ROW_MBLMON,   &ChannelRecord::mblmon,     Step::TOGGLE, Step::NONE,   0,  1,   nullptr},
    // Level 0 is the strongest, so space steps the shown power up by stepping the index down.
    {ROW_TXPWRLV,  &ChannelRecord::txpwrlv,    Step::DOWN,   Step::UP,     0,  3,   nullptr},
    {ROW_TRUNK,    &ChannelRecord::trunk,      Step::TOGGLE, Step::NONE,   0,  1,   nullptr},
    {ROW_CBLIP,    &ChannelRecord::cblip,      Step::TOGGLE, Step::NONE,   0,  1,   nullptr},
    {ROW_MBLMIC,   &ChannelRecord::mblmic,     Step::TOGGLE, Step::NONE,   0,  1,   nullptr},
    {ROW_MICCTRL,  &ChannelRecord::micctrl,    Step::UP,     Step::NONE,   1,  3,   nullptr},
    {ROW_EXTCTRL,  &ChannelRecord::extctrl,    Step::UP,     Step::NONE,   0,  2,   nullptr},
    {ROW_PRITMR,   &ChannelRecord::pritmr,     Step::UP,     Step::DOWN,   0,  12,  nullptr},
    {ROW_MTONE,    &ChannelRecord::mtone,      Step::TOGGLE, Step::NONE,   0,  1,   nullptr},
};
// clang-format on

constexpr bool rows_in_order()
{
    for (int i = 0; i < STEP_ROWS; ++i)
        if (STEP_FIELDS[i].row != i) return false;
    return true;
}
static_assert(rows_in_order(), "STEP_FIELDS rows must stand at their own index");

void run_step_field(StepRow row, std::uint16_t key)
{
    const StepField& f = STEP_FIELDS[row];
    ChannelRecord& ch = CHDATA[CMDY];
    Step step = Step::NONE;
    if (key_is_space(key))
        step = f.space;
    else if (key == KEY_BS)
        step = f.backspace;

    if (step == Step::NONE) {
        if (f.digit && key_is_digit(key)) {
            restore_channel();
            f.digit(key);
        }
        return;
    }
    if (ch.erased) {
        restore_channel();
        return;
    }
    // The conditional fields step only while the grid shows them.
    const GridColumn& column = CH_COLUMNS[CMDX];
    if (column.applies && !column.applies(ch)) return;
    step_value(ch.*f.field, step, f.lo, f.hi);
}

// ---- Squelch offset entry ----

constexpr int SQLOFST_MAX = 255;

// Three places typed left to right; a fourth digit pushes the first out, so the last three
// typed are kept.
void sqlofst_entry(std::uint16_t key)
{
    char text[8];
    if (line_entry(ENTRY_SQLOFST, CH_COLUMNS[CMDX].helpkey, grid_screen_column(CMDX), GRID_TOP_ROW + CMDY, key, text))
        return;
    const int value = (text[0] - '0') * 100 + (text[1] - '0') * 10 + (text[2] - '0');
    CHDATA[CMDY].sqlofst = static_cast<std::uint8_t>(value > SQLOFST_MAX ? SQLOFST_MAX : value);
}

// ---- Choices confirmed with Enter ----

struct Selection {
    Field field;
    int count;                              // values 0 .. count - 1, stepped in a cycle
    const char* const* texts;               // one per value, all of the cell's width
    const KeyHelp* keyhelp;
    void (*accept)(ChannelRecord& ch, std::uint8_t v);
};

const char* const ZEPOMODE_TEXT[] = {"off", "rx ", "tx ", "trx"};
const char* const MSTSLV_TEXT[] = {"off  ", "MORVA", "LkTn "};
const KeyHelp KEYHELP_ZEPOMODE = {"~[Esc]~ Undo", "~[SPACE]~ Select ZEPO Mode", "~[Enter]~ Accept Entry"};
const KeyHelp KEYHELP_MSTSLV = {"~[Esc]~ Undo", "~[SPACE]~ Select Master/Slave mode", "~[Enter]~ Accept Entry"};

const Selection SELECT_ZEPOMODE = {&ChannelRecord::zepomode, 4, ZEPOMODE_TEXT, &KEYHELP_ZEPOMODE, set_zepomode};
const Selection SELECT_MSTSLV = {&ChannelRecord::mstslv, 3, MSTSLV_TEXT, &KEYHELP_MSTSLV, set_mstslv};

void run_selection(const Selection& s, std::uint16_t key)
{
    if (!key_is_space(key)) return;
    ChannelRecord& ch = CHDATA[CMDY];
    if (ch.erased) {
        restore_channel();
        return;
    }
    dsp_funckey(LABELS_ENTRY);
    dsp_keyhelp(*s.keyhelp);
    int v = ch.*s.field;
    for (;;) {
        if (key_is_space(key)) v = v + 1 >= s.count ? 0 : v + 1;
        con_window(1, 1, CON_COLS, CON_ROWS);
        con_set_attr(ATTR_BLINK);
        con_gotoxy(grid_screen_column(CMDX), GRID_TOP_ROW + CMDY);
        con_puts(s.texts[v]);
        if (key == KEY_ESC || key == KEY_F8) return;
        if (key == KEY_ENTER) break;
        if (key == KEY_F1) dsp_help(CH_COLUMNS[CMDX].helpkey);
        key = wait_command_key();
    }
    s.accept(ch, static_cast<std::uint8_t>(v));
    dsp_chline(CMDY);
}

}  // namespace

void edit_zepomode(std::uint16_t key) { run_selection(SELECT_ZEPOMODE, key); }
void edit_zepoint(std::uint16_t key) { run_step_field(ROW_ZEPOINT, key); }
void edit_dcstype(std::uint16_t key) { run_step_field(ROW_DCSTYPE, key); }
void edit_ddectype(std::uint16_t key) { run_step_field(ROW_DDECTYPE, key); }
void edit_sqlofst(std::uint16_t key) { run_step_field(ROW_SQLOFST, key); }
void edit_encrypt(std::uint16_t key) { run_step_field(ROW_ENCRYPT, key); }
void edit_wide(std::uint16_t key) { run_step_field(ROW_WIDE, key); }
void edit_mod(std::uint16_t key) { run_step_field(ROW_MOD, key); }
void edit_mblmon(std::uint16_t key) { run_step_field(ROW_MBLMON, key); }
void edit_txpwrlv(std::uint16_t key) { run_step_field(ROW_TXPWRLV, key); }
void edit_trunk(std::uint16_t key) { run_step_field(ROW_TRUNK, key); }
void edit_cblip(std::uint16_t key) { run_step_field(ROW_CBLIP, key); }
void edit_mblmic(std::uint16_t key) { run_step_field(ROW_MBLMIC, key); }
void edit_micctrl(std::uint16_t key) { run_step_field(ROW_MICCTRL, key); }
void edit_extctrl(std::uint16_t key) { run_step_field(ROW_EXTCTRL, key); }
void edit_pritmr(std::uint16_t key) { run_step_field(ROW_PRITMR, key); }
void edit_mtone(std::uint16_t key) { run_step_field(ROW_MTONE, key); }
void edit_mstslv(std::uint16_t key) { run_selection(SELECT_MSTSLV, key); }
