// Columns 0 to 2 of the grid: erasing and restoring a channel, and its receive and transmit
// frequencies typed in MHz, which the column's rule tests against the band and snaps to the
// channel raster.
#include "channel/cdisp.h"
#include "channel/cedit.h"
#include "channel/editors.h"
#include "channel/entry.h"
#include "radio/chrules.h"
#include "radio/model.h"
#include "screen/saved.h"

void edit_freq(std::uint16_t key)
{
    if (key_is_space(key)) {
        edit_chno(key);
        return;
    }
    if (!key_is_point(key) && !key_is_digit(key)) return;
    const GridColumn& column = CH_COLUMNS[CMDX];
    ChannelRecord& ch = CHDATA[CMDY];
    std::int32_t value = column_get(CMDX, ch);
    if (input_chfreq(column.helpkey, value, grid_screen_column(CMDX), GRID_TOP_ROW + CMDY, key)) return;
    if (column_set(CMDX, ch, value) != Refusal::NONE) {
        check_box(column.refused, 0);
        return;
    }
    restore_channel();
}

void edit_chno(std::uint16_t key)
{
    if (!key_is_space(key)) return;
    if (CHDATA[CMDY].erased)
        restore_channel();
    else if (erase_channel(CHDATA[CMDY], CMDY) == Refusal::NONE)
        dsp_chline(CMDY);
}
