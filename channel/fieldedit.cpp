// Editors of the channel's signalling and control options (grid columns 7 to 24): the stepped and
// toggled fields, stepped as their column's row says, the typed squelch offset, and the two
// choices confirmed with Enter whose rules change other fields of the channel.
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

void edit_step(std::uint16_t key)
{
    const GridColumn& column = CH_COLUMNS[CMDX];
    Step step = Step::NONE;
    if (key_is_space(key))
        step = column.space;
    else if (key == KEY_BS)
        step = column.backspace;
    if (step == Step::NONE) return;
    ChannelRecord& ch = CHDATA[CMDY];
    if (ch.erased) {
        restore_channel();
        return;
    }
    std::uint8_t value = ch.*column.field;
    step_value(value, step, column.lo, column.hi);
    // Refused where the field does not apply: the conditional fields step only while the grid shows them.
    column_set(CMDX, ch, value);
}

// Three places typed left to right; a fourth digit pushes the first out, so the last three
// typed are kept.
void edit_sqlofst(std::uint16_t key)
{
    if (!key_is_digit(key)) {
        edit_step(key);
        return;
    }
    restore_channel();
    char text[8];
    if (line_entry(ENTRY_SQLOFST, CH_COLUMNS[CMDX].helpkey, grid_screen_column(CMDX), GRID_TOP_ROW + CMDY, key, text))
        return;
    const int typed = (text[0] - '0') * 100 + (text[1] - '0') * 10 + (text[2] - '0');
    column_set(CMDX, CHDATA[CMDY], typed_byte(typed));
}

// SPACE steps through the column's texts in a cycle, blinking in the cell; Enter accepts the
// value through the column's rule, Esc or F8 leaves the channel as it was.
void edit_select(std::uint16_t key)
{
    if (!key_is_space(key)) return;
    const GridColumn& column = CH_COLUMNS[CMDX];
    ChannelRecord& ch = CHDATA[CMDY];
    if (ch.erased) {
        restore_channel();
        return;
    }
    dsp_funckey(LABELS_ENTRY);
    dsp_keyhelp({"~[Esc]~ Undo", column.keyhelp.line[0], "~[Enter]~ Accept Entry"});
    int v = ch.*column.field;
    for (;;) {
        if (key_is_space(key)) v = v + 1 > column.hi ? column.lo : v + 1;
        con_window(1, 1, CON_COLS, CON_ROWS);
        con_set_attr(ATTR_BLINK);
        con_gotoxy(grid_screen_column(CMDX), GRID_TOP_ROW + CMDY);
        con_puts(column.texts[v - column.lo]);
        if (key == KEY_ESC || key == KEY_F8) return;
        if (key == KEY_ENTER) break;
        if (key == KEY_F1) dsp_help(column.helpkey);
        key = wait_command_key();
    }
    column_set(CMDX, ch, v);
    dsp_chline(CMDY);
}
